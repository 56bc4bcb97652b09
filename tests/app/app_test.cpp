#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorosignal.h>

#include "app/appbootstrap.h"
#include "app/appmain.h"
#include "app/posapp.h"
#include "app/splashscreen.h"
#include "app/startuperrorscreen.h"
#include "core/analytics/appanalytics.h"
#include "core/database/appdatabase.h"
#include "core/database/databasefailure.h"
#include "core/database/dbseeder.h"
#include "core/logging/applog.h"
#include "core/onboarding/onboardingstate.h"
#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"
#include "core/platform/sharesheet.h"
#include "core/router/approuter.h"
#include "core/state/applanguage.h"
#include "core/state/thememode.h"
#include "features/backup/domain/databasereplacement.h"
#include "features/backup/domain/databaserestore.h"
#include "features/backup/domain/scratchpaths.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billnumberservice.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/printerstatus.h"
#include "app/screendeps.h"
#include "core/look/messagecolors.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/domain/completesale.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/customers/domain/customermodule.h"
#include "features/customers/presentation/customerformscreen.h"
#include "features/customers/presentation/customerscreensdeps.h"
#include "features/inventory/data/itemimageremoteapi.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/data/itemsampleimages.h"
#include "features/inventory/presentation/inventorydeps.h"
#include "features/inventory/presentation/products/itemsscreen.h"
#include "features/inventory/presentation/products/productdialog.h"
#include "features/purchases/presentation/purchaseordersscreen.h"
#include "features/returns/presentation/returnsscreen.h"
#include "damagedfile.h"
#include "envvarguard.h"
#include "heldworker.h"
#include "logcapture.h"
#include "readonlypath.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Lets a test hold the sample-image backfill open and release it.
class Gate : public QObject
{
    Q_OBJECT
signals:
    void opened();
};

qint64 countRows(AppDatabase &db, const QString &table)
{
    auto job = [table](Connection &c) {
        Statement s = c.prepare(u"SELECT COUNT(*) FROM "_s + table);
        s.executeStep();
        return s.getInt64(0);
    };
    return await(db.run(std::move(job)));
}

QString databasePath(TestEnv &env)
{
    return env.plugins().documentsDir + u"/pos_zembira.sqlite"_s;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAged(const QString &path, const QDateTime &modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000, 'x'));
    f.flush();
    f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Counts the paints a widget receives, and those that came while `viewIn` said no view was there.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget &widget, std::function<bool()> viewIn) : m_viewIn(std::move(viewIn))
    {
        widget.installEventFilter(this);
    }
    int paints = 0;
    int paintsWithoutAView = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (!m_viewIn())
                ++paintsWithoutAView;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_viewIn;
};

// Notes whether any part of the application had been painted yet.
class AppPaintSeen : public QObject
{
public:
    AppPaintSeen() { qApp->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            for (QObject *o = watched; o && !seen; o = o->parent())
                seen = qobject_cast<PosApp *>(o) != nullptr;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Answers every CUPS tool as one that is not installed, noting each command and whether the
// application had been painted when it was asked for.
class NotedCupsTools : public CupsCommandRunner
{
public:
    explicit NotedCupsTools(const AppPaintSeen &paint) : m_paint(paint) {}
    QCoro::Task<CupsCommandResult> run(QString program, QStringList args, int) override
    {
        commands.push_back({program + u' ' + args.join(u' '), m_paint.seen});
        CupsCommandResult result;
        result.err = program + u" not found"_s;
        co_return result;
    }
    struct Command
    {
        QString line;
        bool afterFirstPaint;
    };
    std::vector<Command> commands;

private:
    const AppPaintSeen &m_paint;
};

// The sample shop written to the data folder and closed, as an earlier run leaves it; `more` adds
// to it first.
void leaveSeededShop(TestEnv &env, std::function<void(Connection &)> more = nullptr)
{
    auto db = env.container().read(appDatabaseProvider);
    await(DbSeeder::seed(*db));
    if (more)
        await(db->run(std::move(more)));
    await(db->close());
    env.container().invalidate(appDatabaseProvider);
}

// Start-up installs the sample-image backfill over the test's container; later tests must not run it
// once the container is gone.
struct BackfillUninstall
{
    ~BackfillUninstall() { DbSeeder::setSampleImageBackfill(nullptr); }
};

// Runs start-up into a shown content area of the host window's size.
void startInto(QWidget &content, TestEnv &env)
{
    content.resize(1200, 700);
    content.show();
    await(AppMain::run(&content, &env.messenger()));
}

// Answers every question of a sale road and notes what it is told.
struct NotedSaleHost : SaleHost
{
    QCoro::Task<bool> confirmSaveWithoutPrinter() override { co_return true; }
    void showMessage(const QString &text, SaleMessageKind) override { said.append(text); }
    QStringList said;
};

struct BootstrapWindow
{
    explicit BootstrapWindow(TestEnv &env)
    {
        env.plugins().preferences.insert(OnboardingKeys::welcomeTourCompleted, true);
        window.resize(1200, 700);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bootstrap = new AppBootstrap(env.container());
        layout->addWidget(bootstrap);
        window.show();
    }
    bool settle()
    {
        return pollUntil([&] { return bootstrap->isReady() || !bootstrap->initError().isEmpty(); });
    }
    QWidget window;
    AppBootstrap *bootstrap;
};
} // namespace

TEST(AppBootstrap, FreshDataFolderIsSeededAndOpensAtTheDashboard)
{
    TestEnv env;
    BootstrapWindow w(env);
    // Nothing is built for the splash before opening has had time to be quick.
    EXPECT_EQ(w.bootstrap->findChild<SplashScreen *>(), nullptr);
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(w.bootstrap->isReady()) << w.bootstrap->initError().toStdString();
    auto *app = qobject_cast<PosApp *>(w.bootstrap->currentView());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->router()->location(), u"/dashboard"_s);
    EXPECT_TRUE(QFile::exists(databasePath(env)));
    auto db = env.container().read(appDatabaseProvider);
    EXPECT_GT(countRows(*db, u"categories"_s), 0);
    EXPECT_GT(countRows(*db, u"items"_s), 0);
}

