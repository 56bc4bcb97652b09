/*
 * Builds the two bottom strips of the bulk label dialog, both parented to the dialog widget so it
 * can lay them out itself. The progress strip holds a spinner, a "Printing n of m…" text and a
 * bar; the error strip holds a message and Dismiss. The owner pushes run state in through show.
 * Dismiss only emits dismissed; the owner clears its error and calls show again.
 */
#include "features/inventory/presentation/labels/bulklabelrunstrips.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "core/look/apptheme.h"
#include "core/widgets/progressspinner.h"
#include "features/inventory/presentation/dialogparts.h"

using namespace Qt::Literals::StringLiterals;

BulkLabelRunStrips::BulkLabelRunStrips(QWidget *parent) : QObject(parent)
{
    m_progressStrip = new QFrame(parent);
    m_progressStrip->setObjectName(u"bulkLabelProgress"_s);
    auto *progressLayout = new QHBoxLayout(m_progressStrip);
    progressLayout->addWidget(new ProgressSpinner(16, 2, AppTheme::lightPrimary, m_progressStrip));
    m_progressText = new QLabel(m_progressStrip);
    m_progressText->setObjectName(u"bulkLabelProgressText"_s);
    progressLayout->addWidget(m_progressText);
    m_progressBar = new QProgressBar(m_progressStrip);
    m_progressBar->setTextVisible(false);
    m_progressBar->setAccessibleName(u"Print progress"_s);
    progressLayout->addWidget(m_progressBar, 1);
    m_errorStrip = new QFrame(parent);
    m_errorStrip->setObjectName(u"bulkLabelErrorStrip"_s);
    m_errorLabel = DialogParts::errorRow(m_errorStrip, u"bulkLabelErrorText"_s);
    m_errorLabel->setWordWrap(true);
    auto *dismiss = new QPushButton(u"Dismiss"_s, m_errorStrip);
    dismiss->setObjectName(u"bulkLabelDismiss"_s);
    connect(dismiss, &QPushButton::clicked, this, &BulkLabelRunStrips::dismissed);
    m_errorStrip->layout()->addWidget(dismiss);
}

void BulkLabelRunStrips::show(bool busy, int printed, int total, const std::optional<QString> &error)
{
    m_progressStrip->setVisible(busy);
    // The error strip stays hidden while busy, even if an error is still set.
    m_errorStrip->setVisible(!busy && error.has_value());
    if (busy) {
        m_progressText->setText(u"Printing "_s + QString::number(printed) + u" of "_s + QString::number(total) +
                                u"…"_s);
        // At least 1 as the maximum, so a total of 0 gives 0..1 rather than 0..0, which
        // QProgressBar draws as a busy indicator.
        m_progressBar->setRange(0, std::max(total, 1));
        m_progressBar->setValue(total > 0 ? printed : 0);
    }
    // A cleared error leaves the old text in place; the strip is hidden instead.
    if (error)
        m_errorLabel->setText(*error);
}
