#include "app/appbootstrap.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include "app/posapp.h"
#include "app/splashscreen.h"
#include "app/startuperrorscreen.h"
#include "core/platform/pathprovider.h"
#include "features/backup/domain/databasereplacement.h"
#include "core/platform/preferences.h"
#include "core/database/appdatabase.h"
#include "core/database/dbseeder.h"
#include "core/logging/applog.h"

using namespace Qt::Literals::StringLiterals;

namespace {
std::chrono::milliseconds g_backfillTimeout = std::chrono::seconds(20);

// The outcome of a task that is raced against a timer and never cancelled.
class BoundedRun : public QObject
{
    Q_OBJECT
public:
    bool finished = false;
    bool timedOut = false;
    std::exception_ptr error;
signals:
    void settled();
};

QCoro::Task<> runBackfill(std::shared_ptr<AppDatabase> db, std::shared_ptr<BoundedRun> run)
{
    try {
        co_await DbSeeder::backfillSampleItems(*db);
    } catch (...) {
        run->error = std::current_exception();
    }
    run->finished = true;
    if (!run->timedOut)
        emit run->settled();
}

// Waits for the sample-image backfill at most `bound`; past it the backfill goes on by itself and
// false is answered. A failure within the bound is thrown.
QCoro::Task<bool> backfillWithin(std::shared_ptr<AppDatabase> db, std::chrono::milliseconds bound)
{
    auto run = std::make_shared<BoundedRun>();
    auto *timer = new QTimer(run.get());
    timer->setSingleShot(true);
    BoundedRun *r = run.get();
    QObject::connect(timer, &QTimer::timeout, r, [r] {
        if (r->finished)
            return;
        r->timedOut = true;
        emit r->settled();
    });
    runBackfill(db, run);
    if (!run->finished) {
        timer->start(bound);
        co_await qCoro(r, &BoundedRun::settled);
    }
    if (run->timedOut)
        co_return false;
    if (run->error)
        std::rethrow_exception(run->error);
    co_return true;
}
} // namespace

void AppBootstrap::setBackfillTimeout(std::chrono::milliseconds timeout)
{
    g_backfillTimeout = timeout;
}

AppBootstrap::AppBootstrap(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(u"appBootstrap"_s);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(new SplashScreen(this));
    init();
}

QWidget *AppBootstrap::currentView() const
{
    return m_stack->currentWidget();
}

QCoro::Task<> AppBootstrap::init()
{
    QPointer<AppBootstrap> self(this);
    ProviderContainer &container = m_container;
    try {
        // A restore cut short by a crash is finished or undone before the database opens.
        const QString documents = co_await container.read(pathProviderProvider)->applicationDocumentsDirectory();
        co_await DatabaseReplacement::recoverInterruptedSwap(documents, *container.read(preferencesProvider));
        auto db = container.read(appDatabaseProvider);
        co_await DbSeeder::seed(*db);
        const bool inTime = co_await backfillWithin(db, g_backfillTimeout);
        if (!inTime)
            AppLog::w(LogTag::bootstrap, u"Sample image backfill timed out"_s);
    } catch (const std::exception &e) {
        AppLog::e(LogTag::bootstrap, u"Fatal init error"_s, AppLog::describe(e));
        if (self)
            self->showError(AppLog::describe(e));
        co_return;
    } catch (...) {
        AppLog::e(LogTag::bootstrap, u"Fatal init error"_s, u"unknown error"_s);
        if (self)
            self->showError(u"unknown error"_s);
        co_return;
    }
    if (self)
        self->showReady();
}

void AppBootstrap::showReady()
{
    m_ready = true;
    QWidget *splash = m_stack->currentWidget();
    auto *app = new PosApp(m_container, this);
    m_stack->addWidget(app);
    m_stack->setCurrentWidget(app);
    if (splash) {
        m_stack->removeWidget(splash);
        splash->deleteLater();
    }
    emit settled();
}

void AppBootstrap::showError(const QString &error)
{
    m_initError = error;
    QWidget *splash = m_stack->currentWidget();
    auto *screen = new StartupErrorScreen(error, this);
    m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    if (splash) {
        m_stack->removeWidget(splash);
        splash->deleteLater();
    }
    emit settled();
}

#include "appbootstrap.moc"