TEST(AppBootstrap, SplashShowsWhileOpeningTakesTimeAndMakesWayForTheShell)
{
    TestEnv env;
    // The bootstrap's open waits behind the held worker.
    HeldWorker worker(env);
    BootstrapWindow w(env);
    const bool splashShown = pollUntil(
        [&] { return w.bootstrap->currentView() && w.bootstrap->currentView()->objectName() == u"splashScreen"_s; });
    worker.release();
    EXPECT_TRUE(splashShown);
    EXPECT_FALSE(w.bootstrap->isReady());
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(w.bootstrap->isReady()) << w.bootstrap->initError().toStdString();
    EXPECT_NE(qobject_cast<PosApp *>(w.bootstrap->currentView()), nullptr);
    EXPECT_TRUE(pollUntil([&] { return w.bootstrap->findChild<SplashScreen *>() == nullptr; }));
    EXPECT_TRUE(pollUntil([&] { return worker.held.isReady(); }));
}

// The shell is made while the database opens, so the first frame waits only for the page; the page
// reads the database and comes only once the seed is done.
TEST(AppBootstrap, ShellIsMadeWhileTheDatabaseOpensAndItsPageOnlyOnceItIsReady)
{
    TestEnv env;
    HeldWorker worker(env);
    BootstrapWindow w(env);
    PosApp *early = nullptr;
    const bool made = pollUntil([&] { return (early = w.bootstrap->findChild<PosApp *>()) != nullptr; });
    std::optional<bool> shellMade, pageMade, shown;
    if (made) {
        shellMade = early->router()->shell() != nullptr;
        pageMade = early->router()->shellPage() != nullptr || early->router()->pagesAboveShell() > 0;
        shown = early->isVisible();
    }
    worker.release();
    ASSERT_TRUE(made);
    EXPECT_EQ(shellMade, true);
    EXPECT_EQ(pageMade, false);
    EXPECT_EQ(shown, false);
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(w.bootstrap->isReady()) << w.bootstrap->initError().toStdString();
    EXPECT_EQ(w.bootstrap->currentView(), early);
    EXPECT_EQ(early->router()->location(), u"/dashboard"_s);
    EXPECT_NE(early->router()->shellPage(), nullptr);
    EXPECT_GT(countRows(*worker.db, u"items"_s), 0);
    EXPECT_TRUE(pollUntil([&] { return worker.held.isReady(); }));
}

