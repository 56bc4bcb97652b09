/*
 * Exercises the Google Drive backup, restore, backup-information and sign-in flows end to end
 * against FakeDrive, with the app's services read from a BackupWorld container. Each test builds a
 * DriveWorld, which seeds a shop holding two bills and makes the fake sign-in plug-in answer with
 * an account and FakeDrive's access token. The tests then call the services with a
 * RecordingBackupUi or nullptr. They check the messages shown, the files and listing queries Drive
 * received, and the bill count of the uploaded or restored database through billsIn. Failure cases
 * come from changing the plug-in answers or FakeDrive's files between calls.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "backupworld.h"
#include "cloudfakes.h"
#include "fakedrive.h"
#include "features/backup/domain/drivebackupservice.h"
#include "features/backup/domain/drivesignin.h"

namespace {

// A seeded BackupWorld whose Google sign-in is answered by its FakeDrive; service() and signIn()
// read their provider from the container on each call.
struct DriveWorld : BackupWorld
{
    DriveWorld()
    {
        seedShop();
        // Makes the silent sign-in answer with this account and getTokens with drive.token, so
        // every Drive request carries the bearer token FakeDrive checks.
        drive.signInAs(plugins(), QStringLiteral("owner@gmail.com"));
    }
    std::shared_ptr<DriveBackupService> service() { return container().read(driveBackupServiceProvider); }
    std::shared_ptr<DriveSignIn> signIn() { return container().read(driveSignInProvider); }
    FakeDrive drive;
};

} // namespace

TEST(DriveBackup, TheFirstBackupCreatesFolderAndFileLaterOnesReplaceItsContent)
{
    DriveWorld w;
    auto ui = std::make_shared<RecordingBackupUi>();
    // The first run finds no folder, so Drive is asked to create one before the upload; that is
    // why the folder is files[0] and the backup files[1].
    EXPECT_TRUE(await(w.service()->backupToDrive(ui)));
    EXPECT_EQ(ui->messages, QStringList({"⬆ Uploading to Google Drive…", "✓ Backup saved to Google Drive!"}));
    ASSERT_EQ(w.drive.files.size(), 2u);
    const FakeDrive::File folder = w.drive.files[0];
    EXPECT_EQ(folder.name, "Zembira Backups");
    EXPECT_EQ(folder.mimeType, "application/vnd.google-apps.folder");
    EXPECT_EQ(w.drive.files[1].name, "zembira_backup.sqlite");
    EXPECT_EQ(w.drive.files[1].parent, folder.id);
    EXPECT_EQ(w.drive.contentType, "application/x-sqlite3");
    EXPECT_EQ(billsIn(w.drive.files[1].content), 2);
    // The backup lists folders with no orderBy and fields files(id,name), then lists the file
    // inside the folder id with files(id) only; the empty middle field is the missing orderBy.
    EXPECT_EQ(w.drive.queries,
              QStringList({"name='Zembira Backups' and mimeType='application/vnd.google-apps.folder' and "
                           "trashed=false |  | files(id,name)",
                           "name='zembira_backup.sqlite' and '" + folder.id +
                               "' in parents and trashed=false |  | files(id)"}));

    // A sale, then the silent daily backup: the same file, new content, no second copy.
    addSale(w);
    auto quiet = std::make_shared<RecordingBackupUi>();
    // The second argument makes the backup silent; the file lookup now finds the existing file and
    // patches it, so files keeps two entries and billsIn sees the added sale (2 + 1 = 3).
    EXPECT_TRUE(await(w.service()->backupToDrive(quiet, true)));
    EXPECT_TRUE(quiet->messages.isEmpty());
    ASSERT_EQ(w.drive.files.size(), 2u);
    EXPECT_EQ(billsIn(w.drive.files[1].content), 3);

    const std::optional<DriveBackupInfo> info = await(w.service()->getDriveBackupInfo());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->time, "Jan 31, 2025 · 05:45 PM");
    // The size is the listed byte count divided by 1024 with integer division, followed by " KB".
    EXPECT_EQ(info->size, QString::number(w.drive.files[1].content.size() / 1024) + " KB");
    // Nothing left behind in the temporary folder.
    EXPECT_TRUE(QDir(w.plugins().temporaryDir).entryList(QDir::Files).isEmpty());
}

TEST(DriveBackup, DuplicatesAndMissingFields)
{
    DriveWorld w;
    // d1 is added before d2 and the folder lookup sends no orderBy, so FakeDrive lists d1 first;
    // the service keeps to that first folder even though d2 holds the newest file overall.
    w.drive.add({"d1", "Zembira Backups", "application/vnd.google-apps.folder", {}, {}, "2025-01-01T00:00:00Z"});
    w.drive.add({"d2", "Zembira Backups", "application/vnd.google-apps.folder", {}, {}, "2025-01-02T00:00:00Z"});
    w.drive.add(
        {"old", "zembira_backup.sqlite", "application/x-sqlite3", "d1", QByteArray(2047, 'x'), "2025-01-01T08:00:00Z"});
    // The trailing false leaves "new" without a size in listings.
    w.drive.add({"new", "zembira_backup.sqlite", "application/x-sqlite3", "d1", QByteArray(2047, 'y'),
                 "2025-03-04T09:05:00Z", false});
    w.drive.add({"other", "zembira_backup.sqlite", "application/x-sqlite3", "d2", {}, "2026-01-01T00:00:00Z"});

    // The newest file of the first folder: no size given.
    std::optional<DriveBackupInfo> info = await(w.service()->getDriveBackupInfo());
    ASSERT_TRUE(info.has_value());
    // The information lookup takes the newest file in d1 by modification time ("new", March), not
    // the first added ("old") nor d2's 2026 file.
    EXPECT_EQ(info->time, "Mar 04, 2025 · 09:05 AM");
    EXPECT_EQ(info->size, "—");
    // A missing size shows as a dash; with hasSize back on, 2047 / 1024 = 1 gives "1 KB".
    w.drive.find("new")->hasSize = true;
    EXPECT_EQ(await(w.service()->getDriveBackupInfo())->size, "1 KB");

    // A backup replaces the content of the first one listed.
    EXPECT_TRUE(await(w.service()->backupToDrive(nullptr, true)));
    // The backup's file lookup has no orderBy, so it patches "old", listed first by insertion,
    // while "new" keeps its 2047 'y' bytes and no file is created.
    EXPECT_EQ(billsIn(w.drive.find("old")->content), 2);
    EXPECT_EQ(w.drive.find("new")->content, QByteArray(2047, 'y'));
    EXPECT_EQ(w.drive.files.size(), 5u);
}

TEST(DriveBackup, RestoreChecksTheDownloadAndAsksFirst)
{
    DriveWorld w;
    // The backup holds two bills; the sale added afterwards lets the successful restore show the
    // database was replaced (3 back to 2).
    EXPECT_TRUE(await(w.service()->backupToDrive(nullptr, true)));
    FakeDrive::File &file = w.drive.files[1];
    const QByteArray stored = file.content;
    addSale(w);

    // Not a database: refused, nothing changed, no copy left in the temporary folder.
    file.content = "<html>not a database</html>";
    // Taken before the refused restore and compared after it: a download that is not a SQLite
    // database changes no data, and its copy is gone from the temporary folder.
    std::string before = w.fingerprint();
    auto ui = std::make_shared<RecordingBackupUi>();
    await(w.service()->restoreFromDrive(ui));
    EXPECT_EQ(ui->messages.last(),
              "Drive restore failed: Exception: The selected file is not a valid SQLite database backup.");
    EXPECT_EQ(w.fingerprint(), before);
    EXPECT_TRUE(QDir(w.plugins().temporaryDir).entryList(QDir::Files).isEmpty());
    // The question is asked before the download, so it is recorded even in the refused run; its
    // date is the file's modifiedTime in UTC, formatted in English.
    EXPECT_EQ(ui->questions.first(),
              "Restore from Google Drive backup?\nSaved: " +
                  QLocale(QLocale::English)
                      .toString(QDateTime::fromString(file.modifiedTime, Qt::ISODateWithMs).toUTC(),
                                "MMM dd, yyyy · hh:mm AP") +
                  "\n\nWARNING: This will replace all current data. The app must be "
                  "restarted after restore.");

    // Declined: nothing downloaded.
    file.content = stored;
    auto declined = std::make_shared<RecordingBackupUi>();
    // A confirmation with no answer counts as declining: with the request log cleared, no request
    // for the file's content and no message follow.
    declined->confirmAnswer = std::nullopt;
    w.drive.server.clearRequests();
    await(w.service()->restoreFromDrive(declined));
    EXPECT_TRUE(w.drive.server.requestsTo("/drive/v3/files/" + file.id).empty());
    EXPECT_TRUE(declined->messages.isEmpty());

    ui = std::make_shared<RecordingBackupUi>();
    await(w.service()->restoreFromDrive(ui));
    EXPECT_EQ(ui->messages,
              QStringList({"⬇ Downloading from Google Drive…", "✓ Drive restore complete — please restart the app."}));
    // The restored database at the live path holds the two bills from before the sale.
    EXPECT_EQ(billsIn(BackupWorld::readFile(w.dbPath())), 2);

    // An empty folder.
    w.drive.files.pop_back();
    // With the backup file removed, the folder is still found but the file lookup returns nothing,
    // giving the failure that names folder and file.
    ui = std::make_shared<RecordingBackupUi>();
    await(w.service()->restoreFromDrive(ui));
    EXPECT_EQ(ui->messages.last(), "Drive restore failed: Exception: No backup found in Google Drive → Zembira "
                                   "Backups/zembira_backup.sqlite");
}

TEST(DriveBackup, OverlappingCallsFindOrCreateOneFolder)
{
    // Right after signing in, the panel looks up its information while the user already backs up:
    // each lookup on its own would find no folder and create one, and a later restore would look
    // into the empty one.
    DriveWorld w;
    // Both lookups are created before the backup is awaited and awaited only after it, so the
    // three overlap; a single "Zembira Backups" folder shows they shared one find-or-create.
    auto service = w.service();
    QCoro::Task<std::optional<DriveBackupInfo>> first = service->getDriveBackupInfo();
    QCoro::Task<std::optional<DriveBackupInfo>> second = service->getDriveBackupInfo();
    EXPECT_TRUE(await(service->backupToDrive(nullptr, true)));
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(w.drive.named("Zembira Backups").size(), 1u);

    addSale(w);
    auto ui = std::make_shared<RecordingBackupUi>();
    // The restore looks in that single folder, finds the backup and brings back two bills.
    await(service->restoreFromDrive(ui));
    EXPECT_EQ(ui->messages.last(), "✓ Drive restore complete — please restart the app.");
    EXPECT_EQ(billsIn(BackupWorld::readFile(w.dbPath())), 2);

    // A lookup that fails is not kept: the next one asks Drive again.
    w.plugins().answer(Channels::googleSignIn, "getTokens", [](const QVariant &) -> QVariant {
        // FakeDrive compares against drive.token ("access-1"), so this token gets 401 and the
        // lookup yields nothing.
        return QVariantMap{{"accessToken", "expired"}};
    });
    EXPECT_FALSE(await(service->getDriveBackupInfo()).has_value());
    // Restoring the normal answers makes the next lookup succeed, so the failed one was not
    // remembered.
    w.drive.signInAs(w.plugins(), QStringLiteral("owner@gmail.com"));
    EXPECT_TRUE(await(service->getDriveBackupInfo()).has_value());
}

TEST(DriveBackup, WithoutAGoogleAccount)
{
    DriveWorld w;
    // No email makes the silent sign-in throw sign_in_required.
    w.drive.signInAs(w.plugins(), std::nullopt);
    auto ui = std::make_shared<RecordingBackupUi>();
    // The backup both shows the failure and throws it; failureOf returns the exception's text.
    EXPECT_TRUE(failureOf(w.service()->backupToDrive(ui)).contains("Not signed in to Google Drive."));
    EXPECT_EQ(ui->messages, QStringList({"Drive backup failed: Exception: Not signed in to Google Drive."}));
    EXPECT_FALSE(await(w.service()->getDriveBackupInfo()).has_value());
    await(w.service()->restoreFromDrive(ui));
    EXPECT_EQ(ui->messages.last(), "Drive restore failed: Exception: Not signed in to Google Drive.");
    // Without an account no request reaches Drive at all.
    EXPECT_TRUE(w.drive.server.requests().empty());
}

TEST(DriveBackup, SignInResultsAndTheirSentences)
{
    DriveWorld w;
    auto holder = w.container().read(googleAccountProvider);
    struct Case
    {
        QString code;
        QString message;
        QString expected;
    };
    // Known codes map to fixed sentences and ignore the plug-in's message ("x" for network_error);
    // the configuration error is matched in snake and camel case; an unknown code uses the message
    // when given, otherwise names the code in parentheses.
    const QList<Case> cases = {
        {"sign_in_canceled", "", "Google sign-in was cancelled."},
        {"sign_in_required", "", "Please sign in to your Google account."},
        {"network_error", "x", "Network error during Google sign-in. Check your connection."},
        {"client_configuration_error", "",
         "Google sign-in client configuration is invalid for this platform. Set GOOGLE_SIGN_IN_CLIENT_ID for desktop "
         "builds."},
        {"clientConfigurationError", "",
         "Google sign-in client configuration is invalid for this platform. Set "
         "GOOGLE_SIGN_IN_CLIENT_ID for desktop builds."},
        {"weird", "Token endpoint said no", "Google sign-in failed: Token endpoint said no"},
        {"weird", "", "Google sign-in failed (weird)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Each case replaces the signIn answer with one throwing that case's PlatformException.
        w.plugins().answer(Channels::googleSignIn, "signIn",
                           [c](const QVariant &) -> QVariant { throw PlatformException(c.code, c.message); });
        auto ui = std::make_shared<RecordingBackupUi>();
        EXPECT_EQ(await(w.signIn()->signInToGoogle(ui)), std::nullopt);
        EXPECT_EQ(ui->messages, QStringList({c.expected}));
        // A failed sign-in returns nullopt, shows exactly one message and leaves the account
        // holder empty.
        EXPECT_FALSE(holder->state().has_value());
    }
    // Any other exception is reported with its what() text after the same prefix.
    EXPECT_EQ(DriveSignIn::googleSignInErrorMessage(std::runtime_error("boom")), "Google sign-in failed: boom");

    w.plugins().answer(Channels::googleSignIn, "signIn", [](const QVariant &) -> QVariant {
        return QVariantMap{{"email", "owner@gmail.com"}};
    });
    auto ui = std::make_shared<RecordingBackupUi>();
    ASSERT_TRUE(await(w.signIn()->signInToGoogle(ui)).has_value());
    EXPECT_EQ(holder->state()->email, "owner@gmail.com");
    // An empty answer is treated as a cancellation and clears the account the previous sign-in
    // stored.
    w.plugins().answer(Channels::googleSignIn, "signIn", [](const QVariant &) -> QVariant { return {}; });
    EXPECT_EQ(await(w.signIn()->signInToGoogle(ui)), std::nullopt);
    EXPECT_EQ(ui->messages, QStringList({"Google sign-in was cancelled."}));
    EXPECT_FALSE(holder->state().has_value());
    // Signing out with no account leaves the holder empty.
    await(w.signIn()->signOutGoogle());
    EXPECT_FALSE(holder->state().has_value());
}
