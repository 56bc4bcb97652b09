#include "app/appbootstrap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "app/posapp.h"
#include "app/splashscreen.h"
#include "app/startuperrorscreen.h"
#include "app/startupprobe.h"
#include "core/database/appdatabase.h"
#include "core/database/databasefailure.h"
#include "core/database/dbseeder.h"
#include "core/logging/applog.h"
#include "core/look/appthemecolors.h"
#include "core/platform/firstframegate.h"
#include "core/platform/pathprovider.h"
#include "core/platform/preferences.h"
#include "features/backup/domain/databasereplacement.h"
#include "features/backup/domain/stagingcleanup.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billnumberservice.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Sample pictures for the catalogue, filled in the background; a picture that cannot be placed
// leaves its item as it was.
QCoro::Task<> fillSamplePictures(std::shared_ptr<AppDatabase> db)
{
    try {
        co_await DbSeeder::backfillSampleItems(*db);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::bootstrap, u"Sample image backfill failed"_s, AppLog::describe(e));
    }
}

// A database file that holds no shop: missing, zero bytes, or a bare header whose schema was never
// written. A file with anything more is left to the data store, which opens it or says why not.
bool holdsNoShop(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (!info.isFile())
        return false;
    // A journal beside it may still hold the shop.
    for (const char *companion : {"-wal", "-journal"}) {
        if (QFileInfo(path + QLatin1String(companion)).size() > 0)
            return false;
    }
    if (info.size() == 0)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3")))
        return false;
    // The schema cookie (bytes 40–43) counts schema changes: 0 means no table was ever made.
    return header.mid(40, 4) == QByteArray(4, '\0');
}

// The preference file says bills were issued, so a database without a shop is lost data, not a
// first start: seeding a sample shop over it would hide that.
QString lostDatabaseMessage(const QString &path, qint64 counter)
{
    const QString text =
        u"The shop's database is missing or empty: %1\nThe settings show that bills were issued (the last bill "
        "number is %2), so no new shop was made in its place.\n\nTo go on, restore a backup: put the database from "
        "your latest backup (data/pos_zembira.sqlite inside the backup .zip) at the path above, or move "
        "preferences.json aside, start Zembira and restore the backup in Settings → Backup & Sync. To start a new "
        "shop instead, move preferences.json aside and start Zembira again."_s;
    return text.arg(path, QString::number(counter));
}

QString damagedDatabaseMessage(const QString &path)
{
    return u"The shop's database is damaged: %1\nNo sale can be saved until a backup is restored in Settings → "
           "Backup & Sync."_s.arg(path);
}

// An open that takes less than this shows no splash: the shell's first frame comes sooner without
// building and painting one.
constexpr int kSplashDelayMs = 100;

class StartupRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