TEST(AppBootstrap, DatabaseThatCannotBeOpenedShowsTheErrorAndIsLeftAlone)
{
    StartupErrorScreen::setExitHandler(nullptr);
    int exitCode = -1;
    StartupErrorScreen::setExitHandler([&](int code) { exitCode = code; });

    // A directory where the file should be.
    {
        TestEnv env;
        QDir().mkpath(databasePath(env));
        LogCapture log;
        BootstrapWindow w(env);
        ASSERT_TRUE(w.settle());
        EXPECT_FALSE(w.bootstrap->isReady());
        EXPECT_FALSE(w.bootstrap->initError().isEmpty());
        EXPECT_EQ(log.count(u"[Bootstrap] Fatal init error"_s), 1);
        auto *message = w.bootstrap->findChild<QLabel *>(u"startupErrorMessage"_s);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->text().contains(w.bootstrap->initError()));
        EXPECT_TRUE(QFileInfo(databasePath(env)).isDir());
        EXPECT_TRUE(QDir(databasePath(env)).isEmpty());
        QTest::mouseClick(w.bootstrap->findChild<QPushButton *>(u"closeAppButton"_s), Qt::LeftButton);
        EXPECT_EQ(exitCode, 1);
    }
    // A file from a newer version of the application.
    {
        TestEnv env;
        {
            sqlite3 *newer = nullptr;
            ASSERT_EQ(sqlite3_open(databasePath(env).toUtf8().constData(), &newer), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(
                          newer,
                          "CREATE TABLE future (x INTEGER); INSERT INTO future VALUES (1); PRAGMA user_version = 15;",
                          nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(newer);
        }
        const QByteArray before = fileBytes(databasePath(env));
        BootstrapWindow w(env);
        ASSERT_TRUE(w.settle());
        EXPECT_FALSE(w.bootstrap->isReady());
        EXPECT_NE(w.bootstrap->findChild<QWidget *>(u"startupErrorScreen"_s), nullptr);
        env.container().read(appDatabaseProvider); // nothing more is done with it
        processEvents();
        EXPECT_EQ(fileBytes(databasePath(env)), before);
    }
    StartupErrorScreen::setExitHandler(nullptr);
}

TEST(AppBootstrap, SamplePicturesAndTablesWaitForTheFirstFrameAndNeitherStopsStartUp)
{
    TestEnv env;
    {
        // Seed first, so that start-up's own backfill is the only one.
        auto db = env.container().read(appDatabaseProvider);
        await(DbSeeder::seed(*db));
    }
    Gate gate;
    AppBootstrap *bootstrap = nullptr;
    std::optional<bool> readyWhenStarted;
    bool backfillEnded = false;
    DbSeeder::setSampleImageBackfill([&](AppDatabase &) -> QCoro::Task<> {
        readyWhenStarted = bootstrap->isReady();
        co_await qCoro(&gate, &Gate::opened);
        backfillEnded = true;
    });
    {
        LogCapture log;
        BootstrapWindow w(env);
        bootstrap = w.bootstrap;
        ASSERT_TRUE(w.settle());
        EXPECT_TRUE(w.bootstrap->isReady());
        ASSERT_TRUE(pollUntil([&] { return readyWhenStarted.has_value(); }));
        EXPECT_TRUE(*readyWhenStarted);
        // The dining tables' defaults are stored once the application is up, not at the first sale.
        ASSERT_TRUE(pollUntil([&] { return env.plugins().preferences.contains(u"dining_tables_v1"_s); }));
        // A slow backfill holds nothing: it goes on in the background.
        ASSERT_TRUE(pollUntil([&] { return w.bootstrap->isHousekeepingDone(); }));
        EXPECT_FALSE(backfillEnded);
        emit gate.opened();
        ASSERT_TRUE(pollUntil([&] { return backfillEnded; }));
    }

    // A failing one is logged; the application stays.
    DbSeeder::setSampleImageBackfill([](AppDatabase &) -> QCoro::Task<> {
        throw std::runtime_error("image folder is read-only");
        co_return;
    });
    {
        LogCapture log;
        BootstrapWindow w(env);
        ASSERT_TRUE(w.settle());
        ASSERT_TRUE(pollUntil([&] { return log.count(u"[Bootstrap] Sample image backfill failed"_s) == 1; }));
        EXPECT_TRUE(w.bootstrap->isReady());
        EXPECT_EQ(w.bootstrap->initError(), QString());
        EXPECT_EQ(log.count(u"[Bootstrap] Fatal init error"_s), 0);
    }
    DbSeeder::setSampleImageBackfill(nullptr);
}

// Looking for the saved printer runs the CUPS tools as processes of their own, whose answer shows
// long after the first frame: none is started before it.
TEST(AppBootstrap, SavedPrinterIsLookedForOnlyOnceTheApplicationIsPainted)
{
    TestEnv env;
    env.plugins().preferences.insert(PrinterStatusKeys::type, int(PrinterConnectionType::usb));
    env.plugins().preferences.insert(PrinterStatusKeys::name, u"Counter"_s);
    env.plugins().preferences.insert(PrinterStatusKeys::id, u"Counter"_s);
    AppPaintSeen paint;
    auto tools = std::make_shared<NotedCupsTools>(paint);
    env.container().overrideWith(platformPrinterServiceProvider, std::make_shared<PlatformPrinterService>(tools));
    BootstrapWindow w(env);
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(w.bootstrap->isReady()) << w.bootstrap->initError().toStdString();
    ASSERT_TRUE(pollUntil([&] { return !tools->commands.empty(); }));
    EXPECT_EQ(tools->commands.front().line, u"lpstat -p Counter"_s);
    EXPECT_TRUE(tools->commands.front().afterFirstPaint);
}

TEST(AppBootstrap, StagingLeftByAKillIsGoneOnTheNextStart)
{
    using ScratchPaths::Stamp;
    for (const bool downloadsIsTemporary : {false, true}) {
        SCOPED_TRACE(downloadsIsTemporary ? "downloads is the temporary folder" : "downloads apart");
        TestEnv env;
        FakePlugins &p = env.plugins();
        if (downloadsIsTemporary)
            p.downloadsDir = p.temporaryDir;
        const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
        // Every kind of scratch path a backup or a restore writes, as a kill an hour ago left it
        // (`old`) or as this run writes it, with its unfinished forms.
        const auto written = [&](const ScratchPaths::Kind &kind, bool old) {
            const QDateTime when = old ? hourAgo : QDateTime::currentDateTime();
            const QString stamp = kind.stamp == Stamp::milliseconds ? QString::number(when.toMSecsSinceEpoch())
                                  : kind.stamp == Stamp::localTime  ? when.toString(u"yyyyMMdd_HHmmss"_s)
                                  : old                             ? u"Ab12Cd"_s
                                                                    : u"Zy98Xw"_s;
            const QString path = ScratchPaths::path(
                kind, kind.place == ScratchPaths::Place::temporary ? p.temporaryDir : p.documentsDir, stamp);
            QStringList paths;
            if (!kind.unfinishedOnly)
                paths << path;
            if (kind.archive)
                paths << ScratchPaths::unfinished(path) << ScratchPaths::unfinished(path) + u".Ab12Cd"_s;
            for (const QString &made : paths)
                writeAged(kind.folder ? made + u"/data/pos_zembira.sqlite"_s : made, when);
            return paths;
        };
        QStringList leftovers;
        // What stays: finished backups wherever they lie, what this run writes, and names alike.
        QStringList kept = {
            p.downloadsDir + u"/zembira_backup_20250101_101010.zip"_s,
            p.temporaryDir + u"/zembira_backup_20250102_101010.zip"_s,
            p.temporaryDir + u"/zembira_backup_notes/list.txt"_s,
            p.documentsDir + u"/.zembira_restore_new_notes/list.txt"_s,
        };
        if (!downloadsIsTemporary)
            kept << p.downloadsDir + u"/zembira_backup_20250101_101010.zip.part"_s;
        for (const QString &file : kept)
            writeAged(file, hourAgo);
        for (const ScratchPaths::Kind *kind : ScratchPaths::all()) {
            leftovers << written(*kind, true);
            kept << written(*kind, false);
        }

        LogCapture log;
        BootstrapWindow w(env);
        ASSERT_TRUE(w.settle());
        ASSERT_TRUE(w.bootstrap->isReady());
        ASSERT_TRUE(pollUntil([&] { return w.bootstrap->isHousekeepingDone(); }));
        for (const QString &path : leftovers)
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
        for (const QString &path : kept)
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_EQ(
            log.count(u"Removed %1 leftovers of interrupted backups and restores, freeing"_s.arg(leftovers.size())), 1);
        EXPECT_EQ(w.bootstrap->bannerText(), QString());
    }
}

TEST(AppBootstrap, ReadOnlyDatabaseFileOrFolderShowsABanner)
{
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        TestEnv env;
        leaveSeededShop(env);
        const QString path = databasePath(env);
        ReadOnlyPath readOnly(folder ? env.plugins().documentsDir : path, folder);
        if (!readOnly.applied())
            GTEST_SKIP() << "cannot make a path read-only here";
        BootstrapWindow w(env);
        ASSERT_TRUE(w.settle());
        ASSERT_TRUE(w.bootstrap->isReady()) << w.bootstrap->initError().toStdString();
        ASSERT_TRUE(pollUntil([&] { return w.bootstrap->isHousekeepingDone(); }));
        EXPECT_EQ(w.bootstrap->bannerText(), u"The shop's database is read-only: "_s + path);
        auto *banner = w.bootstrap->findChild<QLabel *>(u"databaseBanner"_s);
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->accessibleName(), banner->text());
    }
}

