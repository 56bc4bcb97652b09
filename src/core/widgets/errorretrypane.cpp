#include "core/widgets/errorretrypane.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/pageoverlay.h"

using namespace Qt::Literals::StringLiterals;

ErrorRetryPane::ErrorRetryPane(const QString &textName, const QString &retryName, QWidget *parent)
    : QWidget(parent), m_text(new QLabel(this)), m_retry(makeButton(u"Retry"_s, retryName, this))
{
    m_text->setObjectName(textName);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    // The whole width, not the text's own: a wrapped label placed narrower than the layout asked
    // its height for is cut off below its first lines.
    column->addWidget(m_text);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_retry, &QPushButton::clicked, this, &ErrorRetryPane::retryClicked);
}

void ErrorRetryPane::setFailure(const QString &failure)
{
    m_text->setText(u"Error: "_s + failure);
}
