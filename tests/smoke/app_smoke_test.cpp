#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/appbootstrap.h"
#include "app/appmain.h"
#include "app/posapp.h"
#include "app/routes.h"
#include "app/shell/navrail.h"
#include "clippedtexts.h"
#include "core/router/approuter.h"
#include "core/state/shopprofile.h"
#include "core/widgets/progressspinner.h"
#include "features/billing/domain/billingcontroller.h"
#include "envvarguard.h"
#include "features/reports/presentation/reportsscreen.h"
#include "features/settings/presentation/settingsscreen.h"
#include "features/settings/presentation/shopprofilescreen.h"
#include "host/firebase/firebaseapp.h"
#include "host/hostapplication.h"
#include "host/mainwindow.h"
#include "host/plugins/preferences/preferencestore.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every warning, critical and fatal message Qt prints while it lives: layout conflicts, connects to
// missing signals, painter misuse, parent/thread mistakes and missing resources all arrive here.
class QtWarnings
{
public:
    QtWarnings()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&QtWarnings::handle);
    }
    ~QtWarnings() { qInstallMessageHandler(s_previous); }
    QStringList lines() const
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    // What the offscreen platform and this machine's fonts say about themselves, not about our code.
    static bool isEnvironmentNoise(const QString &message)
    {
        return message.startsWith(u"This plugin does not support"_s) || message.contains(u"OpenType support missing"_s);
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !isEnvironmentNoise(message)) {
            QMutexLocker lock(&s_mutex);
            s_lines << message;
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

bool pollUntil(const std::function<bool()> &condition, std::chrono::milliseconds bound = std::chrono::seconds(30))
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > bound.count())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Lets the page's loads from the database and the preference channel come back and paint.
void settle()
{
    QTest::qWait(400);
}

// Whether the window shows a spinner: a page, card or list still waiting for its read.
bool stillLoading(QWidget &window)
{
    const QList<ProgressSpinner *> spinners = window.findChildren<ProgressSpinner *>();
    return std::any_of(spinners.begin(), spinners.end(), [](const ProgressSpinner *s) { return s->isVisible(); });
}

// A data folder of its own for the application started while it lives (named in ZEMBIRA_DATA_DIR).
struct FreshDataFolder : QTemporaryDir
{
    EnvVarGuard named{"ZEMBIRA_DATA_DIR", path().toUtf8()};
};

// The application as the executable starts it, in the data folder the test chose.
class RunningApp
{
public:
    RunningApp()
    {
        FirebaseApp::resetForTests();
        m_host->launch();
        ready = pollUntil([this] {
            auto *bootstrap = m_host->mainWindow().findChild<AppBootstrap *>();
            return bootstrap && bootstrap->isReady() && m_host->mainWindow().findChild<PosApp *>();
        });
        if (ready)
            router = m_host->mainWindow().findChild<PosApp *>()->router();
        ready = ready && router;
    }
    ~RunningApp()
    {
        if (m_host)
            settle();
        FirebaseApp::resetForTests();
    }

    QWidget &window() { return m_host->mainWindow(); }
    // Tears the application down as main() does once its event loop has ended, without a further
    // turn of the loop.
    void quitNow() { m_host.reset(); }

    // A fresh installation starts the welcome tour over the dashboard; it is skipped from the
    // keyboard. Answers whether it was showing.
    bool skipTour()
    {
        auto overlayShown = [this] {
            auto *overlay = window().findChild<QWidget *>(u"spotlightTourOverlay"_s);
            return overlay && overlay->isVisible();
        };
        if (!pollUntil(overlayShown, std::chrono::seconds(3)))
            return false;
        auto *skip = window().findChild<QAbstractButton *>(u"tourSkip"_s);
        skip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(skip, Qt::Key_Space);
        return pollUntil([&] { return !overlayShown(); }, std::chrono::seconds(3));
    }

    // Goes to the location and waits until the router shows it.
    bool go(const QString &location)
    {
        router->go(location);
        const bool arrived = pollUntil([&] { return router->location() == location; }, std::chrono::seconds(5));
        settle();
        return arrived;
    }