// A damaged file still opens, so the shop can look things up and restore a backup, with a banner
// that names the damage, the file and the way on. No sale goes into it, and once a restore has put
// another file in its place the banner goes.
TEST(AppBootstrap, DamagedDatabaseShowsABannerAndTakesNoSale)
{
    struct Case
    {
        const char *name;
        const char *table;
        DamagedPart part;
    };
    const Case cases[] = {
        {"items, page header", "items", DamagedPart::pageHeader},
        {"bills, their rows", "bills", DamagedPart::rows},
    };
    // Only the sale is looked at here; the picture backfill's refusal is one of the roads below.
    DbSeeder::setSampleImageBackfill([](AppDatabase &) -> QCoro::Task<> { co_return; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        const QString path = databasePath(env);
        leaveSeededShop(env, [](Connection &conn) {
            for (int n = 1; n <= 3; ++n)
                conn.execute(u"INSERT INTO bills (bill_date_time, total_amount, payment_mode, bill_number) "
                             "VALUES (1772870400, 100, 'Cash', ?)"_s,
                             n);
        });
        ASSERT_TRUE(damageTablePage(path, QString::fromLatin1(c.table), c.part));
        const QByteArray damaged = fileBytes(path);

        LogCapture log;
        BootstrapWindow w(env);
        ASSERT_TRUE(w.settle());
        ASSERT_TRUE(w.bootstrap->isReady()) << w.bootstrap->initError().toStdString();
        ASSERT_TRUE(pollUntil([&] { return w.bootstrap->isHousekeepingDone(); }));
        EXPECT_EQ(w.bootstrap->bannerText(), u"The shop's database is damaged: "_s + path +
                                                 u"\nNo sale can be saved until a backup is restored in "
                                                 "Settings → Backup & Sync."_s);
        auto *banner = w.bootstrap->findChild<QLabel *>(u"databaseBanner"_s);
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->accessibleName(), banner->text());
        EXPECT_EQ(log.count(u"The database file is damaged"_s), 1);

        auto bill = env.container().read(billingControllerProvider);
        ASSERT_TRUE(bill->replaceCartContents({CartItem{customCartItem(1, -1, u"Gift wrap"_s, 15, 0), 1, false}}, 0));
        std::string refusal;
        try {
            await(bill->checkoutAndPrint(u"Cash"_s));
        } catch (const CheckoutNotSavedError &e) {
            refusal = e.what();
        }
        EXPECT_EQ(refusal, "Checkout failed to save. The database is damaged.");
        EXPECT_EQ(bill->state().items.size(), 1);

        // The restore closes the damaged file's database and drops it.
        await(env.container().read(appDatabaseProvider)->close());
        EXPECT_EQ(fileBytes(path), damaged);
        env.container().invalidate(appDatabaseProvider);
        EXPECT_EQ(w.bootstrap->bannerText(), QString());
    }
    DbSeeder::setSampleImageBackfill(nullptr);
}

