/*
 * Builds the app's confirmation dialogs: a heading, a plain-text body, and a cancel and a confirm
 * button in a row, with markDestructive giving the confirm button a red fill when asked.
 * confirmDialog opens the dialog as a modal window and suspends the coroutine until the dialog
 * finishes. It then schedules the dialog's deletion and reports whether it was accepted.
 */
#include "core/widgets/confirmdialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/widgets/pageoverlay.h"

void markDestructive(QPushButton *button)
{
    // The hover fill is the same red darkened by factor 115, its brightness divided by 1.15.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }"
                                         " QPushButton:hover { background: %3; }")
                              .arg(MessageColors::errorText.name(), ThemeColors::onFill.name(),
                                   MessageColors::errorText.darker(115).name()));
}

QCoro::Task<bool> confirmDialog(QWidget *parent, QString objectName, QString title, QString text, QString cancelText,
                                QString confirmText, bool destructive)
{
    // Held through a QPointer because the dialog may be destroyed while the coroutine waits, for
    // instance with its parent.
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    // Deleted after its answer arrived: deleting on close could drop the queued resume.
    auto *column = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(objectName + QStringLiteral("Title"));
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    auto *body = new QLabel(text, dialog);
    body->setObjectName(objectName + QStringLiteral("Text"));
    body->setWordWrap(true);
    // Plain text, so the message is never read as rich-text markup.
    body->setTextFormat(Qt::PlainText);
    auto *buttons = new QHBoxLayout;
    auto *cancel = makeButton(cancelText, objectName + QStringLiteral("Cancel"), dialog);
    auto *confirm = makeButton(confirmText, objectName + QStringLiteral("Confirm"), dialog);
    if (destructive)
        markDestructive(confirm);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addWidget(heading);
    column->addWidget(body);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->setModal(true);
    dialog->open();
    cancel->setFocus();
    // Resumes with the finished code; Escape or the cancel button gives Rejected, so only the
    // confirm button yields true.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}