    template <class T> T *find(const QString &name) { return window().findChild<T *>(name); }

    bool ready = false;
    AppRouter *router = nullptr;

private:
    std::optional<HostApplication> m_host{std::in_place};
};

// Draws the window and answers whether the page drew itself: something besides one colour, and its
// own background in the corner rather than the window's colour showing through.
bool paintsSomething(QWidget &window)
{
    const QImage image = window.grab().toImage();
    if (image.isNull())
        return false;
    if (QColor(image.pixel(image.width() - 20, image.height() - 20)) == QColor::fromRgba(AppMain::backgroundColor))
        return false;
    const QRgb first = image.pixel(image.width() / 2, image.height() / 2);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// Presses Tab from the window's focused widget until the named one has the focus; the walk fails
// when it takes longer than going round the window. (The window's own focus widget is followed, as
// the offscreen platform may leave no window active.)
bool tabTo(QWidget &window, const QString &objectName, int bound = 300)
{
    for (int i = 0; i < bound; ++i) {
        QWidget *focus = window.focusWidget();
        if (!focus)
            return false;
        if (focus->objectName() == objectName)
            return true;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return false;
}

QJsonObject storedValues(const QString &dataDir)
{
    QFile file(dataDir + u"/preferences.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(u"values"_s).toObject();
}

QJsonValue storedValue(const QString &dataDir, const QString &key)
{
    return storedValues(dataDir).value(key).toObject().value(u"value"_s);
}

// A line for the open bill that needs no catalogue row.
Item looseTea()
{
    Item tea;
    tea.id = -1;
    tea.name = u"Tea"_s;
    tea.price = 20;
    return tea;
}

} // namespace

TEST(AppSmoke, EveryRouteAndSettingsTabPaintsWithoutQtWarnings)
{
    FreshDataFolder data;
    ASSERT_TRUE(data.isValid());
    const QString shots = qEnvironmentVariable("ZEMBIRA_SMOKE_SHOTS");
    QtWarnings warnings;
    RunningApp app;
    ASSERT_TRUE(app.ready) << "the application did not reach its first page";
    QStringList report;
    qsizetype seen = 0;
    auto check = [&](const QString &label) {
        EXPECT_TRUE(paintsSomething(app.window())) << label.toStdString();
        if (!shots.isEmpty())
            app.window().grab().save(shots + u"/"_s + QString(label).replace(u'/', u'_').replace(u'?', u'_') +
                                     u".png"_s);
        const QStringList lines = warnings.lines();
        for (; seen < lines.size(); ++seen)
            report << label + u": "_s + lines.at(seen);
    };
    EXPECT_TRUE(app.skipTour());
    check(u"start"_s);

    QStringList locations;
    for (const RouteDefinition &route : appRoutes())
        locations << route.path;
    locations << u"/settings?category=backup"_s << u"/cloud-sync"_s;

    for (const QString &location : locations) {
        app.router->go(location);
        const QString expected = location == u"/cloud-sync" ? u"/settings?category=backup"_s : location;
        EXPECT_TRUE(pollUntil([&] { return app.router->location() == expected && app.router->currentPage(); }))
            << location.toStdString() << " shows " << app.router->location().toStdString();
        settle();
        check(location);
        if (location == u"/settings") {
            auto *screen = app.find<SettingsScreen>(u"settingsScreen"_s);
            ASSERT_NE(screen, nullptr);
            for (int tab = 0; tab < SettingsScreen::tabCount; ++tab) {
                screen->selectTab(tab);
                settle();
                check(u"/settings-tab-%1"_s.arg(tab));
            }
        }
    }
    EXPECT_TRUE(report.isEmpty()) << report.join(u'\n').toStdString();
}

// Quitting tears the application down after the host's messenger would otherwise be gone: every
// holder of a channel (the Bluetooth central among them) must let go of it first. The sanitized
// build reports a late one as a use after free.
TEST(AppSmoke, QuitsCleanlyAfterEveryScreenWasOpened)
{
    FreshDataFolder data;
    ASSERT_TRUE(data.isValid());
    RunningApp app;
    ASSERT_TRUE(app.ready);
    app.skipTour();
    for (const RouteDefinition &route : appRoutes()) {
        ASSERT_TRUE(app.go(route.path)) << route.path.toStdString();
        if (route.path == u"/printer-settings") {
            auto *tabs = app.find<QTabBar>(u"printerConnectTabs"_s);
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(1);
            settle();
        }
    }
    auto *quit = app.window().findChild<QAction *>(u"quitAction"_s);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // With a line on the open bill the host holds the quit while the application asks; Cancel keeps
    // the window and the bill.
    auto bill = AppMain::container()->read(billingControllerProvider);
    ASSERT_TRUE(bill->addItem(looseTea()));
    quit->trigger();
    QDialog *question = nullptr;
    ASSERT_TRUE(pollUntil([&] { return (question = app.find<QDialog>(u"quitDialog"_s)) && question->isVisible(); }));
    EXPECT_TRUE(
        question->findChild<QLabel *>(u"quitDialogText"_s)->text().startsWith(u"Quit Zembira? The open bill ("_s));
    question->findChild<QPushButton *>(u"quitDialogCancel"_s)->click();
    settle();
    EXPECT_TRUE(app.window().isVisible());
    EXPECT_EQ(bill->state().items.size(), 1);

    // Nothing left to lose: the quit closes the window without a question.
    ASSERT_TRUE(bill->clearCart());
    quit->trigger();
    EXPECT_TRUE(pollUntil([&] { return !app.window().isVisible(); }, std::chrono::seconds(10)));
}

// Edits on the Shop Profile page are never dropped without a word: Back and Esc ask to save them,
// and a quit, by Ctrl+Q or by closing the window, names them in its question. Cancel keeps the page
// with the edit.
TEST(AppSmoke, UnsavedShopProfileEditsAreAskedAboutOnEveryWayOut)
{
    FreshDataFolder data;
    ASSERT_TRUE(data.isValid());
    RunningApp app;
    ASSERT_TRUE(app.ready);
    app.skipTour();
    ASSERT_TRUE(app.go(u"/settings"_s));
    app.router->push(u"/shop-profile"_s);
    auto *page = qobject_cast<ShopProfileScreen *>(app.router->currentPage());
    ASSERT_NE(page, nullptr);
    auto *name = page->findChild<QLineEdit *>(u"shopNameField"_s);
    ASSERT_TRUE(pollUntil([&] { return name->isEnabled(); }));
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, u"Tea Stall"_s);

    const QString saveQuestion = u"Save the changes to the shop profile?"_s;
    const QString quitQuestion = u"Quit Zembira? The unsaved changes to the shop profile will be lost."_s;
    struct Road
    {
        const char *name;
        std::function<void()> take;
        QString dialog; // its text and Cancel are named after it
        QString question;
    };
    const std::vector<Road> roads = {
        {"Back", [&] { QTest::mouseClick(page->findChild<QPushButton *>(u"pageBack"_s), Qt::LeftButton); },
         u"saveChangesDialog"_s, saveQuestion},
        {"Esc", [&] { QTest::keyClick(name, Qt::Key_Escape); }, u"saveChangesDialog"_s, saveQuestion},
        {"Ctrl+Q", [&] { QTest::keyClick(name, Qt::Key_Q, Qt::ControlModifier); }, u"quitDialog"_s, quitQuestion},
        {"window close", [&] { app.window().windowHandle()->close(); }, u"quitDialog"_s, quitQuestion},
    };
    const auto shown = [&](const QString &dialog) -> QDialog * {
        auto *d = app.find<QDialog>(dialog);
        return d && d->isVisible() ? d : nullptr;
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        // The keys are the active window's; a question answered before took the activation.
        app.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app.window()));
        name->setFocus();
        road.take();
        QDialog *question = nullptr;
        ASSERT_TRUE(pollUntil([&] { return (question = shown(road.dialog)) != nullptr; }, std::chrono::seconds(5)));
        EXPECT_EQ(question->findChild<QLabel *>(road.dialog + u"Text"_s)->text(), road.question);
        question->findChild<QPushButton *>(road.dialog + u"Cancel"_s)->click();
        // The question is deleted once its asker has taken the answer.
        ASSERT_TRUE(pollUntil([&] { return app.find<QDialog>(road.dialog) == nullptr; }));
        EXPECT_TRUE(app.window().isVisible());
        EXPECT_EQ(app.router->currentPage(), page);
        EXPECT_EQ(name->text(), u"Tea Stall"_s);
    }
    EXPECT_NE(storedValue(data.path(), ShopProfileKeys::shopName).toString(), u"Tea Stall"_s);
}