// A damaged file takes no write on any road, not only no sale: start-up's picture backfill and each
// form is refused with the cause, the form stays open with what was typed and nothing says it was
// saved, and the file is left byte for byte as it was. The checkout's lookup of a typed phone, which
// reads the damaged page itself, names the same cause as the sale.
TEST(AppBootstrap, ADamagedFileTakesNoWriteOnAnyRoad)
{
    EnvVarGuard noImageService("ZEMBIRA_ITEM_IMAGE_URL", "");
    TestEnv env;
    BackfillUninstall uninstall;
    DbSeeder::setSampleImageBackfill(nullptr);
    const QString path = databasePath(env);
    // The sample shop, its pictures never placed, with a customer and a bill of one Cola.
    leaveSeededShop(env, [](Connection &c) {
        c.customers().insert(CustomersCompanion::insert(u"Asha"_s, u"98450 12345"_s));
        c.execute(u"INSERT INTO bills (bill_date_time, total_amount, payment_mode, bill_number) "
                  "VALUES (1772870400, 2.5, 'Cash', 1)"_s);
        c.execute(u"INSERT INTO bill_items (bill_id, item_id, item_name, item_price, tax_percent, quantity, total) "
                  "VALUES (1, 1, 'Cola 300ml', 2.5, 0, 1, 2.5)"_s);
    });
    ASSERT_TRUE(damageTablePage(path, u"customers"_s, DamagedPart::pageHeader));
    const QByteArray damaged = fileBytes(path);

    env.plugins().preferences.insert(CustomerModuleKeys::enabled.name, true);
    ItemSampleImages::install(env.container().read(itemImageRemoteApiProvider),
                              env.container().read(itemImageStorageProvider));
    LogCapture log;
    BootstrapWindow w(env);
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(w.bootstrap->isReady()) << w.bootstrap->initError().toStdString();
    ProviderContainer &container = env.container();
    QWidget forms;
    forms.resize(900, 700);
    forms.show();
    const auto snackBar = [] { return AppMessenger::appMessenger()->currentMessage(); };

    // What a road said, and whether what was typed is still there to be saved again.
    struct Outcome
    {
        QString said;
        bool stillOpen = false;
    };
    // Types into a dialog's field and presses its main button: what was said, and whether the dialog
    // still holds the text. The dialog is closed after.
    const auto typeAndSave = [&](QPointer<QDialog> dialog, const QString &field, const QString &text,
                                 const QString &button) {
        QPointer<QLineEdit> edit = dialog->findChild<QLineEdit *>(field);
        edit->setText(text);
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        EXPECT_TRUE(pollUntil([&] { return !snackBar().isEmpty() || !dialog || !dialog->isVisible(); }));
        Outcome o{snackBar(), dialog && dialog->isVisible() && edit->text() == text};
        if (dialog)
            dialog->reject();
        processEvents();
        return o;
    };
    struct Road
    {
        const char *name;
        std::function<Outcome()> take;
        QString said;
        bool aForm = true;
    };
    const Road roads[] = {
        {"start-up picture backfill",
         [&] {
             EXPECT_TRUE(pollUntil([&] { return log.contains(u"Sample image backfill failed"_s); }));
             // The warning's line, a rule, then its error: "│ The database file is damaged: …".
             const qsizetype at = log.lines.indexOf(log.lines.filter(u"Sample image backfill failed"_s).value(0));
             return Outcome{log.lines.value(at + 2).mid(2).section(u':', 0, 0)};
         },
         u"The database file is damaged"_s, false},
        {"product edit",
         [&] {
             const Item cola =
                 await(container.read(appDatabaseProvider)->run([](Connection &c) { return *c.items().findById(1); }));
             ProductDialog dialog(productDialogDeps(container), cola);
             dialog.show();
             auto *price = dialog.findChild<QLineEdit *>(u"productPriceField"_s);
             price->setText(u"3.00"_s);
             QTest::mouseClick(dialog.findChild<QPushButton *>(u"productSaveButton"_s), Qt::LeftButton);
             auto *error = dialog.findChild<QLabel *>(u"productSaveError"_s);
             EXPECT_TRUE(pollUntil([&] { return error->isVisible() || !dialog.isVisible(); }));
             return Outcome{error->text(), dialog.isVisible() && price->text() == u"3.00"_s};
         },
         u"Save failed: The database is damaged."_s},
        {"return",
         [&] {
             auto *screen = new ReturnsScreen(returnsScreenDeps(container), &forms);
             screen->show();
             auto *bill = screen->findChild<QLineEdit *>(u"returnBillNumber"_s);
             bill->setText(u"1"_s);
             bill->setFocus();
             QTest::keyClick(bill, Qt::Key_Return);
             EXPECT_TRUE(pollUntil([&] { return screen->hasBill(); }));
             screen->lines()->item(0, 2)->setText(u"1"_s);
             QTest::mouseClick(screen->findChild<QPushButton *>(u"returnSubmit"_s), Qt::LeftButton);
             EXPECT_TRUE(pollUntil([&] { return snackBar().startsWith(u"Error"_s) || !screen->hasBill(); }));
             Outcome o{snackBar(), screen->hasBill() && screen->lines()->item(0, 2)->text() == u"1"_s};
             delete screen;
             return o;
         },
         u"Error: The database is damaged."_s},
        {"customer edit",
         [&] {
             Customer asha;
             asha.id = 1;
             asha.name = u"Asha"_s;
             asha.phone = u"98450 12345"_s;
             asha.createdAt = QDateTime::fromSecsSinceEpoch(0);
             QCoro::Task<bool> form = CustomerFormScreen::open(&forms, customerScreensDeps(container).customers, asha);
             processEvents();
             auto *name = forms.findChild<QLineEdit *>(u"customerName"_s);
             name->setText(u"Asha Rao"_s);
             forms.findChild<QPushButton *>(u"customerFormSave"_s)->click();
             EXPECT_TRUE(pollUntil([&] { return snackBar().startsWith(u"Failed"_s) || form.isReady(); }));
             Outcome o{snackBar(), !form.isReady() && name->text() == u"Asha Rao"_s};
             QTest::keyClick(name, Qt::Key_Escape);
             EXPECT_FALSE(await(std::move(form)));
             return o;
         },
         u"Failed to save: The database is damaged."_s},
        {"new category",
         [&] {
             ItemsScreen screen(itemsScreenDeps(container));
             screen.resize(1200, 700);
             screen.show();
             EXPECT_TRUE(pollUntil([&] { return screen.findChild<QTableView *>(u"productTable"_s)->isVisible(); }));
             QTest::mouseClick(screen.findChild<QPushButton *>(u"newCategoryButton"_s), Qt::LeftButton);
             QDialog *dialog = nullptr;
             EXPECT_TRUE(pollUntil(
                 [&] { return (dialog = screen.findChild<QDialog *>(u"categoryDialog"_s)) && dialog->isVisible(); }));
             return typeAndSave(dialog, u"categoryNameField"_s, u"Gifts"_s, u"categorySaveButton"_s);
         },
         u"The database is damaged."_s},
        {"new supplier",
         [&] {
             auto *screen = new PurchaseOrdersScreen(Live(container, purchaseOrderRepositoryProvider), &forms);
             screen->show();
             EXPECT_TRUE(pollUntil([&] { return screen->isLoaded(); }));
             screen->findChild<QPushButton *>(u"addSupplier"_s)->click();
             QDialog *dialog = nullptr;
             EXPECT_TRUE(pollUntil([&] { return (dialog = screen->findChild<QDialog *>(u"newSupplierDialog"_s)); }));
             const Outcome o = typeAndSave(dialog, u"supplierName"_s, u"Acme"_s, u"newSupplierOk"_s);
             delete screen;
             return o;
         },
         u"The database is damaged."_s},
        {"sale with a typed phone",
         [&] {
             auto bill = container.read(billingControllerProvider);
             EXPECT_TRUE(
                 bill->replaceCartContents({CartItem{customCartItem(1, -1, u"Gift wrap"_s, 15, 0), 1, false}}, 0));
             auto host = std::make_shared<NotedSaleHost>();
             SaleRequest request;
             request.paymentMethod = u"cash"_s;
             request.typedPhone = u"98450 12345"_s;
             const SaleOutcome outcome =
                 await(completeSale(saleServicesOf(container), SalePolicy::checkoutPage(), host, request));
             EXPECT_EQ(outcome, SaleOutcome::failed);
             return Outcome{host->said.join(u" / "_s), bill->state().items.size() == 1};
         },
         u"Checkout failed to save. The database is damaged."_s},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        AppMessenger::appMessenger()->hideCurrentSnackBar();
        const Outcome outcome = road.take();
        EXPECT_EQ(outcome.said.toStdString(), road.said.toStdString());
        if (road.aForm) {
            EXPECT_TRUE(outcome.stillOpen);
        }
        EXPECT_EQ(fileBytes(path), damaged);
    }
    ASSERT_TRUE(pollUntil([&] { return w.bootstrap->isHousekeepingDone(); }));
    await(container.read(appDatabaseProvider)->close());
    EXPECT_EQ(fileBytes(path), damaged);
}

