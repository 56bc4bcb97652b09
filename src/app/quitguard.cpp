/*
 * Guards closing of the main window. The constructor registers a close-request handler with the
 * window control, and each request gathers the open work from the container, adds unsaved Shop
 * Profile edits and any running backup or restore, and builds a question from them. With nothing
 * at stake or no dialog parent, the window is destroyed at once; otherwise a confirm dialog
 * decides. The handler holds only a guarded pointer to the guard, and the destructor clears it.
 */
#include "app/quitguard.h"

#include <QWidget>

#include "app/openworkwiring.h"
#include "core/logging/applog.h"
#include "core/platform/windowcontrol.h"
#include "core/providers/providercontainer.h"
#include "core/widgets/confirmdialog.h"
#include "features/backup/domain/backupactivity.h"
#include "features/settings/presentation/shopprofilescreen.h"

using namespace Qt::Literals::StringLiterals;

QuitGuard::QuitGuard(ProviderContainer &container, std::shared_ptr<WindowControl> window, QWidget *dialogParent)
    : QObject(dialogParent), m_container(container), m_window(std::move(window)), m_dialogParent(dialogParent)
{
    setObjectName(u"quitGuard"_s);
    // The handler is stored by the window control and can outlive the guard, so it checks a
    // QPointer instead of capturing this.
    QPointer<QuitGuard> self(this);
    m_window->setCloseRequestHandler([self] {
        if (self)
            self->onCloseRequested();
    });
}

QuitGuard::~QuitGuard()
{
    // Clears the handler so the window control no longer calls into a destroyed guard.
    m_window->setCloseRequestHandler(nullptr);
}

QString QuitGuard::question(const OpenWork &work, RunningJob job)
{
    QStringList parts;
    // Each part is a whole sentence; they are joined with single spaces after the opening
    // question.
    if (const QString lost = OpenWorkText::subject(work, false); !lost.isEmpty())
        parts << lost + u" will be lost."_s;
    if (job == RunningJob::backup)
        parts << u"The backup that is running will be stopped."_s;
    else if (job == RunningJob::restore)
        parts << u"The restore that is running will be stopped."_s;
    // Empty means nothing would be lost or stopped, and onCloseRequested then closes without
    // asking.
    if (parts.isEmpty())
        return {};
    return u"Quit Zembira? "_s + parts.join(u' ');
}

QuitGuard::RunningJob QuitGuard::runningJob() const
{
    // Without a backup service made yet, nothing runs.
    if (!m_container.exists(backupActivityProvider))
        return RunningJob::none;
    const std::shared_ptr<BackupActivity> backups = m_container.read(backupActivityProvider);
    // A restore is reported ahead of a backup when both flags are set.
    if (backups->isRestoring())
        return RunningJob::restore;
    return backups->isBackingUp() ? RunningJob::backup : RunningJob::none;
}

bool QuitGuard::hasShopProfileEdits() const
{
    if (!m_dialogParent)
        return false;
    // Searches every descendant of the dialog parent, so any open Shop Profile page under the
    // window counts.
    const QList<ShopProfileScreen *> pages = m_dialogParent->findChildren<ShopProfileScreen *>();
    return std::any_of(pages.cbegin(), pages.cend(), [](const ShopProfileScreen *p) { return p->hasUnsavedChanges(); });
}

QCoro::Task<> QuitGuard::onCloseRequested()
{
    // A second close request while the dialog is showing is dropped, so only one question is ever
    // open.
    if (m_asking)
        co_return;
    QPointer<QuitGuard> self(this);
    // Taken into a local before any suspension, so the close after the dialog does not read
    // members through this.
    const std::shared_ptr<WindowControl> window = m_window;
    OpenWork work = openWorkOf(m_container);
    work.shopProfileEdits = hasShopProfileEdits();
    const QString text = question(work, runningJob());
    if (!text.isEmpty() && m_dialogParent) {
        m_asking = true;
        // Cancel holds the focus, so Enter keeps the work; Esc cancels too.
        const bool quit =
            co_await confirmDialog(m_dialogParent, u"quitDialog"_s, u"Quit Zembira"_s, text, u"Cancel"_s, u"Quit"_s);
        // The guard may have been deleted while the dialog was open; then m_asking is left
        // untouched and nothing closes.
        if (!self)
            co_return;
        m_asking = false;
        if (!quit)
            co_return;
    }
    // A failed destroy is logged and the window stays open; m_asking is already false, so the next
    // request asks again.
    try {
        co_await window->destroy();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::bootstrap, u"Could not close the window"_s, AppLog::describe(e));
    }
}