AppBootstrap::AppBootstrap(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(u"appBootstrap"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_banner = new QLabel(this);
    m_banner->setObjectName(u"databaseBanner"_s);
    m_banner->setWordWrap(true);
    m_banner->setTextFormat(Qt::PlainText);
    m_banner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_banner->setStyleSheet(
        u"QLabel#databaseBanner { background: %1; color: %2; padding: 10px 16px;"
        " font-weight: 600; }"_s.arg(ThemeColors::databaseBanner.name(), ThemeColors::onFill.name()));
    m_banner->hide();
    column->addWidget(m_banner);
    auto *views = new QWidget(this);
    column->addWidget(views, 1);
    m_stack = new QStackedLayout(views);
    m_stack->setContentsMargins(0, 0, 0, 0);
    QTimer::singleShot(kSplashDelayMs, this, &AppBootstrap::showSplash);
    m_container.read(firstFrameGateProvider)->hold();
    init();
}

void AppBootstrap::showSplash()
{
    if (m_ready || !m_initError.isEmpty() || m_stack->count() > 0)
        return;
    m_stack->addWidget(new SplashScreen(this));
    emit viewShown();
}

QWidget *AppBootstrap::currentView() const
{
    return m_stack->currentWidget();
}

QString AppBootstrap::bannerText() const
{
    return m_banner->isHidden() ? QString() : m_banner->text();
}

QCoro::Task<> AppBootstrap::init()
{
    QPointer<AppBootstrap> self(this);
    ProviderContainer &container = m_container;
    try {
        // A restore cut short by a crash is finished or undone before the database opens.
        const auto paths = container.read(pathProviderProvider);
        const QString documents = co_await paths->applicationDocumentsDirectory();
        const auto prefs = container.read(preferencesProvider);
        co_await DatabaseReplacement::recoverInterruptedSwap(documents, *prefs);
        co_await prefs->ensureLoaded();
        const QString dbPath = QDir(documents).filePath(QString::fromLatin1(AppDatabase::fileName));
        const std::optional<qint64> issued = prefs->getInt(BillNumberKeys::counter);
        if (issued && *issued > 0 && holdsNoShop(dbPath))
            throw StartupRefused(lostDatabaseMessage(dbPath, *issued).toStdString());
        auto db = container.read(appDatabaseProvider);
        QCoro::Task<> seeded = DbSeeder::seed(*db);
        // The database asks the host for the documents folder before its worker opens the file, and
        // the host answers in turn: once this second answer is here, the worker has the file. The
        // application is made meanwhile, without its pages, which read the database.
        co_await paths->applicationDocumentsDirectory();
        if (self)
            self->makeApp();
        co_await std::move(seeded);
    } catch (const StartupRefused &e) {
        const QString text = QString::fromStdString(e.what());
        AppLog::e(LogTag::bootstrap, u"Fatal init error"_s, text);
        if (self)
            self->showError(text);
        co_return;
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

void AppBootstrap::makeApp()
{
    // Outside the stack, and so hidden, until the database is ready.
    m_app = new PosApp(m_container, this, PosApp::FirstPage::later);
    m_app->hide();
}

void AppBootstrap::showReady()
{
    m_ready = true;
    QWidget *splash = m_stack->currentWidget();
    if (!m_app)
        makeApp();
    PosApp *app = m_app;
    app->openFirstPage();
    m_stack->addWidget(app);
    m_stack->setCurrentWidget(app);
    if (splash) {
        m_stack->removeWidget(splash);
        splash->deleteLater();
    }
    emit viewShown();
    emit settled();
    whenFirstPainted(app, [this] { afterFirstFrame(); });
}

QCoro::Task<> AppBootstrap::afterFirstFrame()
{
    QPointer<AppBootstrap> self(this);
    ProviderContainer &container = m_container;
    // First on the database worker: a sale waits behind the checks rather than going before them.
    QCoro::Task<> databaseChecked = checkDatabase();
    // A restore closes the database and drops it; the next read opens the file in place then: the
    // restored one, or the same one when the restore failed and put it back. That file is checked
    // as this one is, before the job that opened it (a write waits for the answer).
    connect(&container, &ProviderContainer::created, this, [this](const QString &name) {
        if (name == appDatabaseProvider.name())
            checkDatabase();
    });
    // The damage named belongs to the file the dropped database had open.
    connect(&container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        if (name == appDatabaseProvider.name() && m_showsDamage) {
            m_showsDamage = false;
            m_banner->hide();
        }
    });
    container.read(firstFrameGateProvider)->release();
    // Each reads or writes more than the first frame needs: the backfill reads the whole catalogue,
    // and the dining tables store their defaults when the shop has none.
    fillSamplePictures(container.read(appDatabaseProvider));
    container.read(diningTablesProvider);
    const auto paths = container.read(pathProviderProvider);
    QString documents;
    try {
        documents = co_await paths->applicationDocumentsDirectory();
        const QString temporary = co_await paths->temporaryDirectory();
        const QDateTime startedAt = StagingCleanup::processStart();
        auto sweep = [temporary, documents, startedAt] {
            return StagingCleanup::removeLeftovers(temporary, documents, startedAt);
        };
        const StagingCleanup::Result swept = co_await QtConcurrent::run(std::move(sweep));
        if (!self)
            co_return;
        // A warning: something was cut short in an earlier run. Only what is gone is counted.
        if (swept.removed > 0) {
            const QString freed = QString::number(double(swept.bytesFreed) / (1024.0 * 1024.0), 'f', 1);
            AppLog::w(LogTag::bootstrap,
                      u"Removed %1 leftovers of interrupted backups and restores, freeing %2 MB"_s.arg(
                          QString::number(swept.removed), freed));
        }
        if (!swept.kept.isEmpty())
            AppLog::w(LogTag::bootstrap, u"Could not remove leftovers of interrupted backups and restores"_s,
                      swept.kept.join(u", "_s));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::bootstrap, u"Could not clear the leftovers of interrupted backups"_s, AppLog::describe(e));
    }

    co_await std::move(databaseChecked);
    if (!self)
        co_return;
    m_housekeepingDone = true;
}

QCoro::Task<> AppBootstrap::checkDatabase()
{
    QPointer<AppBootstrap> self(this);
    ProviderContainer &container = m_container;
    const std::shared_ptr<AppDatabase> db = container.read(appDatabaseProvider);
    // A damaged file is not written to, not even by the write check. The database keeps what the
    // quick check found and refuses every sale while it is damaged.
    const QString damage = co_await DatabaseFailure::findDamage(*db);
    std::optional<DatabaseFailure::Cause> cause;
    if (damage.isEmpty())
        cause = co_await DatabaseFailure::probeWrite(*db);
    else
        cause = DatabaseFailure::Cause::damaged;
    // The check may end after the application (and the container with it) is gone.
    if (!cause || !self)
        co_return;
    QString path = QString::fromLatin1(AppDatabase::fileName);
    try {
        const QString documents = co_await container.read(pathProviderProvider)->applicationDocumentsDirectory();
        path = QDir(documents).filePath(path);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::bootstrap, u"Could not find the documents folder"_s, AppLog::describe(e));
    }
    if (!self)
        co_return;
    switch (*cause) {
    case DatabaseFailure::Cause::readOnly:
        showBanner(u"The shop's database is read-only: "_s + path);
        break;
    case DatabaseFailure::Cause::diskFull:
        showBanner(u"The disk holding the shop's database is full: "_s + path);
        break;
    case DatabaseFailure::Cause::damaged:
        showBanner(damagedDatabaseMessage(path));
        m_showsDamage = true;
        break;
    case DatabaseFailure::Cause::busy:
    case DatabaseFailure::Cause::other:
        break;
    }
}

void AppBootstrap::showBanner(const QString &text)
{
    m_banner->setText(text);
    m_banner->setAccessibleName(text);
    m_banner->show();
}

void AppBootstrap::showError(const QString &error)
{
    m_initError = error;
    if (m_app) {
        m_app->deleteLater();
        m_app.clear();
    }
    QWidget *splash = m_stack->currentWidget();
    auto *screen = new StartupErrorScreen(error, this);
    m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    if (splash) {
        m_stack->removeWidget(splash);
        splash->deleteLater();
    }
    m_container.read(firstFrameGateProvider)->release();
    emit viewShown();
    emit settled();
}
