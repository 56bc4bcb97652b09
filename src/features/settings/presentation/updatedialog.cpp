/*
 * Builds the update dialog and runs it as coroutines. maybeShowUpdateDialog checks that an update
 * is pending and the caller is still shown, then awaits showUpdateDialog. That function builds the
 * dialog from one snapshot of the notifier's state, connects "Later" and "Download", opens it
 * without blocking, and waits for its finished signal before deleting it. "Download" hands the
 * address to openUpdateDownloadUrl. QPointer guards every widget used after a wait, because the
 * window may close while the system answers.
 */
#include "features/settings/presentation/updatedialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/platform/packageinfo.h"
#include "core/platform/urllauncher.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/viewjob.h"
#include "features/settings/domain/updatenotifier.h"

using namespace Qt::Literals::StringLiterals;

namespace {


// A mandatory update's dialog ignores Esc and clicks beside it.
class UpdateDialog : public QDialog
{
public:
    using QDialog::QDialog;
    // Copied from the update state before the dialog opens, so Esc is handled correctly from the
    // first key press.
    bool mandatory = false;
    void reject() override
    {
        // Esc and the window's close button both go through reject(). QDialog's close handling
        // keeps a window that is still visible after reject(), so a mandatory dialog survives
        // both.
        if (!mandatory)
            QDialog::reject();
    }
};

} // namespace

// own guard: answers its caller whether the page opened, whether or not the view still lives
QCoro::Task<bool> openUpdateDownloadUrl(QWidget *context, std::shared_ptr<UrlLauncher> urls, QString address)
{
    // The caller's widget may be destroyed during the wait below, so it is checked through this
    // guard and never through the raw pointer.
    QPointer<QWidget> view(context);
    const QUrl url(address, QUrl::StrictMode);
    // StrictMode rejects malformed text. The scheme test also rejects a relative address such as
    // "example/download", which parses as valid but has no scheme.
    if (!url.isValid() || url.scheme().isEmpty()) {
        if (view && view->isVisible())
            showAppSnackBar(u"Invalid download link. Try again from Settings."_s, MessageColors::neutral, std::chrono::seconds(4));
        co_return false;
    }
    // A launcher that throws is treated like one that answered false: the user sees the reason and
    // the caller gets false.
    try {
        const bool opened = co_await urls->launch(url);
        if (!opened && view && view->isVisible())
            showAppSnackBar(u"Could not open download page.\n"_s + address, MessageColors::neutral);
        co_return opened;
    } catch (const std::exception &e) {
        if (view && view->isVisible())
            showAppSnackBar(u"Could not open browser: "_s + QString::fromUtf8(e.what()), MessageColors::neutral);
        co_return false;
    }
}

