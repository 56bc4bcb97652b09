#include "app/startupfollowups.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include "core/logging/applog.h"
#include "core/platform/urllauncher.h"
#include "core/providers/providercontainer.h"
#include "core/widgets/appicons.h"
#include "core/widgets/fontwarmup.h"
#include "features/backup/domain/backupscheduler.h"
#include "features/reports/presentation/reportcharts.h"
#include "features/settings/domain/updatenotifier.h"
#include "features/settings/presentation/updatedialog.h"

using namespace Qt::Literals::StringLiterals;

namespace {
int g_updateCheckDelayMs = 3000;
int g_backupDelayMs = 8000;
} // namespace

StartupFollowUps::StartupFollowUps(ProviderContainer &container, QWidget *view)
    : QObject(view), m_container(container), m_view(view), m_updateTimer(new QTimer(this)),
      m_backupTimer(new QTimer(this))
{
    m_updateTimer->setSingleShot(true);
    m_backupTimer->setSingleShot(true);
    connect(m_updateTimer, &QTimer::timeout, this, [this] { runUpdateCheck(); });
    connect(m_backupTimer, &QTimer::timeout, this, &StartupFollowUps::runBackupCheck);
}

void StartupFollowUps::setDelays(int updateCheckMs, int backupMs)
{
    g_updateCheckDelayMs = updateCheckMs;
    g_backupDelayMs = backupMs;
}

void StartupFollowUps::start()
{
    if (m_started)
        return;
    m_started = true;
    // Each in an idle turn of its own after the first frame. First the payment symbols' fallback
    // face, which the UI thread loads for itself (a thread keeps its own faces) and the reports'
    // tables would otherwise load as their first rows are measured; the earliest, as a cashier
    // may open the reports right away. Then the fonts on a pool thread, and after them the rest.
    // Both UI-thread parts are turn-queue steps: never in the turn of a page change nor beside a
    // screen's building step.
    m_turns.add([this] {
        FontWarmUp::meetPaymentSymbols();
        FontWarmUp::start(this, [this] { m_turns.add([this] { readyUiThread(); }); });
    });
    m_updateTimer->start(g_updateCheckDelayMs);
    m_backupTimer->start(g_backupDelayMs);
}

void StartupFollowUps::readyUiThread()
{
    // The reports header's refresh and export icons read from their files (and the image plug-ins
    // they are read with loaded) before the chart library starts opening, so that the two loads do
    // not queue on the dynamic loader, and the screen's first open finds both pictures read; then
    // that opening, in the thread pool.
    for (QStyle::StandardPixmap icon : {QStyle::SP_BrowserReload, QStyle::SP_DialogSaveButton})
        AppIcons::standard(icon).pixmap(16, 16);
    ReportCharts::openInBackground();
}

QCoro::Task<> StartupFollowUps::runUpdateCheck()
{
    QPointer<QWidget> view(m_view);
    ProviderContainer &container = m_container;
    try {
        auto updates = container.read(updateProvider);
        co_await updates->checkForUpdate();
        if (!view)
            co_return;
        const UpdateState state = container.read(updateProvider)->state();
        if (state.hasUpdate && !state.dismissed) {
            const std::shared_ptr<UrlLauncher> urls = container.read(urlLauncherProvider);
            co_await maybeShowUpdateDialog(view, updates, urls);
        }
    } catch (const std::exception &e) {
        AppLog::w(LogTag::bootstrap, u"StartupFollowUps: update check failed"_s, AppLog::describe(e));
    }
}

void StartupFollowUps::runBackupCheck()
{
    auto scheduler = m_container.read(backupSchedulerProvider);
    scheduler->checkAndRunIfDue();
}