// A quit can end the event loop in the very turn a sale returns, before the bill number the sale
// sent to the preference store has been delivered: the number still reaches the store's file.
TEST(AppSmoke, TheBillNumberOfASaleRightBeforeAQuitIsWritten)
{
    FreshDataFolder data;
    ASSERT_TRUE(data.isValid());
    RunningApp app;
    ASSERT_TRUE(app.ready);
    auto bill = AppMain::container()->read(billingControllerProvider);
    ASSERT_TRUE(bill->addItem(looseTea()));
    QEventLoop loop;
    std::optional<BillWithItems> sold;
    auto sell = [&]() -> QCoro::Task<> {
        try {
            QCoro::Task<std::optional<BillWithItems>> sale = bill->checkoutAndPrint(u"Cash"_s);
            sold = co_await std::move(sale);
        } catch (const std::exception &) {
        }
        loop.quit(); // the loop ends with this turn
    };
    QCoro::Task<> selling = sell();
    loop.exec();
    ASSERT_TRUE(sold);
    ASSERT_EQ(sold->bill.billNumber, 1);
    bill.reset();
    app.quitNow();
    const PreferenceStore file(data.path() + u"/preferences.json"_s);
    EXPECT_EQ(file.values().value(u"bill_number_counter"_s), qint64(1))
        << QJsonDocument(storedValues(data.path())).toJson().toStdString();
}

