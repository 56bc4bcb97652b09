/*
 * Drives the backup tab and the update card as a user would. Each test builds a fake world, mounts
 * the widget in a shown Screen window, and queues answers on a FakeFilePicker or a FakeHttpServer.
 * It then clicks or presses keys with QTest. The widgets answer asynchronously, so results are
 * awaited with pollUntil and read from the app-wide messenger's text or from the fake preferences.
 * settle runs after mounting, so the tab's startup reads end before the world is torn down.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "backupworld.h"
#include "envvarguard.h"
#include "core/widgets/appsnackbar.h"
#include "fakefilepicker.h"
#include "fakehttpserver.h"
#include "features/backup/domain/localbackupservice.h"
#include "features/backup/domain/localbackuparchive.h"
#include "features/backup/presentation/backupsettingssections.h"
#include "features/backup/presentation/backupsynccontent.h"
#include "features/settings/domain/updatenotifier.h"
#include "features/settings/presentation/appupdateinfocard.h"
#include "features/settings/presentation/updatedialog.h"
#include "app/openworkwiring.h"
#include "app/screendeps.h"
#include "core/state/currency.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingproviders.h"

namespace {

// A shown window holding one screen, with the app-wide bottom messenger mounted on it.
struct Screen
{
    // Declared before messenger and given the content as a child, so the window owns and deletes
    // the tab or card that the tests create with new.
    QWidget window;
    AppMessenger *messenger;
    explicit Screen(QWidget *content)
    {
        window.resize(900, 900);
        content->setParent(&window);
        content->resize(900, 900);
        window.show();
        // Created after show and made app-wide, so code that posts an app-wide message writes into
        // this window.
        messenger = new AppMessenger(&window);
        messenger->makeAppWide();
    }
    // Runs before the window member is destroyed; a QObject child deleted first removes itself
    // from its parent, so the window does not delete the messenger a second time.
    ~Screen() { delete AppMessenger::appMessenger(); }
    QString message() const { return messenger->currentMessage(); }
};

QMessageBox *waitForConfirmation()
{
    // Searches the application's children, each top-level window's children, and the top-level
    // windows themselves for the restore question. If polling gives up, the last value found is
    // returned, which may be null or hidden, so callers assert it is not null.
    QMessageBox *box = nullptr;
    pollUntil([&] {
        box = qApp->findChild<QMessageBox *>("confirmRestoreDialog");
        if (!box)
            for (QWidget *w : QApplication::topLevelWidgets())
                if ((box = w->findChild<QMessageBox *>("confirmRestoreDialog")) ||
                    (w->objectName() == "confirmRestoreDialog" && (box = qobject_cast<QMessageBox *>(w))))
                    break;
        return box && box->isVisible();
    });
    return box;
}

// The tab reads the scheduler and the account when it opens; a test lets those reads end before
// it tears its world down.
void settle(BackupWorld &w)
{
    // The scheduler writes this marker on its first read of the preferences, so its presence shows
    // the tab's scheduler read has ended; the extra event rounds let the remaining queued reads
    // finish.
    pollUntil([&] { return w.plugins().preferences.contains("backup_prefs_migrated_v3"); });
    for (int i = 0; i < 5; ++i)
        processEvents();
}

// A downloads folder this process may not write into: a read-only one; for a process that may
// write anywhere (root), one that cannot even be made, as its parent is a file.
QString unwritableFolder(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath("readonly");
    QDir().mkpath(folder);
    // Owner read and execute only: the folder can be listed but not written, unless the process
    // ignores permissions.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(folder + "/probe");
    // The probe shows whether the permission took effect; if the open fails, the read-only folder
    // is enough.
    if (!probe.open(QIODevice::WriteOnly))
        return folder;
    probe.remove();
    // Otherwise a path beneath a plain file is returned, since no directory can be created under a
    // file, even by root.
    BackupWorld::writeFile(dir.filePath("plain-file"), "x");
    return dir.filePath("plain-file/Downloads");
}

} // namespace

TEST(BackupTab, ADownloadsFolderThatRefusesTheArchiveAsksWhereToSaveIt)
{
    QTemporaryDir dirs;
    BackupWorld w;
    w.seedShop();
    // Saving into Downloads fails, so the tab has to fall back to asking the picker where to save.
    w.plugins().downloadsDir = unwritableFolder(dirs);
    FakeFilePicker picker(w.plugins());
    auto *tab = new BackupSyncContent(backupSyncDeps(w.container()));
    Screen screen(tab);
    settle(w);
    auto *download = tab->findChild<QPushButton *>("downloadBackupButton");
    ASSERT_NE(download, nullptr);

    // The chosen name gets its extension.
    const QString chosen = dirs.filePath("shop-backup");
    picker.queuePath(chosen);
    QTest::mouseClick(download, Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return screen.message().startsWith(QString::fromUtf8("✓")); }))
        << screen.message().toStdString();
    // The message still says Downloads and is followed by the picked path, with .zip added to the
    // name that was chosen without an extension.
    EXPECT_EQ(screen.message(), QString::fromUtf8("✓ Backup saved to Downloads\n") + chosen + ".zip");
    EXPECT_TRUE(QFileInfo(chosen + ".zip").size() > 0);
    ASSERT_EQ(picker.calls().size(), 1u);
    const FakeFilePicker::Call &asked = picker.calls().front();
    EXPECT_EQ(asked.method, "saveFile");
    EXPECT_EQ(asked.title, "Save Zembira backup");
    EXPECT_TRUE(asked.suggestedName.startsWith("zembira_backup_") && asked.suggestedName.endsWith(".zip"));
    EXPECT_EQ(asked.allowedExtensions, QStringList{"zip"});

    // Cancelling the question fails the backup and saves nothing.
    picker.queueCancel();
    QTest::mouseClick(download, Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return screen.message().startsWith("Backup failed"); }));
    // The cancelled save dialog reaches the tab as an exception, whose text follows "Backup
    // failed: ".
    EXPECT_EQ(screen.message(), "Backup failed: Exception: Backup cancelled.");
}

// The sales CSV is offered in the tab whatever the number of bills, not only beside the archive's
// recommendation, which a small shop never sees.
TEST(BackupTab, ExportsTheSalesCsvOfAFewBills)
{
    QTemporaryDir dirs;
    BackupWorld w;
    w.seedShop();
    FakeFilePicker picker(w.plugins());
    auto *tab = new BackupSyncContent(backupSyncDeps(w.container()));
    Screen screen(tab);
    settle(w);
    auto *exportCsv = tab->findChild<QPushButton *>("exportSalesCsvButton");
    ASSERT_NE(exportCsv, nullptr);
    EXPECT_TRUE(exportCsv->isVisible());
    EXPECT_EQ(exportCsv->text(), "Export sales CSV");
    EXPECT_EQ(exportCsv->accessibleName(), "Export sales CSV");

    const QString chosen = dirs.filePath("sales.csv");
    picker.queuePath(chosen);
    exportCsv->setFocus();
    // Space on the focused button checks that the export works from the keyboard as well as the
    // mouse.
    QTest::keyClick(exportCsv, Qt::Key_Space);
    ASSERT_TRUE(pollUntil([&] { return screen.message() == "Sales report saved to " + chosen; }))
        << screen.message().toStdString();
    ASSERT_EQ(picker.calls().size(), 1u);
    EXPECT_EQ(picker.calls().front().title, "Export Sales Report CSV");
    // Splitting on '\n' leaves each row's '\r' in place; a line break after the last row would add
    // an empty element and make the count five.
    const QList<QByteArray> rows = BackupWorld::readFile(chosen).split('\n');
    ASSERT_EQ(rows.size(), 4); // the header, two live bills and the archived one
    EXPECT_EQ(rows[0], "Bill ID,Date,Amount,Tax,Discount,Payment Mode,Customer\r");
}

TEST(BackupTab, RestorePickerOpensWhereBackupsAreSaved)
{
    for (const bool downloadsKnown : {true, false}) {
        SCOPED_TRACE(downloadsKnown);
        BackupWorld w;
        // With no downloads path, the picker's starting folder falls back to the documents folder.
        if (!downloadsKnown)
            w.plugins().downloadsDir.clear();
        FakeFilePicker picker(w.plugins());
        auto *tab = new BackupSyncContent(backupSyncDeps(w.container()));
        Screen screen(tab);
        settle(w);
        // The pick is cancelled, so only the starting folder is checked; the empty message below
        // shows that a cancelled pick says nothing.
        picker.queueCancel();
        QTest::mouseClick(tab->findChild<QPushButton *>("restoreBackupButton"), Qt::LeftButton);
        ASSERT_TRUE(pollUntil([&] { return !picker.calls().empty(); }));
        EXPECT_EQ(picker.calls().front().initialDirectory,
                  downloadsKnown ? w.plugins().downloadsDir : w.plugins().documentsDir);
        // Gives any message posted after the cancel a chance to appear before the check.
        processEvents();
        EXPECT_EQ(screen.message(), QString());
    }
}

TEST(BackupTab, RestoreAsksFirstAndEscapeOrCancelChangesNothing)
{
    QTemporaryDir keep;
    {
        // The source world lives only in this block, so its archive is made and copied out before
        // the unseeded world w is built.
        BackupWorld source;
        source.seedShop();
        LocalBackupArchive archive(backupArchiveDeps(source.container()));
        // The call returns the saved archive's path, and the copy keeps the archive after the
        // source world is gone.
        QFile::copy(await(archive.createAndSaveToDownloads()), keep.filePath("shop.ZIP"));
    }
    BackupWorld w;
    FakeFilePicker picker(w.plugins());
    auto *tab = new BackupSyncContent(backupSyncDeps(w.container()));
    Screen screen(tab);
    settle(w);
    auto *restore = tab->findChild<QPushButton *>("restoreBackupButton");
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->text(), "Restore from backup file");

    // Esc on the question: nothing happens, nothing is said.
    picker.queuePath(keep.filePath("shop.ZIP"));
    QTest::mouseClick(restore, Qt::LeftButton);
    QMessageBox *box = waitForConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(
        box->informativeText().startsWith("Restore from \"shop.ZIP\"?\n\nWARNING: This will replace all current data"));
    QTest::keyClick(box, Qt::Key_Escape);
    processEvents();
    EXPECT_EQ(screen.message(), QString());
    // Counts the live bills in w; zero after Esc shows that nothing was restored.
    auto count = [](Connection &c) { return c.bills().all().size(); };
    EXPECT_EQ(await(w.db()->run(count)), 0);

    // "Restore & Restart": an upper-case ZIP name takes the archive road.
    picker.queuePath(keep.filePath("shop.ZIP"));
    QTest::mouseClick(restore, Qt::LeftButton);
    box = waitForConfirmation();
    ASSERT_NE(box, nullptr);
    box->findChild<QPushButton *>("restoreAndRestartButton")->click();
    ASSERT_TRUE(pollUntil([&] { return screen.message().startsWith(QString::fromUtf8("✓")); }));
    EXPECT_EQ(screen.message(), QString::fromUtf8("✓ Restore complete — please restart the app."));
    // The two bills came from the seeded source shop through the archive.
    EXPECT_EQ(await(w.db()->run(count)), 2);
    // One filter offers both archives and bare database files.
    EXPECT_EQ(picker.calls().at(0).nameFilters, QStringList{"Backups (*.zip *.sqlite *.db)"});
}

TEST(BackupTab, AFileGoneBeforeConfirmingFailsWithItsPath)
{
    QTemporaryDir keep;
    const QString path = keep.filePath("old.db");
    // The file exists when it is picked, so the question is shown.
    BackupWorld::writeFile(path, QByteArray("SQLite format 3") + QByteArray(100, '\0'));
    BackupWorld w;
    FakeFilePicker picker(w.plugins());
    auto *tab = new BackupSyncContent(backupSyncDeps(w.container()));
    Screen screen(tab);
    settle(w);
    picker.queuePath(path);
    QTest::mouseClick(tab->findChild<QPushButton *>("restoreBackupButton"), Qt::LeftButton);
    QMessageBox *box = waitForConfirmation();
    ASSERT_NE(box, nullptr);
    // The file is removed after the question appears and before confirming, so the restore step
    // itself finds it missing and names the path.
    QFile::remove(path);
    box->findChild<QPushButton *>("restoreAndRestartButton")->click();
    ASSERT_TRUE(pollUntil([&] { return screen.message().startsWith("Restore failed"); }));
    EXPECT_EQ(screen.message(), "Restore failed: Exception: Backup file not found: " + path);
}

// A restore replaces the data the register's open bill and held bills were made of: its question
// names them when there are any, and a restore clears them.
TEST(BackupTab, RestoreQuestionNamesTheOpenBillAndHeldBillsThatARestoreClears)
{
    QTemporaryDir keep;
    {
        BackupWorld source;
        source.seedShop();
        LocalBackupArchive archive(backupArchiveDeps(source.container()));
        QFile::copy(await(archive.createAndSaveToDownloads()), keep.filePath("shop.zip"));
    }
    BackupWorld w;
    // The currency is pinned through the user-override keys so the question's amounts use ₹;
    // whenLoaded is awaited so the setting is in effect before the tab reads it.
    w.plugins().preferences.insert(CurrencyKeys::userOverride, true);
    w.plugins().preferences.insert(CurrencyKeys::selected, QString::fromUtf8("₹"));
    await(w.container().read(currencyProvider)->whenLoaded());
    installOpenWorkSource(w.container());
    FakeFilePicker picker(w.plugins());
    auto *tab = new BackupSyncContent(backupSyncDeps(w.container()));
    Screen screen(tab);
    settle(w);
    auto bill = w.container().read(billingControllerProvider);
    auto held = w.container().read(heldBillsProvider);
    const auto line = [](qint64 id, double price) {
        Item item;
        item.id = id;
        item.name = QStringLiteral("Line");
        item.price = price;
        return item;
    };

    struct Case
    {
        int lines; // on the open bill, 60 and 70 each
        int heldBills;
        QString cleared;
    };
    // One line costs 60, and two lines cost 60 + 70 = 130. Each held bill is one line at 5, which
    // never counts toward the open bill's total.
    const std::vector<Case> cases = {
        {0, 0, QString()},
        {1, 0, QString::fromUtf8("The open bill (1 item, ₹60.00) will be cleared.")},
        {0, 1, "1 held bill will be cleared."},
        {2, 2, QString::fromUtf8("The open bill (2 items, ₹130.00) and 2 held bills will be cleared.")},
    };
    qint64 nextId = 0; // each line its own item: the same one again at once would be taken as a repeat
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cleared.toStdString());
        // Held bills are reset for each case, because an escaped case leaves its held bills in
        // place.
        held->setState({});
        for (int i = 0; i < c.heldBills; ++i) {
            ASSERT_TRUE(bill->addItem(line(--nextId, 5)));
            ASSERT_TRUE(bill->holdCurrentBill(QString()));
        }
        // Clears any lines that an earlier case left on the open bill when its question was
        // escaped.
        bill->clearCart();
        for (int i = 0; i < c.lines; ++i)
            ASSERT_TRUE(bill->addItem(line(--nextId, 60 + 10 * i)));

        picker.queuePath(keep.filePath("shop.zip"));
        QTest::mouseClick(tab->findChild<QPushButton *>("restoreBackupButton"), Qt::LeftButton);
        QMessageBox *box = waitForConfirmation();
        ASSERT_NE(box, nullptr);
        const QString plain = LocalBackupService::confirmationText("shop.zip");
        EXPECT_EQ(box->informativeText(), c.cleared.isEmpty() ? plain : plain + "\n\n" + c.cleared);
        // Only the last case has both an open bill and held bills; every other case is escaped, so
        // only that case performs a restore.
        if (c.heldBills == 0 || c.lines == 0) {
            QTest::keyClick(box, Qt::Key_Escape);
            processEvents();
            continue;
        }
        // Restored: the work made of the old data is gone.
        box->findChild<QPushButton *>("restoreAndRestartButton")->click();
        ASSERT_TRUE(pollUntil([&] { return screen.message().startsWith(QString::fromUtf8("✓")); }))
            << screen.message().toStdString();
        EXPECT_TRUE(held->state().isEmpty());
        EXPECT_TRUE(w.container().read(billingControllerProvider)->state().items.isEmpty());
    }
}

TEST(UpdateCard, SubtitleRules)
{
    // Each step sets one more field on the same state, so each assertion shows that field taking
    // precedence over those set before it. Checking overrides an error, an error overrides an
    // offered update, dismissal hides the update, and a known version means a finished check.
    UpdateState s;
    EXPECT_EQ(AppUpdateInfoCard::subtitleFor(s), "Tap to check for updates");
    s.version = "2.3.1";
    EXPECT_EQ(AppUpdateInfoCard::subtitleFor(s), "Up to date on Linux");
    s.hasUpdate = true;
    s.version = "2.4.0";
    EXPECT_EQ(AppUpdateInfoCard::subtitleFor(s), "v2.4.0 available for Linux");
    s.dismissed = true;
    EXPECT_EQ(AppUpdateInfoCard::subtitleFor(s), "Up to date on Linux");
    s.error = "HTTP 503";
    EXPECT_EQ(AppUpdateInfoCard::subtitleFor(s), "Check failed — tap to retry");
    s.isChecking = true;
    EXPECT_EQ(AppUpdateInfoCard::subtitleFor(s), "Checking for updates…");
}

TEST(UpdateCard, CheckingFromTheCardSaysUpToDateOrOpensTheDialog)
{
    TestEnv env;
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    // Points the card's version request at the fake server.
    EnvVarGuard origin("ZEMBIRA_UPDATE_ORIGIN", server.baseUrl().toString().toUtf8());
    env.plugins().appVersion = "2.3.1";
    FakeHttpResponse answer = FakeHttpResponse::json(R"({"version":"2.3.1"})");
    // The route returns answer by reference, so reassigning answer below changes the next reply
    // without routing again.
    server.route("GET", "/api/version.php", [&](const FakeHttpRequest &) { return answer; });
    auto *card = new AppUpdateInfoCard(appUpdateDeps(env.container()), false);
    Screen screen(card);
    auto *row = card->findChild<QPushButton *>("softwareUpdatesRow");
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return !screen.message().isEmpty(); }));
    EXPECT_EQ(screen.message(), "You have the latest version (v2.3.1)");
    EXPECT_TRUE(row->text().endsWith("Up to date on Linux"));

    // A newer, mandatory version, so this time the card must open the dialog instead of showing a
    // message.
    answer = FakeHttpResponse::json(R"({"version":"2.4.0","mandatory":true,"notes":""})");
    QTest::mouseClick(row, Qt::LeftButton);
    QDialog *dialog = nullptr;
    ASSERT_TRUE(pollUntil(
        [&] { return (dialog = screen.window.findChild<QDialog *>("updateDialog")) && dialog->isVisible(); }));
    // A mandatory update's dialog has no Later button and shows the required badge.
    EXPECT_EQ(dialog->findChild<QPushButton *>("updateLaterButton"), nullptr);
    EXPECT_NE(dialog->findChild<QWidget *>("requiredBadge"), nullptr);
    // A mandatory update's dialog does not close on Esc.
    QTest::keyClick(dialog, Qt::Key_Escape);
    processEvents();
    EXPECT_TRUE(dialog->isVisible());
    // After an update is found, the card's download row is no longer hidden.
    EXPECT_FALSE(card->findChild<QWidget *>("downloadRow")->isHidden());
    dialog->done(QDialog::Accepted);
    // The card's wait hears "finished" through a queued call: let it run before the window goes.
    processEvents();
}

TEST(UpdateCard, LaterStoresTheVersionSoItIsNotOfferedAgain)
{
    TestEnv env;
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    EnvVarGuard origin("ZEMBIRA_UPDATE_ORIGIN", server.baseUrl().toString().toUtf8());
    env.plugins().appVersion = "2.3.1";
    server.route("GET", "/api/version.php",
                 [](const FakeHttpRequest &) { return FakeHttpResponse::json(R"({"version":"2.4.0"})"); });
    auto *card = new AppUpdateInfoCard(appUpdateDeps(env.container()), false);
    Screen screen(card);
    QTest::mouseClick(card->findChild<QPushButton *>("softwareUpdatesRow"), Qt::LeftButton);
    // A QPointer becomes null if the dialog deletes itself after Later, so the later checks never
    // touch a freed widget.
    QPointer<QDialog> dialog;
    ASSERT_TRUE(pollUntil(
        [&] { return (dialog = screen.window.findChild<QDialog *>("updateDialog")) && dialog->isVisible(); }));
    auto *later = dialog->findChild<QPushButton *>("updateLaterButton");
    ASSERT_NE(later, nullptr);
    later->setFocus();
    // Activated with Space on the focused button, so keyboard use is covered.
    QTest::keyClick(later, Qt::Key_Space);
    EXPECT_TRUE(
        pollUntil([&] { return env.plugins().preferences.value("update_dismissed_version").toString() == "2.4.0"; }));
    // The check passes whether the dialog was closed or deleted.
    EXPECT_TRUE(pollUntil([&] { return !dialog || !dialog->isVisible(); }));
    // The state follows once the store has answered the write.
    EXPECT_TRUE(pollUntil([&] { return env.container().read(updateProvider)->state().dismissed; }));
    processEvents();
}