// A restore that fails once it has closed the damaged file's database puts that same file back, and
// a database that opens it again knows nothing of the damage: it is checked again at once, before
// any job of its own, so the banner is back and a write that does not touch the damaged page is
// refused all the same.
TEST(AppBootstrap, AFailedRestoreKeepsTheDamagedFileGuarded)
{
    TestEnv env;
    BackfillUninstall uninstall;
    DbSeeder::setSampleImageBackfill([](AppDatabase &) -> QCoro::Task<> { co_return; });
    const QString path = databasePath(env);
    leaveSeededShop(env);
    const QString backup = env.plugins().temporaryDir + u"/sound.sqlite"_s;
    QDir().mkpath(env.plugins().temporaryDir);
    ASSERT_TRUE(QFile::copy(path, backup));
    ASSERT_TRUE(damageTablePage(path, u"customers"_s, DamagedPart::pageHeader));
    const QByteArray damaged = fileBytes(path);

    BootstrapWindow w(env);
    ASSERT_TRUE(w.settle());
    ASSERT_TRUE(w.bootstrap->isReady()) << w.bootstrap->initError().toStdString();
    ASSERT_TRUE(pollUntil([&] { return w.bootstrap->isHousekeepingDone(); }));
    const QString banner = w.bootstrap->bannerText();
    ASSERT_TRUE(banner.startsWith(u"The shop's database is damaged: "_s)) << banner.toStdString();

    // The first swap step, setting the live file aside, fails: the file stays where it was.
    DatabaseRestore restore(databaseRestoreDeps(env.container()));
    DatabaseReplacement::failAtStepForTests(0);
    std::string failure;
    try {
        await(restore.replaceDatabase(backup));
    } catch (const std::exception &e) {
        failure = e.what();
    }
    DatabaseReplacement::failAtStepForTests(-1);
    EXPECT_EQ(failure, "Exception: Injected failure at step 0");
    EXPECT_EQ(fileBytes(path), damaged);
    EXPECT_TRUE(pollUntil([&] { return w.bootstrap->bannerText() == banner; }));

    auto insert = [](Connection &c) { return c.categories().insert(CategoriesCompanion::insert(u"Gifts"_s)); };
    std::optional<DatabaseFailure::Cause> refused;
    try {
        await(env.container().read(appDatabaseProvider)->run(std::move(insert)));
    } catch (const std::exception &e) {
        refused = DatabaseFailure::causeOf(e);
    }
    EXPECT_EQ(refused, DatabaseFailure::Cause::damaged);
    EXPECT_EQ(w.bootstrap->bannerText(), banner);
    await(env.container().read(appDatabaseProvider)->close());
    EXPECT_EQ(fileBytes(path), damaged);
}

TEST(AppBootstrap, EmptyDatabaseWhereBillsWereIssuedStopsWithTheWayOn)
{
    struct Case
    {
        const char *name;
        bool fileThere;
        std::optional<qint64> counter;
        bool refused;
    };
    const Case cases[] = {
        {"zero bytes, 57 bills issued", true, 57, true},
        {"no file, 57 bills issued", false, 57, true},
        {"zero bytes, no bill issued", true, 0, false},
        {"zero bytes, a new installation", true, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        const QString path = databasePath(env);
        if (c.fileThere) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        if (c.counter)
            env.plugins().preferences.insert(BillNumberKeys::counter, *c.counter);
        BootstrapWindow w(env);
        ASSERT_TRUE(w.settle());
        EXPECT_EQ(w.bootstrap->isReady(), !c.refused);
        if (!c.refused)
            continue;
        auto *message = w.bootstrap->findChild<QLabel *>(u"startupErrorMessage"_s);
        ASSERT_NE(message, nullptr);
        const QString text = message->text();
        EXPECT_TRUE(text.contains(u"The shop's database is missing or empty: "_s + path)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"restore a backup"_s));
        EXPECT_TRUE(text.contains(u"move preferences.json aside"_s));
        // The closing advice is for this computer: folder, rights, space, backup.
        for (const QString &advice : {u"1. Folder:"_s, u"2. Permissions:"_s, u"3. Disk space:"_s, u"4. Backup:"_s})
            EXPECT_TRUE(text.contains(advice)) << advice.toStdString();
        EXPECT_FALSE(text.contains(u"Windows"_s));
        // Nothing was seeded over it.
        EXPECT_EQ(QFileInfo::exists(path), c.fileThere);
        EXPECT_EQ(QFileInfo(path).size(), 0);
    }
}

