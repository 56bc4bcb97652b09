#include "host/embeddingview.h"

#include <QMetaObject>
#include <QVBoxLayout>

#include "appentry.h"
#include "host/pluginregistry.h"

EmbeddingView::EmbeddingView(QWidget *parent)
    : QWidget(parent), m_registry(new PluginRegistry(&m_messenger, this)), m_contentArea(new QWidget(this))
{
    setObjectName(QStringLiteral("embeddingView"));
    m_contentArea->setObjectName(QStringLiteral("contentArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_contentArea);
    QMetaObject::invokeMethod(this, &EmbeddingView::startApplication, Qt::QueuedConnection);
}

EmbeddingView::~EmbeddingView()
{
    // The plug-ins stop listening while the messenger is still there.
    delete m_registry;
    m_registry = nullptr;
}

void EmbeddingView::startApplication()
{
    if (m_started)
        return;
    m_started = true;
    zembiraAppMain(m_contentArea, &m_messenger);
}