QCoro::Task<> showUpdateDialog(QWidget *context, std::shared_ptr<UpdateNotifier> updates,
                               std::shared_ptr<UrlLauncher> urls)
{
    const UpdateState state = updates->state();
    // The dialog is parented to the context's top-level window so it is modal over it. The
    // QPointer matters because the parent may delete the dialog during the wait at the end.
    QPointer<UpdateDialog> dialog = new UpdateDialog(context ? context->window() : nullptr);
    dialog->mandatory = state.mandatory;
    dialog->setObjectName(u"updateDialog"_s);
    dialog->setWindowTitle(u"Update Available"_s);
    dialog->setModal(true);
    dialog->setFixedWidth(420);
    auto *column = new QVBoxLayout(dialog);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(u"Update Available"_s);
    QFont bold = title->font();
    bold.setBold(true);
    // This bold, 1.2× scaled font is reused for the "What's new" heading.
    bold = AppTheme::scaledFont(bold, 1.2);
    title->setFont(bold);
    titles->addWidget(title);
    // For example, currentVersion "1.2.0" and version "1.3.0" give "v1.2.0 → v1.3.0".
    titles->addWidget(new QLabel(u"v"_s + state.currentVersion + u" → v"_s + state.version));
    header->addLayout(titles, 1);
    if (state.mandatory) {
        auto *required = new QLabel(u"Required"_s);
        required->setObjectName(u"requiredBadge"_s);
        required->setStyleSheet(u"background:%1;color:%2;border-radius:8px;padding:2px 8px;"_s.arg(
            MessageColors::errorText.name(), ThemeColors::onFill.name()));
        header->addWidget(required);
    }
    column->addLayout(header);

    auto *whatsNew = new QLabel(u"What's new"_s);
    whatsNew->setFont(bold);
    column->addWidget(whatsNew);
    // Release notes can be empty, so a generic line stands in for them.
    auto *notes = new QLabel(state.notes.isEmpty() ? u"Bug fixes and improvements."_s : state.notes);
    notes->setObjectName(u"updateNotes"_s);
    notes->setWordWrap(true);
    column->addWidget(notes);
    auto *install = new QLabel(u"Download the "_s + QString::fromLatin1(kZembiraDesktopPlatformLabel) +
                               u" installer, then quit Zembira and install the new version."_s);
    install->setWordWrap(true);
    column->addWidget(install);
    if (state.mandatory) {
        auto *warning = new QLabel(u"This update is required to continue using Zembira."_s);
        warning->setObjectName(u"requiredWarning"_s);
        warning->setStyleSheet(u"color:%1;"_s.arg(MessageColors::errorText.name()));
        warning->setWordWrap(true);
        column->addWidget(warning);
    }

    auto *buttons = new QHBoxLayout;
    QPushButton *later = nullptr;
    if (!state.mandatory) {
        later = new QPushButton(u"Later"_s);
        later->setObjectName(u"updateLaterButton"_s);
        buttons->addWidget(later, 1);
    }
    auto *download = new QPushButton(u"Download for "_s + QString::fromLatin1(kZembiraDesktopPlatformLabel));
    download->setObjectName(u"updateDownloadButton"_s);
    download->setDefault(true);
    buttons->addWidget(download, 1);
    column->addLayout(buttons);

    if (later) {
        // "Later" records the dismissal before closing. done() bypasses the reject() override, so
        // this path would close even a mandatory dialog, which is why the button exists only when
        // the update is not mandatory.
        QObject::connect(later, &QPushButton::clicked, dialog, [dialog, updates] {
            updates->dismissUpdate();
            dialog->done(QDialog::Rejected);
        });
    }
    // These values are copied out so that the download handler captures only plain values and not
    // the whole state.
    const QString address = state.downloadUrl;
    const bool mandatory = state.mandatory;
    QObject::connect(download, &QPushButton::clicked, dialog, [dialog, urls, address, mandatory]() -> void {
        // The coroutine lambda takes its inputs as parameters, not captures. Parameters are copied
        // into the coroutine frame, while captures would die when the outer handler returns at the
        // first suspension.
        [](UpdateDialog *d, std::shared_ptr<UrlLauncher> u, QString a, bool m) -> QCoro::Task<> {
            auto opening = openUpdateDownloadUrl(d, u, a);
            // The callback closes the dialog as accepted only if it is still visible and the
            // update is not mandatory.
            auto answered = answerView(d, std::move(opening), [d, m] {
                if (d->isVisible() && !m)
                    d->done(QDialog::Accepted);
            });
            co_await std::move(answered);
        }(dialog, urls, address, mandatory);
    });

    // Not deleted on close: the wait below hears "finished" through a queued call on the dialog.
    dialog->open();
    (later ? later : download)->setFocus();
    // finished fires on every done() call, whether from "Later", "Download" or reject(). That is
    // why the dialog is not deleted on close: it must outlive this wait.
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // The parent window may have deleted the dialog during the wait. deleteLater is used because
    // the finished signal may still be in delivery.
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<> maybeShowUpdateDialog(QWidget *context, std::shared_ptr<UpdateNotifier> updates,
                                    std::shared_ptr<UrlLauncher> urls)
{
    QPointer<QWidget> view(context);
    // The function returns at once when no update is pending, or when the context is gone or
    // hidden, so no dialog appears over a page the user has left.
    if (!updates->state().isPending() || !view || !view->isVisible())
        co_return;
    co_await showUpdateDialog(view, updates, urls);
}
