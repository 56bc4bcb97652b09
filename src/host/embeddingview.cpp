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
    // Whatever holds a channel lets go of it while the messenger is still there: first the
    // application (its views and its provider container, which holds the Bluetooth central and
    // the other channel users), then the plug-ins. The messenger, a member, goes last; the
    // content area would otherwise be deleted with the other children after it.
    delete m_contentArea;
    m_contentArea = nullptr;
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