TEST(SplashScreen, FallsBackToTheDrawnIcon)
{
    SplashScreen normal;
    EXPECT_FALSE(normal.icon()->usesFallback());
    SplashScreen::setIconPathForTests(u"/no/such/icon.svg"_s);
    SplashScreen missing;
    EXPECT_TRUE(missing.icon()->usesFallback());
    SplashScreen::setIconPathForTests(QString());
    // The pulse stays between 0.7 and 1.0.
    normal.show();
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        EXPECT_GE(normal.icon()->pulse(), 0.7 - 1e-9);
        EXPECT_LE(normal.icon()->pulse(), 1.0 + 1e-9);
    }
    // Both icons reach the screen: the image one once its picture has been drawn off the UI thread.
    missing.show();
    for (SplashScreen *splash : {&normal, &missing}) {
        SplashIcon *icon = splash->icon();
        ASSERT_TRUE(pollUntil([&] { return !icon->picture().isNull(); }));
        // Inside the icon's rounded box, clear of the glyph at its centre (white in both icons).
        const QImage shown = icon->grab().toImage();
        const QColor inside = shown.pixelColor(26, 26);
        EXPECT_GT(inside.alpha(), 128);
        EXPECT_GT(inside.blue(), inside.red() + 60); // the accent blue, not a blank
    }
}

TEST(PosApp, ThemeAndLanguageFollowTheirHolders)
{
    TestEnv env;
    env.plugins().preferences.insert(OnboardingKeys::welcomeTourCompleted, true);
    env.plugins().preferences.insert(u"app_language"_s, u"ta"_s);
    await(env.container().read(themeModeProvider)->whenLoaded());
    QWidget window;
    window.resize(1000, 700);
    auto *layout = new QVBoxLayout(&window);
    auto *app = new PosApp(env.container());
    layout->addWidget(app);
    window.show();
    processEvents();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xFFF6F6F8));

    await(env.container().read(appLanguageProvider)->whenLoaded());
    processEvents();
    EXPECT_EQ(QLocale().language(), QLocale::Tamil);
    await(env.container().read(appLanguageProvider)->setLanguage(AppLanguage::id));
    EXPECT_EQ(QLocale().language(), QLocale::Indonesian);
    EXPECT_EQ(app->locale().language(), QLocale::Indonesian);

    env.container().read(themeModeProvider)->toggleTheme();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xFF121320));
    // The old look fades out over the new one, then goes.
    EXPECT_NE(app->findChild<QLabel *>(u"themeTransition"_s), nullptr);
    ASSERT_TRUE(pollUntil([&] { return app->findChild<QLabel *>(u"themeTransition"_s) == nullptr; }));

    await(env.container().read(appLanguageProvider)->setLanguage(AppLanguage::en));
    env.container().read(themeModeProvider)->toggleTheme();
    processEvents();
}

// A copy that failed after its share dialog closed, as the host tells it, is said in the main window
// in red, as the dialog would have said it.
TEST(PosApp, ACopyThatFailedAfterItsShareDialogClosedIsSaid)
{
    TestEnv env;
    env.plugins().preferences.insert(OnboardingKeys::welcomeTourCompleted, true);
    await(env.container().read(themeModeProvider)->whenLoaded());
    QWidget window;
    window.resize(1200, 700);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *app = new PosApp(env.container());
    layout->addWidget(app);
    window.show();
    processEvents();

    const MethodChannel events(kShareEventsChannel, &env.messenger());
    const QVariant args = QVariantMap{{u"target"_s, u"/media/usb/Sales.pdf"_s}};
    await(events.invokeMethod(u"copyFailed"_s, args));
    const QString said = u"Could not save a copy to /media/usb/Sales.pdf"_s;
    ASSERT_TRUE(pollUntil([&] { return app->messenger()->currentMessage() == said; }));
    QFrame *bar = app->messenger()->currentSnackBar();
    ASSERT_TRUE(bar && bar->isVisible());
    // Its top padding, clear of the text.
    const QPoint padding(bar->mapTo(&window, QPoint(bar->width() / 2, 4)));
    const QImage seen = window.grab().toImage();
    EXPECT_EQ(seen.pixelColor(padding * seen.devicePixelRatio()).name(), MessageColors::errorText.name());
}

TEST(AppMain, StartsWithoutFirebaseAndPreparesTheWindow)
{
    AppAnalytics::resetForTests();
    BackfillUninstall uninstall;
    TestEnv env;
    env.plugins().preferences.insert(OnboardingKeys::welcomeTourCompleted, true);
    env.plugins().window.maximized = true;
    env.plugins().window.minimized = true;
    env.plugins().window.fullScreen = true;
    LogCapture log;
    QWidget content;
    startInto(content, env);
    EXPECT_EQ(log.count(u"[Firebase] Init skipped"_s), 1);
    auto *bootstrap = content.findChild<AppBootstrap *>();
    ASSERT_NE(bootstrap, nullptr);
    ASSERT_TRUE(pollUntil([&] { return bootstrap->isReady(); }));
    ASSERT_TRUE(pollUntil([&] { return env.plugins().window.focused; }));

    const FakeWindowState &win = env.plugins().window;
    EXPECT_FALSE(win.maximized);
    EXPECT_FALSE(win.minimized);
    EXPECT_FALSE(win.fullScreen);
    EXPECT_EQ(win.size, QSizeF(1200, 700));
    EXPECT_EQ(win.minimumSize, QSizeF(900, 600));
    EXPECT_EQ(win.centerCount, 1);
    EXPECT_EQ(win.backgroundColor, qint64(0xFF0E1120));
    EXPECT_EQ(win.title, u"Zembira"_s);
    EXPECT_EQ(win.titleBarStyle, u"normal"_s);
    EXPECT_TRUE(win.visible);
    // A close asks the application first from before the window shows.
    EXPECT_TRUE(win.preventClose);
    // In this order: ready, style, leave the old state, size, centre, minimum, colour, task bar, title,
    // close prevented, show, focus.
    QStringList methods;
    for (const auto &c : env.plugins().callsOn(Channels::windowManager))
        methods << c.method;
    const QStringList expected = {u"ensureInitialized"_s,
                                  u"waitUntilReadyToShow"_s,
                                  u"setTitleBarStyle"_s,
                                  u"isFullScreen"_s,
                                  u"setFullScreen"_s,
                                  u"isMaximized"_s,
                                  u"unmaximize"_s,
                                  u"isMinimized"_s,
                                  u"restore"_s,
                                  u"setSize"_s,
                                  u"center"_s,
                                  u"setMinimumSize"_s,
                                  u"setBackgroundColor"_s,
                                  u"setSkipTaskbar"_s,
                                  u"setTitle"_s,
                                  u"setPreventClose"_s,
                                  u"show"_s,
                                  u"focus"_s};
    EXPECT_EQ(methods, expected);
    EXPECT_TRUE(env.plugins().analyticsEvents.empty());
}

