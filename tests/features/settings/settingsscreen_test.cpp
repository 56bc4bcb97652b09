/*
 * Drives a settings window through its router, widgets, keyboard and accessibility interface. It
 * covers which tab a location selects on first open and on later requests, the switch from rail to
 * chips and the hiding of the app tour at set widths, header and body order within a tab, the logs
 * report and logs dialog, wheel events over unfocused controls, and the return of focus after
 * leaving a page above the shell. The helpers find the logs dialog among the top-level widgets
 * (polling, because it appears after the click), send one wheel notch, and move focus with Tab
 * until a named widget holds it.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include "core/platform/channels.h"
#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appscrollbehavior.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/domain/diningtables.h"
#include "features/printing/domain/printerstatus.h"
#include "features/settings/presentation/generalsections.h"
#include "features/settings/presentation/logsdialog.h"
#include "features/settings/presentation/settingsscreen.h"
#include "fakefilepicker.h"
#include "settingswindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Opening with ReadWrite creates the file when it does not exist, so this both makes a log file
// and backdates it. A failed ASSERT here ends only this helper, not the calling test.
void setModified(const QString &path, const QDateTime &when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Returns null both while no visible top-level widget carries the dialog's object name and when
// that widget is not a QDialog.
QDialog *shownLogsDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"logsDialog" && w->isVisible())
            return qobject_cast<QDialog *>(w);
    return nullptr;
}

// The result of pollUntil is not checked; on timeout this returns null, and each caller asserts on
// that.
QDialog *logsDialog()
{
    pollUntil([] { return shownLogsDialog() != nullptr; });
    return shownLogsDialog();
}

// One notch of the mouse wheel downwards over the middle of the widget.
void wheelDown(QWidget *target)
{
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    // An angle delta of -120 is one standard wheel notch downwards; the pixel delta is left empty,
    // and the event is not marked as inverted.
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // sendEvent delivers the event at once, so callers can read values right after the call;
    // filters installed on the application still see the event first.
    QApplication::sendEvent(target, &e);
}

// Presses Tab from the window's focused widget until the one with that accessible name has the
// focus; fails when that takes longer than going round the window.
bool tabTo(QWidget &window, const QString &accessibleName)
{
    // 300 presses bound the search, so a name that no widget carries fails instead of cycling for
    // ever; a window with no focused widget fails at once.
    for (int i = 0; i < 300; ++i) {
        QWidget *focus = window.focusWidget();
        if (!focus)
            return false;
        if (focus->accessibleName() == accessibleName)
            return true;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return false;
}

} // namespace

// Each location opens a new window, so each is a first request: backup selects backupSync, while a
// hardware request still opens on general.
TEST(SettingsFrame, TabComesFromTheFirstRequestThenOnlyFromNewOnes)
{
    for (const auto &[location, tab] :
         std::vector<std::pair<QString, int>>{{u"/settings"_s, SettingsScreen::general},
                                              {u"/settings?category=backup"_s, SettingsScreen::backupSync},
                                              {u"/settings?category=hardware"_s, SettingsScreen::general}}) {
        SettingsWindow w(location);
        ASSERT_TRUE(w.screen());
        EXPECT_EQ(w.screen()->selectedTab(), tab) << location.toStdString();
    }

    SettingsWindow w;
    SettingsScreen *screen = w.screen();
    auto *scroll = w.visible<QScrollArea>(u"settingsContentScroll"_s);
    ASSERT_TRUE(scroll);
    // The page is scrolled to the bottom first, so the reset to the top on the later request can
    // be seen; the ASSERT shows that the page is taller than its viewport.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_GT(scroll->verticalScrollBar()->value(), 0);

    w.router->go(u"/settings?category=backup"_s);
    ASSERT_EQ(w.screen(), screen); // the open screen was told, not rebuilt
    EXPECT_EQ(screen->selectedTab(), SettingsScreen::backupSync);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(w.visible<QLabel>(u"settingsHeaderSubtitle"_s)->text(), u"Backup & Sync settings"_s);

    // The user moves on; repeating the request, or a request without a tab, leaves that choice.
    w.visible<QPushButton>(u"settingsTab_2"_s)->click();
    EXPECT_EQ(screen->selectedTab(), SettingsScreen::hardware);
    // Repeating the last request keeps the user's choice, and so does a request without a tab.
    // Backup asked for again after /settings differs from the previous request, so it selects the
    // tab again.
    w.router->go(u"/settings?category=backup"_s);
    EXPECT_EQ(screen->selectedTab(), SettingsScreen::hardware);
    w.router->go(u"/settings"_s);
    EXPECT_EQ(screen->selectedTab(), SettingsScreen::hardware);
    w.router->go(u"/settings?category=backup"_s);
    EXPECT_EQ(screen->selectedTab(), SettingsScreen::backupSync);
}

TEST(SettingsFrame, RailFromAThousandPixelsAndTheTourFromSevenTwenty)
{
    const struct
    {
        int width;
        bool rail;
        bool tour;
    } cases[] = {{999, false, true}, {1000, true, true}, {719, false, false}, {720, false, true}};
    SettingsWindow w;
    w.openTab(SettingsScreen::about);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        w.resize(c.width, 800);
        EXPECT_EQ(w.screen()->isWide(), c.rail);
        // isVisibleTo the window counts a widget hidden through any parent as not shown.
        EXPECT_EQ(w.screen()->findChild<QWidget *>(u"settingsRail"_s)->isVisibleTo(w.window.get()), c.rail);
        EXPECT_EQ(w.screen()->findChild<QWidget *>(u"settingsChips"_s)->isVisibleTo(w.window.get()), !c.rail);
        EXPECT_EQ(w.visible<QWidget>(u"appTourHeader"_s) != nullptr, c.tour);
        EXPECT_EQ(w.visible<QPushButton>(u"replayTourButton"_s) != nullptr, c.tour);
        EXPECT_NE(w.visible<QWidget>(u"appUpdateInfoCard"_s), nullptr);
    }
}

TEST(SettingsFrame, TabsChipsAndSectionsOrderFromTheKeyboard)
{
    SettingsWindow w(u"/settings"_s, 1200);
    auto *rail = w.visible<QPushButton>(u"settingsTab_1"_s);
    rail->setFocus();
    QTest::keyClick(rail, Qt::Key_Space);
    EXPECT_EQ(w.screen()->selectedTab(), SettingsScreen::preferences);
    // The Preferences tab lists its seven sections in order.
    QStringList headers;
    // Visible widgets whose names end in Header, apart from the screen's own header, in
    // findChildren order; these names become the expected order of the layout below.
    for (QWidget *h : w.screen()->findChildren<QWidget *>())
        if (h->objectName().endsWith(u"Header"_s) && h->objectName() != u"settingsHeader"_s &&
            h->isVisibleTo(w.window.get()))
            headers << h->objectName();
    EXPECT_EQ(headers,
              (QStringList{u"receiptOutputHeader"_s, u"receiptLayoutHeader"_s, u"billingHeader"_s,
                           u"billNumberHeader"_s, u"appLanguageHeader"_s, u"kotHeader"_s, u"registerRoleHeader"_s}));
    // Bodies built after the tab's first frame stand under their own headers.
    w.waitForTab();
    auto *page = w.screen()->findChild<QWidget *>(u"settingsTabPage_1"_s);
    ASSERT_TRUE(page && page->layout());
    QStringList order;
    for (int i = 0; i < page->layout()->count(); ++i)
        if (QWidget *item = page->layout()->itemAt(i)->widget())
            order << item->objectName();
    // Fourteen entries are seven header and body pairs. Stepping by two, entry i must be header
    // i/2 (for example, entry 4 is headers[2], billingHeader) and entry i+1 must be a body.
    ASSERT_EQ(order.size(), 14) << order.join(u", "_s).toStdString();
    for (qsizetype i = 0; i < order.size(); i += 2) {
        EXPECT_EQ(order[i], headers.value(i / 2));
        EXPECT_FALSE(order[i + 1].endsWith(u"Header"_s)) << order[i + 1].toStdString();
    }

    // At 800 pixels the chips replace the rail, and chip 3 maps to backupSync.
    w.resize(800, 800);
    auto *chip = w.visible<QPushButton>(u"settingsChip_3"_s);
    ASSERT_TRUE(chip);
    chip->setFocus();
    QTest::keyClick(chip, Qt::Key_Space);
    EXPECT_EQ(w.screen()->selectedTab(), SettingsScreen::backupSync);
    EXPECT_TRUE(chip->isChecked());
    EXPECT_NE(w.visible<QWidget>(u"teamManagementHeader"_s), nullptr);
}

TEST(SettingsFrame, LogsReportCountsAllFilesAndNamesTheSixNewest)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"logs"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/nested"_s));
    // The ten files are backdated a day and spaced a minute apart, so app-9 is the newest. The
    // report counts all ten but names only the six newest, newest first, and it does not count the
    // nested folder.
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < 10; ++i)
        setModified(folder + u"/app-%1.log"_s.arg(i), base.addSecs(i * 60));
    const LogsReport report = LogsDialog::report(folder);
    EXPECT_TRUE(report.folderExists);
    EXPECT_EQ(report.text, u"App diagnostics\nLogs folder: "_s + folder +
                               u"\nLog files found: 10\n- app-9.log\n- app-8.log\n- app-7.log\n- app-6.log\n"
                               "- app-5.log\n- app-4.log\n"_s);

    // A folder that does not exist gives folderExists false, a count of zero and no list of files.
    const LogsReport missing = LogsDialog::report(dir.filePath(u"none"_s));
    EXPECT_FALSE(missing.folderExists);
    EXPECT_EQ(missing.text,
              u"App diagnostics\nLogs folder: "_s + dir.filePath(u"none"_s) + u"\nLog files found: 0\n"_s);
}

TEST(SettingsFrame, LogsDialogCopiesAndOpensTheFolder)
{
    SettingsWindow w;
    // The logs folder inside the fake plugins' documents folder does not exist yet, so Open folder
    // starts disabled.
    const QString folder = QDir(w.env.plugins().documentsDir).filePath(u"logs"_s);

    // Without the folder only Copy and Close work.
    w.visible<QPushButton>(u"viewLogsButton"_s)->click();
    QDialog *dialog = logsDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), u"Logs & Diagnostics"_s);
    EXPECT_FALSE(dialog->findChild<QPushButton *>(u"logsOpenFolderButton"_s)->isEnabled());
    auto *copy = dialog->findChild<QPushButton *>(u"logsCopyButton"_s);
    copy->setFocus();
    QTest::keyClick(copy, Qt::Key_Space);
    EXPECT_TRUE(w.messageIs(u"Diagnostics copied"_s));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(u"Log files found: 0\n"_s));
    // Copying also closes the dialog, which is why the dialog is looked up again before each later
    // use.
    EXPECT_TRUE(pollUntil([] { return shownLogsDialog() == nullptr; }));

    ASSERT_TRUE(QDir().mkpath(folder));
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        // The plugin calls are cleared and any snackbar is hidden before each round, so the checks
        // see only this round's launch and message.
        w.env.plugins().urlLaunchSucceeds = opens;
        w.env.plugins().calls.clear();
        w.messages->hideCurrentSnackBar();
        w.visible<QPushButton>(u"viewLogsButton"_s)->click();
        dialog = logsDialog();
        ASSERT_TRUE(dialog);
        auto *open = dialog->findChild<QPushButton *>(u"logsOpenFolderButton"_s);
        ASSERT_TRUE(open->isEnabled());
        open->setFocus();
        QTest::keyClick(open, Qt::Key_Space);
        ASSERT_TRUE(pollUntil([&] { return !w.env.plugins().callsOn(Channels::urlLauncher).empty(); }));
        // The launcher is given the folder as a local file URL.
        EXPECT_EQ(w.env.plugins().callsOn(Channels::urlLauncher).back().arguments.toMap().value(u"url"_s).toString(),
                  QUrl::fromLocalFile(folder).toString());
        EXPECT_TRUE(pollUntil([] { return shownLogsDialog() == nullptr; }));
        // A failed launch shows a message, while a successful one shows none at all.
        if (!opens)
            EXPECT_TRUE(w.messageIs(u"Could not open logs folder"_s)) << w.messages->currentMessage().toStdString();
        else
            EXPECT_EQ(w.messages->currentMessage(), QString());
    }

    w.visible<QPushButton>(u"viewLogsButton"_s)->click();
    dialog = logsDialog();
    ASSERT_TRUE(dialog);
    auto *close = dialog->findChild<QPushButton *>(u"logsCloseButton"_s);
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_TRUE(pollUntil([] { return shownLogsDialog() == nullptr; }));
}

TEST(SettingsFrame, ATabCheckedWithoutAClickShowsItsPage)
{
    SettingsWindow w;
    // A screen reader toggles the rail's button: it is checked, not clicked.
    QAccessibleInterface *backup = QAccessible::queryAccessibleInterface(w.visible<QPushButton>(u"settingsTab_3"_s));
    // A toggle through the accessibility interface checks the button without clicking it, and the
    // screen must still follow.
    ASSERT_TRUE(backup && backup->actionInterface());
    backup->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(w.screen()->selectedTab(), SettingsScreen::backupSync);
    EXPECT_NE(w.visible<QWidget>(u"teamManagementHeader"_s), nullptr);
    EXPECT_EQ(w.visible<QLabel>(u"settingsHeaderSubtitle"_s)->text(), u"Backup & Sync settings"_s);
    EXPECT_TRUE(w.visible<QPushButton>(u"settingsTab_3"_s)->isChecked());

    // The chips of a narrow window, checked directly.
    w.resize(800, 800);
    // The rail is hidden at this width, so the rail button is found with findChild, and it must be
    // checked in step with the chip.
    w.visible<QPushButton>(u"settingsChip_2"_s)->setChecked(true);
    EXPECT_EQ(w.screen()->selectedTab(), SettingsScreen::hardware);
    EXPECT_NE(w.visible<QWidget>(u"printerHeader"_s), nullptr);
    EXPECT_TRUE(w.screen()->findChild<QPushButton *>(u"settingsTab_2"_s)->isChecked());
}

TEST(SettingsFrame, WheelOverAnUnfocusedControlScrollsThePageAndChangesNothing)
{
    AppScrollBehavior::install(); // as the application does when it starts
    SettingsWindow w;
    w.openTab(SettingsScreen::preferences);
    QScrollBar *page = w.visible<QScrollArea>(u"settingsContentScroll"_s)->verticalScrollBar();
    auto *slider = w.visible<QSlider>(u"archiveWindowSlider"_s);
    auto *language = w.visible<QComboBox>(u"appLanguageList"_s);
    ASSERT_TRUE(slider && language);
    const struct
    {
        QWidget *control;
        QString key;
        std::function<int()> value;
    } cases[] = {
        {slider, u"bill_archive_retention_days"_s, [slider] { return slider->value(); }},
        {language, u"app_language"_s, [language] { return language->currentIndex(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const int before = c.value();
        // Focus is moved to a tab button so the control is unfocused, and the page starts at the
        // top so any scrolling shows.
        w.visible<QPushButton>(u"settingsTab_1"_s)->setFocus();
        page->setValue(0);
        wheelDown(c.control);
        EXPECT_EQ(c.value(), before);
        EXPECT_GT(page->value(), 0);
        // Events are processed before the preferences are read, so a queued write would already
        // have landed.
        processEvents();
        EXPECT_FALSE(w.prefs().contains(c.key));
        // A control never takes the focus from the wheel, so passing over it cannot start changing it.
        EXPECT_NE(c.control->focusPolicy(), Qt::WheelFocus);

        // Focused, it takes the wheel as before and the page stays.
        c.control->setFocus();
        // The page position is taken after focusing, so the check below compares against the
        // page's state just before the wheel event.
        const int scrolled = page->value();
        wheelDown(c.control);
        EXPECT_NE(c.value(), before);
        EXPECT_EQ(page->value(), scrolled);
        // The write to the preferences can arrive later than the change of value, so it is polled.
        EXPECT_TRUE(pollUntil([&] { return w.prefs().contains(c.key); }));
    }
}

TEST(SettingsFrame, ShopProfileAndPaymentSettingsAreReachedByKeyboard)
{
    SettingsWindow w;
    w.visible<QPushButton>(u"settingsTab_0"_s)->setFocus();
    QWidget &window = *w.window;
    for (const auto &[row, title] :
         {std::pair{u"Shop Profile"_s, u"Shop Profile"_s}, std::pair{u"Payment Settings"_s, u"Payment Settings"_s}}) {
        SCOPED_TRACE(title.toStdString());
        // The row is reached only with Tab; Return then opens its page as exactly one page above
        // the shell.
        ASSERT_TRUE(tabTo(window, row));
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        processEvents();
        ASSERT_EQ(w.router->pagesAboveShell(), 1);
        EXPECT_EQ(w.currentTitle(), title);
        // Escape comes back to the settings, with the keyboard where it was.
        ASSERT_TRUE(window.focusWidget());
        QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
        processEvents();
        EXPECT_EQ(w.router->pagesAboveShell(), 0);
        EXPECT_EQ(w.router->location(), u"/settings"_s);
        // Focus is polled because it comes back to the row only after the settings page has
        // returned.
        ASSERT_TRUE(pollUntil([&] { return window.focusWidget() && window.focusWidget()->accessibleName() == row; }));
    }
}