TEST(AppSmoke, SettingsChangedFromTheKeyboardAreStoredAndShownAfterARestart)
{
    FreshDataFolder data;
    ASSERT_TRUE(data.isValid());
    QString chosenCurrency;
    {
        RunningApp app;
        ASSERT_TRUE(app.ready);
        ASSERT_TRUE(app.skipTour());
        ASSERT_TRUE(app.go(u"/settings"_s));
        auto *screen = app.find<SettingsScreen>(u"settingsScreen"_s);
        ASSERT_NE(screen, nullptr);

        // The rail's tabs are one exclusive group, so in an active window the rail is one stop of
        // the Tab order: the arrow keys move along it and Space opens the tab.
        auto *firstTab = app.find<QAbstractButton>(u"settingsTab_0"_s);
        ASSERT_NE(firstTab, nullptr);
        firstTab->setFocus(Qt::TabFocusReason);
        for (int tab = 0; tab < SettingsScreen::tabCount; ++tab) {
            const QString name = u"settingsTab_%1"_s.arg(tab);
            if (tab > 0)
                QTest::keyClick(app.window().focusWidget(), Qt::Key_Down);
            ASSERT_EQ(app.window().focusWidget()->objectName(), name);
            QTest::keyClick(app.window().focusWidget(), Qt::Key_Space);
            settle();
            EXPECT_EQ(screen->selectedTab(), tab);
        }

        // General: the next currency with the arrow key, tables on with Space.
        firstTab->setFocus(Qt::TabFocusReason);
        QTest::keyClick(firstTab, Qt::Key_Space);
        settle();
        ASSERT_EQ(screen->selectedTab(), int(SettingsScreen::general));
        ASSERT_TRUE(tabTo(app.window(), u"currencyDropdown"_s));
        auto *currency = app.find<QComboBox>(u"currencyDropdown"_s);
        const int next = (currency->currentIndex() + 1) % currency->count();
        chosenCurrency = currency->itemData(next).toString();
        QTest::keyClick(currency, next == 0 ? Qt::Key_Home : Qt::Key_Down);
        ASSERT_TRUE(tabTo(app.window(), u"tableManagementSwitch"_s));
        QTest::keyClick(app.window().focusWidget(), Qt::Key_Space);

        // Preferences: kitchen tickets on with Space.
        firstTab->setFocus(Qt::TabFocusReason);
        QTest::keyClick(firstTab, Qt::Key_Down);
        ASSERT_EQ(app.window().focusWidget()->objectName(), u"settingsTab_1"_s);
        QTest::keyClick(app.window().focusWidget(), Qt::Key_Space);
        settle();
        ASSERT_TRUE(tabTo(app.window(), u"kotEnabledSwitch"_s));
        QTest::keyClick(app.window().focusWidget(), Qt::Key_Space);

        EXPECT_TRUE(pollUntil([&] {
            return storedValue(data.path(), u"selected_currency"_s).toString() == chosenCurrency &&
                   storedValue(data.path(), u"table_management_enabled"_s).toBool() &&
                   storedValue(data.path(), u"kot_enabled"_s).toBool();
        })) << QJsonDocument(storedValues(data.path())).toJson().toStdString();
    }

    RunningApp again;
    ASSERT_TRUE(again.ready);
    ASSERT_TRUE(again.go(u"/settings"_s));
    EXPECT_EQ(again.find<QComboBox>(u"currencyDropdown"_s)->currentData().toString(), chosenCurrency);
    EXPECT_TRUE(again.find<QCheckBox>(u"tableManagementSwitch"_s)->isChecked());
    again.find<SettingsScreen>(u"settingsScreen"_s)->selectTab(SettingsScreen::preferences);
    settle();
    EXPECT_TRUE(again.find<QCheckBox>(u"kotEnabledSwitch"_s)->isChecked());
}

