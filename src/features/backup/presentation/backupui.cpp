/*
 * Shows backup and restore feedback on one screen. Messages and progress appear as coloured snack
 * bars whose colour follows the message kind. The restore confirmation is a dialog opened without
 * blocking, whose close is awaited as a coroutine. Nothing is shown while the screen is hidden.
 */
#include "features/backup/presentation/backupui.h"

#include <QMessageBox>
#include <QPushButton>

#include <qcoro/qcorosignal.h>

#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/plainlabel.h"

using namespace Qt::Literals::StringLiterals;

QColor WidgetBackupUi::colourOf(BackupMessageKind kind)
{
    // Success breaks out of the switch and gets the done colour returned after it.
    switch (kind) {
    case BackupMessageKind::progress:
        return MessageColors::running;
    case BackupMessageKind::failure:
        return MessageColors::failed;
    case BackupMessageKind::cancelled:
        return MessageColors::cancelled;
    case BackupMessageKind::success:
        break;
    }
    return MessageColors::done;
}

void WidgetBackupUi::showMessage(const QString &text, BackupMessageKind kind)
{
    if (isShown())
        showAppSnackBar(text, colourOf(kind), std::chrono::seconds(4));
}

void WidgetBackupUi::showProgress(const QString &step, int percent)
{
    // A step "Uploading" at 40 reads "Uploading — 40%" and stays 30 seconds, against 4 for a
    // message.
    if (isShown())
        showAppSnackBar(step + u" — "_s + QString::number(percent) + u"%"_s, colourOf(BackupMessageKind::progress),
                        std::chrono::seconds(30));
}

QCoro::Task<std::optional<bool>> WidgetBackupUi::confirmRestore(QString text)
{
    // Answers: none when the screen is hidden, true for Restore, false for Cancel.
    if (!isShown())
        co_return std::nullopt;
    QPointer<QMessageBox> box = new QMessageBox(m_screen->window());
    box->setObjectName(u"confirmRestoreDialog"_s);
    box->setWindowTitle(u"Confirm Restore"_s);
    box->setText(u"Confirm Restore"_s);
    box->setInformativeText(text);
    QPushButton *cancel = box->addButton(u"Cancel"_s, QMessageBox::RejectRole);
    QPushButton *restore = box->addButton(plainLabel(u"Restore & Restart"_s), QMessageBox::AcceptRole);
    restore->setObjectName(u"restoreAndRestartButton"_s);
    restore->setStyleSheet(u"background:%1;color:%2;padding:6px 14px;border-radius:6px;"_s.arg(
        MessageColors::errorText.name(), ThemeColors::onFill.name()));
    cancel->setObjectName(u"cancelRestoreButton"_s);
    // The dialog opens on its first button; Esc counts as a click on Cancel.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // Not deleted on close: the wait below hears "finished" through a queued call on the box.
    box->open();
    cancel->setFocus();
    auto finished = qCoro(box.data(), &QMessageBox::finished);
    co_await std::move(finished);
    // The box may be destroyed during the wait, for example with its parent window; the QPointer
    // is then null and the answer is none.
    if (!box)
        co_return std::nullopt;
    QAbstractButton *clicked = box->clickedButton();
    // The clicked button is read before the box is scheduled for deletion, since the button
    // belongs to the box.
    box->deleteLater();
    if (clicked == restore)
        co_return true;
    if (clicked == cancel)
        co_return false;
    co_return std::nullopt;
}
