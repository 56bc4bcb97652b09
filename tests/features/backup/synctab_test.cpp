/*
 * Drives the backup settings' sync tab through its real widgets, against a BackupWorld with a fake
 * Drive and a fake backup server behind the plugins. Each test puts its preferences, accounts and
 * server answers in place first, then builds a Tab. Tab reloads preferences, builds the content
 * and waits for the migration marker before handing back control. Tests then find widgets by
 * object name, click them, and poll labels, visibility and stored preferences. confirmRestore
 * answers the restore question wherever it appears, and billCount counts bills through the
 * database worker to show what a restore brought back.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "backupworld.h"
#include "core/platform/preferences.h"
#include "cloudfakes.h"
#include "fakedrive.h"
#include "core/widgets/appsnackbar.h"
#include "features/backup/presentation/backupsettingssections.h"
#include "features/backup/presentation/backupsynccontent.h"

namespace {

// Hosts the content in a window of its own, so that visibility is judged against that window.
// Every preference a test needs must be inserted before construction, because the constructor
// reloads them first.
struct Tab
{
    explicit Tab(BackupWorld &w) : world(w)
    {
        // The reload must finish before the content exists, so that the content's first read sees
        // the values the test put into the fake plugin.
        await(w.container().read(preferencesProvider)->reload());
        content = new BackupSyncContent(backupSyncDeps(w.container()), &window);
        window.resize(900, 1000);
        window.show();
        // Waits until the migration marker reaches the plugin's preferences, so that later checks
        // on stored preferences start after that write.
        pollUntil([&] { return w.plugins().preferences.contains("backup_prefs_migrated_v3"); });
        // Extra event passes let queued label and visibility updates settle before the test reads
        // them.
        for (int i = 0; i < 10; ++i)
            processEvents();
    }
    // findChild searches the whole content tree by object name and gives null when nothing
    // matches, which shown and click then dereference.
    template <class T> T *get(const char *name) { return content->findChild<T *>(QString::fromLatin1(name)); }
    // True when the widget would be visible once the window is shown, whatever its ancestors' own
    // visibility says.
    bool shown(const char *name) { return get<QWidget>(name)->isVisibleTo(&window); }
    void click(const char *name)
    {
        QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton);
        // The event passes let slots queued by the click run before the caller inspects state.
        for (int i = 0; i < 10; ++i)
            processEvents();
    }
    BackupWorld &world;
    QWidget window;
    BackupSyncContent *content;
};

// Answers "Restore & Restart" to the restore question once it shows.
bool confirmRestore(std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    QMessageBox *box = nullptr;
    const bool shown = pollUntil(
        [&] {
            // Every top-level widget is searched, because the question may belong to any window;
            // the last visible match wins.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *found = top->findChild<QMessageBox *>("confirmRestoreDialog"); found && found->isVisible())
                    box = found;
            return box != nullptr;
        },
        bound);
    // The button is clicked only when the box appeared. A false result lets the caller fail the
    // assertion with its own message.
    if (shown)
        box->findChild<QPushButton *>("restoreAndRestartButton")->click();
    return shown;
}

qsizetype billCount(BackupWorld &w)
{
    // The count runs on a connection inside the database worker, and the test waits for its
    // result.
    return await(w.db()->run([](Connection &c) { return c.bills().all().size(); }));
}

} // namespace

TEST(BackupSyncTab, DriveNeedsAGoogleAccountBeforeItsScheduleCanRun)
{
    BackupWorld w;
    w.seedShop();
    FakeDrive drive;
    drive.signInAs(w.plugins(), std::nullopt); // signed in before, but not in this process's tab
    w.plugins().preferences.insert("backup_daily_enabled", true);
    w.plugins().preferences.insert("backup_cloud_choice", "drive");
    Tab tab(w);

    // With no account in this process, backup, restore and the schedule are all disabled, yet the
    // stored daily setting still shows as checked.
    EXPECT_EQ(tab.get<QLabel>("cloudPanelStatus")->text(), "Sign in to Google to use Drive");
    EXPECT_TRUE(tab.shown("googleSignInButton"));
    EXPECT_FALSE(tab.get<QPushButton>("cloudBackupButton")->isEnabled());
    EXPECT_FALSE(tab.get<QPushButton>("cloudRestoreButton")->isEnabled());
    EXPECT_FALSE(tab.get<QCheckBox>("dailyBackupSwitch")->isEnabled());
    EXPECT_TRUE(tab.get<QCheckBox>("dailyBackupSwitch")->isChecked());
    EXPECT_FALSE(tab.shown("runScheduledNowButton"));

    // The fake Drive now has an account, and signIn answers with the same email, so the click
    // below succeeds.
    drive.signInAs(w.plugins(), QStringLiteral("owner@gmail.com"));
    w.plugins().answer(Channels::googleSignIn, "signIn", [](const QVariant &) -> QVariant {
        return QVariantMap{{"email", "owner@gmail.com"}};
    });
    tab.click("googleSignInButton");
    // The Drive listing arrives asynchronously after sign-in, so the info label is polled rather
    // than read once.
    ASSERT_TRUE(pollUntil([&] { return tab.get<QLabel>("cloudPanelInfo")->text() == "No backup file in Drive yet"; }));
    EXPECT_EQ(tab.get<QLabel>("cloudPanelStatus")->text(), "✓ owner@gmail.com");
    EXPECT_TRUE(tab.get<QPushButton>("cloudBackupButton")->isEnabled());
    EXPECT_TRUE(tab.get<QCheckBox>("dailyBackupSwitch")->isEnabled());
    EXPECT_TRUE(tab.shown("runScheduledNowButton"));
    EXPECT_FALSE(tab.shown("lastScheduledChip"));

    // A manual backup shows Drive's new file but leaves the scheduled time alone.
    tab.click("cloudBackupButton");
    ASSERT_TRUE(pollUntil([&] { return tab.get<QLabel>("cloudPanelInfo")->text().startsWith("Last backup: "); }));
    EXPECT_FALSE(tab.shown("lastScheduledChip"));

    tab.click("runScheduledNowButton");
    ASSERT_TRUE(pollUntil([&] { return tab.shown("lastScheduledChip"); }));
    EXPECT_TRUE(tab.get<QLabel>("lastScheduledChip")->text().startsWith("Last scheduled: "));
    // A manual backup and a scheduled run both went to Drive, yet only one file has this name, so
    // both write the same file.
    ASSERT_EQ(drive.named("zembira_backup.sqlite").size(), 1u);

    tab.click("googleSignOutButton");
    ASSERT_TRUE(pollUntil([&] { return tab.shown("googleSignInButton"); }));
    EXPECT_FALSE(tab.get<QCheckBox>("dailyBackupSwitch")->isEnabled());
    EXPECT_FALSE(tab.shown("cloudPanelInfo"));
}

TEST(BackupSyncTab, TheZembiraPanelFollowsTheIdentityUserAndShowsTheServersInformation)
{
    BackupWorld w;
    w.seedShop();
    FakeBackupServer server("CMP-42", "key");
    // The date that cannot be parsed appears in the label exactly as sent, and 4096 bytes appear
    // as "4.0 KB".
    server.answers["/api/backup/info"] =
        FakeHttpResponse::json(R"({"lastBackupAt":"not a date","sizeBytes":4096,"deviceName":"Till 1"})");
    w.plugins().preferences.insert("company_id", "CMP-42");
    w.plugins().preferences.insert("backup_cloud_choice", "php");
    provisionSecrets(w.plugins(), {{"account_signing_key", "key"}});
    {
        Tab tab(w);
        EXPECT_EQ(tab.get<QLabel>("cloudPanelStatus")->text(), "Sign in to use Zembira cloud");
        EXPECT_FALSE(tab.get<QPushButton>("cloudBackupButton")->isEnabled());
        EXPECT_FALSE(tab.shown("googleSignInButton"));
    }
    w.plugins().authUser = QVariantMap{{"uid", "u1"}, {"email", "owner@example.com"}};
    Tab tab(w);
    ASSERT_TRUE(pollUntil([&] { return tab.get<QLabel>("cloudPanelInfo")->text().contains("Till 1"); }));
    EXPECT_EQ(tab.get<QLabel>("cloudPanelInfo")->text(), "Last: not a date  ·  4.0 KB  ·  Till 1");
    EXPECT_EQ(tab.get<QLabel>("accountLine")->text(), "owner@example.com");
    EXPECT_TRUE(tab.get<QPushButton>("cloudBackupButton")->isEnabled());
    EXPECT_EQ(tab.get<QPushButton>("cloudRestoreButton")->text(), "Restore from Zembira cloud");

    // Choosing the destination already chosen stores nothing.
    const int writes = int(w.plugins().callsOn(Channels::preferences).size());
    tab.click("zembiraChoice");
    EXPECT_EQ(int(w.plugins().callsOn(Channels::preferences).size()), writes);
    EXPECT_TRUE(tab.get<QPushButton>("zembiraChoice")->isChecked());

    // Backed up, then a sale: restoring from the cloud through the tab brings back two bills.
    auto *messages = new AppMessenger(&tab.window);
    messages->makeAppWide();
    tab.click("cloudBackupButton");
    ASSERT_TRUE(pollUntil([&] { return server.uploads.size() == 1u; }));
    // The latest endpoint serves back the exact bytes just uploaded, so the restore reads the
    // backup taken before the sale.
    server.answers["/api/backup/latest"] = FakeHttpResponse::text(server.uploads.front());
    addSale(w);
    // seedShop leaves two bills and addSale makes three; the restore should bring the count back
    // to two.
    ASSERT_EQ(billCount(w), 3);
    tab.click("cloudRestoreButton");
    ASSERT_TRUE(confirmRestore());
    ASSERT_TRUE(pollUntil([&] {
        return messages->currentMessage() == QString::fromUtf8("✓ Restore complete — please restart the app.");
    })) << messages->currentMessage().toStdString();
    EXPECT_EQ(billCount(w), 2);
}

TEST(BackupSyncTab, DestinationDailySwitchAndDriveRestoreWorkFromTheTab)
{
    BackupWorld w;
    w.seedShop();
    FakeDrive drive;
    drive.signInAs(w.plugins(), QStringLiteral("owner@gmail.com"));
    w.plugins().answer(Channels::googleSignIn, "signIn", [](const QVariant &) -> QVariant {
        return QVariantMap{{"email", "owner@gmail.com"}};
    });
    // The test starts on php, so clicking driveChoice is a real change and gets stored.
    w.plugins().preferences.insert("backup_cloud_choice", "php");
    Tab tab(w);
    auto *messages = new AppMessenger(&tab.window);
    messages->makeAppWide();
    const auto stored = [&](const char *key, const QVariant &value) {
        return pollUntil([&] { return w.plugins().preferences.value(key) == value; });
    };

    tab.click("driveChoice");
    EXPECT_TRUE(stored("backup_cloud_choice", "drive"));
    ASSERT_TRUE(pollUntil([&] { return tab.shown("googleSignInButton"); }));
    tab.click("googleSignInButton");
    ASSERT_TRUE(pollUntil([&] { return tab.get<QCheckBox>("dailyBackupSwitch")->isEnabled(); }));
    auto *daily = tab.get<QCheckBox>("dailyBackupSwitch");
    // backup_daily_enabled was never inserted, so the switch starts unchecked.
    ASSERT_FALSE(daily->isChecked());
    // Space toggles the switch only while it has focus, which drives it the way the keyboard
    // would.
    daily->setFocus();
    QTest::keyClick(daily, Qt::Key_Space);
    EXPECT_TRUE(stored("backup_daily_enabled", true));
    ASSERT_TRUE(pollUntil([&] { return tab.get<QCheckBox>("dailyBackupSwitch")->isChecked(); }));

    // Backed up to Drive, then a sale: restoring from Drive through the tab, after the question,
    // brings the shop back to its two bills.
    // A whole backup and a whole restore each run through the database worker and the fake
    // Drive: on a machine busy with builds they take longer than a screen's answer.
    constexpr std::chrono::seconds wholeJob(30);
    tab.click("cloudBackupButton");
    ASSERT_TRUE(pollUntil([&] { return drive.named("zembira_backup.sqlite").size() == 1u; }, wholeJob));
    ASSERT_TRUE(pollUntil(
        [&] { return messages->currentMessage() == QString::fromUtf8("✓ Backup saved to Google Drive!"); }, wholeJob))
        << messages->currentMessage().toStdString();
    addSale(w);
    ASSERT_EQ(billCount(w), 3);
    tab.click("cloudRestoreButton");
    ASSERT_TRUE(confirmRestore(wholeJob)) << messages->currentMessage().toStdString();
    ASSERT_TRUE(pollUntil(
        [&] {
            return messages->currentMessage() ==
                   QString::fromUtf8("✓ Drive restore complete — please restart the app.");
        },
        wholeJob))
        << messages->currentMessage().toStdString();
    EXPECT_EQ(billCount(w), 2);
}