TEST(AppSmoke, RegisterReportsDashboardCatalogueAndCustomersShowWholeTextsInTheFirstWindowSize)
{
    FreshDataFolder data;
    ASSERT_TRUE(data.isValid());
    RunningApp app;
    ASSERT_TRUE(app.ready);
    app.skipTour();
    ASSERT_EQ(app.window().size(), QSize(AppMain::windowWidth, AppMain::windowHeight));
    QStringList clipped;
    auto look = [&](const QString &label) {
        // A page's cards land over several turns after it opens, each moving what stands under it:
        // its texts are judged once it no longer shows that it is loading and its layout followed.
        EXPECT_TRUE(pollUntil([&] { return !stillLoading(app.window()); })) << label.toStdString();
        settle();
        for (const QString &line : clippedTexts(app.window()))
            clipped << label + u": "_s + line;
    };
    for (const bool dark : {false, true}) {
        if (dark) {
            QTest::keyClick(app.find<QAbstractButton>(u"themeToggle"_s), Qt::Key_Space);
            settle();
        }
        const QString theme = dark ? u"dark "_s : u"light "_s;
        for (const QString &location : {u"/billing"_s, u"/reports"_s, u"/dashboard"_s, u"/items"_s, u"/customers"_s}) {
            ASSERT_TRUE(app.go(location));
            look(theme + location);
            if (location != u"/billing")
                continue;
            // Every layout of the register, the scanner's with its sidebar included.
            for (const QString &mode : {u"modeQuick"_s, u"modeScan"_s, u"modeGrid"_s}) {
                QTest::mouseClick(app.find<QAbstractButton>(mode), Qt::LeftButton);
                settle();
                look(theme + location + u" "_s + mode);
            }
        }
    }
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
}