// The window's first picture is the application's first view: an empty frame painted before it
// would keep the display server busy while that view is being made.
TEST(AppMain, TheWindowIsFirstPaintedWithAView)
{
    AppAnalytics::resetForTests();
    BackfillUninstall uninstall;
    TestEnv env;
    env.plugins().preferences.insert(OnboardingKeys::welcomeTourCompleted, true);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    layout->addWidget(content);
    window.resize(1200, 700);
    PaintWatch watch(window, [content] {
        const auto *bootstrap = content->findChild<AppBootstrap *>();
        return bootstrap && bootstrap->currentView();
    });
    // The window shown before the application starts, which is the earliest it can show (the
    // window preparation shows it before the first view is made).
    window.show();
    await(AppMain::run(content, &env.messenger()));
    auto *bootstrap = content->findChild<AppBootstrap *>();
    ASSERT_NE(bootstrap, nullptr);
    ASSERT_TRUE(pollUntil([&] { return bootstrap->isReady(); }));
    ASSERT_TRUE(pollUntil([&] { return watch.paints > 0; }));
    EXPECT_EQ(watch.paintsWithoutAView, 0);
}

// The host leaves the window hidden for the window preparation to show: a step that fails on the
// way is logged, and the window is shown and focused all the same.
TEST(AppMain, AFailedWindowPreparationStillShowsTheWindow)
{
    AppAnalytics::resetForTests();
    BackfillUninstall uninstall;
    TestEnv env;
    env.plugins().preferences.insert(OnboardingKeys::welcomeTourCompleted, true);
    env.plugins().answer(Channels::windowManager, u"setMinimumSize"_s, [](const QVariant &) -> QVariant {
        throw PlatformException(u"error"_s, u"no minimum here"_s);
    });
    LogCapture log;
    QWidget content;
    startInto(content, env);
    auto *bootstrap = content.findChild<AppBootstrap *>();
    ASSERT_NE(bootstrap, nullptr);
    ASSERT_TRUE(pollUntil([&] { return bootstrap->isReady() && env.plugins().window.focused; }));
    EXPECT_TRUE(env.plugins().window.visible);
    EXPECT_EQ(log.count(u"Window preparation failed"_s), 1);
}

// The window shows before the application makes its views: a window shown over views already made
// styles and lays out every one of them before it reaches the screen, and its first frame waits
// for that, where a window shown first is on the screen while they are being made.
TEST(AppMain, TheWindowShowsBeforeTheApplicationMakesItsViews)
{
    AppAnalytics::resetForTests();
    BackfillUninstall uninstall;
    TestEnv env;
    env.plugins().preferences.insert(OnboardingKeys::welcomeTourCompleted, true);
    QWidget content;
    std::optional<bool> viewsMadeAtShow;
    env.plugins().answer(Channels::windowManager, u"show"_s, [&content, &viewsMadeAtShow](const QVariant &) {
        viewsMadeAtShow = content.findChild<PosApp *>() != nullptr;
        return QVariant();
    });
    startInto(content, env);
    auto *bootstrap = content.findChild<AppBootstrap *>();
    ASSERT_NE(bootstrap, nullptr);
    ASSERT_TRUE(pollUntil([&] { return bootstrap->isReady(); }));
    ASSERT_TRUE(viewsMadeAtShow);
    EXPECT_FALSE(*viewsMadeAtShow);
    EXPECT_NE(content.findChild<PosApp *>(), nullptr);
}

TEST(AppMain, WindowControlFailureShowsTheErrorScreen)
{
    TestEnv env;
    env.plugins().answer(Channels::windowManager, u"ensureInitialized"_s, [](const QVariant &) -> QVariant {
        throw PlatformException(u"unavailable"_s, u"no window server"_s);
    });
    LogCapture log;
    QWidget content;
    content.resize(1200, 700);
    PaintWatch watch(content, [&content] { return content.findChild<StartupErrorScreen *>() != nullptr; });
    content.show();
    await(AppMain::run(&content, &env.messenger()));
    EXPECT_EQ(log.count(u"Fatal startup crash"_s), 1);
    // The error screen is the window's first picture.
    ASSERT_TRUE(pollUntil([&] { return watch.paints > 0; }));
    EXPECT_EQ(watch.paintsWithoutAView, 0);
    processEvents();
    EXPECT_NE(content.findChild<StartupErrorScreen *>(), nullptr);
    EXPECT_EQ(content.findChild<AppBootstrap *>(), nullptr);
    auto *message = content.findChild<QLabel *>(u"startupErrorMessage"_s);
    EXPECT_TRUE(message->text().contains(u"no window server"_s));
}

#include "app_test.moc"