// The reports header's date button shows the selected range whole from the first open of the page,
// at the window sizes a shop uses, with the rail open and closed, in both looks; so does every other
// text of the header. With ZEMBIRA_SMOKE_SHOTS set, each size and look is saved there (rail open).
TEST(AppSmoke, TheReportsHeaderShowsTheWholeRangeAtEveryWindowSize)
{
    FreshDataFolder data;
    ASSERT_TRUE(data.isValid());
    const QString shots = qEnvironmentVariable("ZEMBIRA_SMOKE_SHOTS");
    RunningApp app;
    ASSERT_TRUE(app.ready);
    app.skipTour();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QStringList faults;
    // The header of the page on show, once it shows (a few turns after the page opens, laid out
    // before it shows); the page taken down before it may still be on its way out, hidden.
    ReportsScreen *screen = nullptr;
    auto shownHeader = [&]() -> QWidget * {
        QWidget *header = nullptr;
        pollUntil([&] {
            for (ReportsScreen *page : app.window().findChildren<ReportsScreen *>())
                if (auto *h = page->findChild<QWidget *>(u"reportsHeader"_s); h && h->isVisible()) {
                    screen = page;
                    header = h;
                }
            return header != nullptr;
        });
        // Laid out as the next paint shows it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return header;
    };
    auto look = [&](const QString &label) {
        QWidget *header = shownHeader();
        auto *button = header ? header->findChild<QPushButton *>(u"reportsDateButton"_s) : nullptr;
        if (!button) {
            faults << label + u": no reports header"_s;
            return;
        }
        const QString range = english.toString(screen->dateRange().start, u"MMM d"_s) + u" – "_s +
                              english.toString(screen->dateRange().end, u"MMM d, yyyy"_s);
        if (button->text() != range)
            faults << label + u": the date button reads \""_s + button->text() + u"\", not \""_s + range + u'"';
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int wanted = QFontMetrics(button->font()).horizontalAdvance(button->text());
        if (contents.width() < wanted || button->visibleRegion().boundingRect() != button->rect())
            faults << label +
                          u": the date button's text needs %1, its contents are %2 wide, %3 of %4 shown"_s.arg(wanted)
                              .arg(contents.width())
                              .arg(button->visibleRegion().boundingRect().width())
                              .arg(button->width());
        for (const QString &line : clippedTexts(*header))
            faults << label + u": "_s + line;
    };
    for (const bool dark : {false, true}) {
        if (dark) {
            QTest::keyClick(app.find<QAbstractButton>(u"themeToggle"_s), Qt::Key_Space);
            settle();
        }
        for (const QSize size : {QSize(1200, 700), QSize(1024, 700), QSize(900, 600)}) {
            app.window().resize(size);
            for (const bool railOpen : {true, false}) {
                auto *rail = app.find<NavRail>(u"navRail"_s);
                ASSERT_NE(rail, nullptr);
                if (rail->isExtended() != railOpen)
                    QTest::mouseClick(app.find<QAbstractButton>(u"railMenuButton"_s), Qt::LeftButton);
                // A page made afresh in this window: the first open.
                ASSERT_TRUE(app.go(u"/dashboard"_s));
                ASSERT_TRUE(app.go(u"/reports"_s));
                ASSERT_EQ(app.window().size(), size);
                ASSERT_EQ(rail->isExtended(), railOpen);
                const QString label = u"%1x%2 %3 rail %4"_s.arg(size.width())
                                          .arg(size.height())
                                          .arg(dark ? u"dark"_s : u"light"_s, railOpen ? u"open"_s : u"closed"_s);
                look(label + u" first open"_s);
                if (!shots.isEmpty() && railOpen)
                    app.window().grab().save(shots + u"/reports-header-%1x%2-%3.png"_s.arg(size.width())
                                                         .arg(size.height())
                                                         .arg(dark ? u"dark"_s : u"light"_s));
                // A range the user chose.
                QWidget *header = shownHeader();
                ASSERT_NE(header, nullptr) << label.toStdString();
                QTest::mouseClick(header->findChild<QPushButton *>(u"preset30Days"_s), Qt::LeftButton);
                settle();
                look(label + u" 30 days"_s);
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
