/*
 * Tests the account cloud backup path, from the backup service through the signing cloud client to
 * a fake server, covering upload, info, download and restore. CloudWorld seeds a shop and
 * provisions a company id, a signing key, an identity user and a token, so each test starts fully
 * credentialed and removes pieces to provoke failures. FakeBackupServer records requests and
 * uploads and answers each path from its answers table, and the tests compare the signature it
 * expects with the one that was sent. Restore tests fingerprint the shop before and after, to show
 * that a refused download changes nothing.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "backupworld.h"
#include "cloudfakes.h"
#include "core/platform/preferences.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/phpcloudservice.h"
#include "features/backup/domain/accountcloudbackupservice.h"

namespace {

// The world and the fake server share these values, so the server checks requests against the same
// company and key the client signs with.
const QString kCompany = QStringLiteral("CMP-42");
// The non-ASCII character checks that the key reaches the signer byte for byte after the
// QString::fromUtf8 round trip in CloudWorld.
const QByteArray kKey = "shared-signing-key-ü";

// A shop whose account is fully provisioned: company, signing key and identity user with a token.
struct CloudWorld : BackupWorld
{
    // An empty token is passed when a test needs requests sent without an identity token header.
    explicit CloudWorld(const QString &token = QStringLiteral("id-token-1"))
    {
        seedShop();
        plugins().preferences.insert(QStringLiteral("company_id"), kCompany);
        // The provider is reloaded after company_id is added, so the cloud client sees the new
        // value.
        await(container().read(preferencesProvider)->reload());
        provisionSecrets(plugins(), {{QStringLiteral("account_signing_key"), QString::fromUtf8(kKey)}});
        // The user and the token are set separately: without a user the backup fails before
        // sending anything, while an empty token only leaves its header out.
        plugins().authUser = QVariantMap{{"uid", "u1"}, {"email", "owner@example.com"}};
        plugins().authIdToken = token;
    }
    std::shared_ptr<PhpCloudService> cloud() { return container().read(phpCloudServiceProvider); }
    std::shared_ptr<AccountCloudBackupService> service() { return container().read(accountCloudBackupServiceProvider); }
};

} // namespace

TEST(AccountCloud, EveryRequestIsSignedOverTheExactBytesSent)
{
    CloudWorld w;
    FakeBackupServer server(kCompany, kKey);
    server.answers["/api/backup/info"] =
        FakeHttpResponse::json(R"({"lastBackupAt":"2025-01-31T12:15:02Z","sizeBytes":2047,"deviceName":"Till 1"})");

    auto ui = std::make_shared<RecordingBackupUi>();
    await(w.service()->backupToAccountCloud(ui));
    const std::optional<CloudBackupInfo> info = await(w.service()->getAccountCloudBackupInfo());
    ASSERT_EQ(server.rejected, 0);
    ASSERT_EQ(server.uploads.size(), 1u);
    // A snapshot of the database that holds the last sale, not a file read from disk mid-write.
    EXPECT_EQ(billsIn(server.uploads.front()), 2);
    EXPECT_EQ(ui->messages, QStringList({"⬆ Uploading backup to Zembira cloud…", "✓ Zembira cloud backup complete!"}));

    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(
        info->time,
        QDateTime::fromString("2025-01-31T12:15:02Z", Qt::ISODate).toLocalTime().toString("yyyy-MM-dd HH:mm:ss.zzz"));
    // sizeBytes 2047 divided by 1024 is about 1.999, which rounds to 2.0 at one decimal.
    EXPECT_EQ(info->size, "2.0 KB");
    EXPECT_EQ(info->device, "Till 1");

    const auto &requests = server.server.requests();
    // Exactly two requests are expected, the upload followed by the info query.
    ASSERT_EQ(requests.size(), 2u);
    const QByteArray device = requests[0].header("x-qelt-device");
    // The device id looks like dev_ followed by two numbers, and it is stored in preferences so
    // that later requests reuse it.
    EXPECT_TRUE(QRegularExpression("^dev_\\d+_\\d+$").match(QString::fromLatin1(device)).hasMatch()) << device.data();
    EXPECT_EQ(w.plugins().preferences.value("php_cloud_device_id").toString().toLatin1(), device);
    for (const FakeHttpRequest &r : requests) {
        EXPECT_EQ(r.header("x-qelt-device"), device); // made once, then the same on every request
        EXPECT_TRUE(
            QRegularExpression("^[a-z0-9]{24}$").match(QString::fromLatin1(r.header("x-qelt-nonce"))).hasMatch());
        EXPECT_EQ(r.header("x-firebase-idtoken"), "id-token-1");
        // The signed timestamp must lie within two minutes of the test's clock, which leaves room
        // for a slow run.
        EXPECT_NEAR(r.header("x-qelt-timestamp").toLongLong(), QDateTime::currentSecsSinceEpoch(), 120);
    }
    // A fresh nonce for each request, so a replayed request can be told apart.
    EXPECT_NE(requests[0].header("x-qelt-nonce"), requests[1].header("x-qelt-nonce"));
    // The GET covers the hash of an empty body.
    EXPECT_EQ(requests[1].header("x-qelt-signature"), server.expectedSignature(requests[1], QByteArray()));
}

TEST(AccountCloud, HeadersComeInTheirOrderAndTheTokenOnlyWhenThereIsOne)
{
    // With an empty token the header list has seven entries and no identity token header.
    CloudWorld w(QString{});
    const PhpCloudService::Headers headers = await(w.cloud()->signedHeaders("body", "post", "/api/backup/upload"));
    QList<QByteArray> names;
    for (const auto &h : headers)
        names << h.first;
    EXPECT_EQ(names, QList<QByteArray>({"Content-Type", "X-Qelt-Company", "X-Qelt-Timestamp", "X-Qelt-Nonce",
                                        "X-Qelt-Signature", "X-Qelt-Device", "X-Qelt-Backup-Key-Hash"}));
    EXPECT_EQ(headers[0].second, "application/json");
    // The key-hash header is the lower-case hex SHA-256 of the signing key, so it identifies the
    // key without sending it.
    EXPECT_EQ(headers[6].second, QCryptographicHash::hash(kKey, QCryptographicHash::Sha256).toHex());
    // Upper-cased method, lower-case hex.
    EXPECT_EQ(headers[4].second, PhpCloudService::signature(kKey, "POST", "/api/backup/upload", kCompany,
                                                            QString::fromLatin1(headers[2].second),
                                                            QString::fromLatin1(headers[3].second), "body"));
    EXPECT_EQ(headers[4].second, headers[4].second.toLower());
}

TEST(AccountCloud, MissingCredentialsFailBeforeAnythingIsSent)
{
    struct Case
    {
        const char *name;
        bool company;
        bool key;
        bool user;
        QString expected;
    };
    // Each case removes one credential; the expected text is matched as a substring of the
    // failure.
    const QList<Case> cases = {
        {"no company", false, true, true, "company ID is not set"},
        {"no signing key", true, false, true, "signing key is not set"},
        {"no identity user", true, true, false, "Sign in to your Zembira account"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudWorld w;
        FakeBackupServer server(kCompany, kKey);
        if (!c.company)
            w.plugins().preferences.remove("company_id");
        // Preferences are reloaded in every case, so a removed company id takes effect.
        await(w.container().read(preferencesProvider)->reload());
        if (!c.key)
            provisionSecrets(w.plugins(), {});
        if (!c.user)
            w.plugins().authUser.reset();
        auto ui = std::make_shared<RecordingBackupUi>();
        EXPECT_TRUE(failureOf(w.service()->backupToAccountCloud(ui)).contains(c.expected));
        // With a user present, a progress message comes before the failure, making two messages; a
        // missing user fails before any progress message, so the failure is the only one.
        ASSERT_EQ(ui->messages.size(), c.user ? 2 : 1);
        EXPECT_TRUE(ui->messages.last().startsWith("Cloud backup failed: Exception: "))
            << ui->messages.last().toStdString();
        EXPECT_TRUE(server.server.requests().empty());
        // Silent: the same failure, nothing shown.
        auto quiet = std::make_shared<RecordingBackupUi>();
        // The second argument asks for a silent run: it fails the same way but shows nothing.
        EXPECT_FALSE(failureOf(w.service()->backupToAccountCloud(quiet, true)).isEmpty());
        EXPECT_TRUE(quiet->messages.isEmpty());
    }
}

TEST(AccountCloud, ErrorAnswersBecomeTheirSentences)
{
    struct Case
    {
        int status;
        QByteArray body;
        QString expected; // empty: passes
    };
    // Traced rules: ok true passes; ok false without error uses the given context; an error field
    // wins at any status; a non-2xx answer without error gets the status appended, e.g. 403 gives
    // the context followed by (HTTP 403); a body that is not a JSON object reports invalid JSON
    // with its status.
    const QList<Case> cases = {
        {200, R"({"ok":true})", ""},
        {200, R"({"ok":false})", "Cloud backup upload failed"},
        {200, R"({"ok":false,"error":"Quota exceeded"})", "Quota exceeded"},
        {500, R"({"error":"Server is down"})", "Server is down"},
        {403, R"({"message":"no"})", "Cloud backup upload failed (HTTP 403)"},
        {502, "<html>Bad gateway</html>", "Cloud backup upload failed: invalid JSON response (HTTP 502)"},
        {200, R"(["ok"])", "Cloud backup upload failed: invalid JSON response (HTTP 200)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        QString error;
        try {
            // The answer is passed as a status and body pair, together with the context sentence
            // for failures.
            PhpCloudService::ensureJsonOk({c.status, c.body}, "Cloud backup upload failed");
        } catch (const BackupException &e) {
            error = e.sentence();
        }
        EXPECT_EQ(error, c.expected);
    }
}

TEST(AccountCloud, InformationIsShownOnlyWhenTheAnswerHoldsIt)
{
    struct Case
    {
        QByteArray body;
        std::optional<QString> time;
        QString size;
        QString device;
    };
    // Without lastBackupAt there is no info. A time is passed through even when it is not ISO.
    // 1024 bytes shows 1.0 KB, a missing size shows a dash, and a missing device shows Unknown. A
    // non-numeric size, or ok false, yields no info even when a time is present.
    const QList<Case> cases = {
        {R"({"sizeBytes":10})", std::nullopt, "", ""},
        {R"({"lastBackupAt":"yesterday","sizeBytes":1024})", "yesterday", "1.0 KB", "Unknown"},
        {R"({"lastBackupAt":"yesterday"})", "yesterday", "—", "Unknown"},
        {R"({"lastBackupAt":"yesterday","sizeBytes":"big"})", std::nullopt, "", ""},
        {R"({"ok":false,"lastBackupAt":"yesterday"})", std::nullopt, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        CloudWorld w;
        FakeBackupServer server(kCompany, kKey);
        server.answers["/api/backup/info"] = FakeHttpResponse::json(c.body);
        const std::optional<CloudBackupInfo> info = await(w.cloud()->getBackupInfo());
        ASSERT_EQ(info.has_value(), c.time.has_value());
        if (!info)
            continue;
        EXPECT_EQ(info->time, *c.time);
        EXPECT_EQ(info->size, c.size);
        EXPECT_EQ(info->device, c.device);
    }
    // A six-digit fraction is parsed to milliseconds and its last three digits, 456, are appended,
    // so .123456 survives the conversion to local time.
    EXPECT_EQ(PhpCloudService::formatBackupTime("2025-01-31T17:45:02.123456+00:00"),
              QDateTime::fromString("2025-01-31T17:45:02.123Z", Qt::ISODateWithMs)
                      .toLocalTime()
                      .toString("yyyy-MM-dd HH:mm:ss.zzz") +
                  "456");
}

TEST(AccountCloud, AStallingServerTimesOut)
{
    CloudWorld w;
    FakeBackupServer server(kCompany, kKey);
    FakeHttpResponse hang;
    hang.hang = true;
    server.answers["/api/backup/latest"] = hang;
    server.answers["/api/backup/info"] = hang;
    // All three timeouts are cut to 300 ms, so the hanging answers fail quickly instead of
    // stalling the test.
    w.cloud()->setTimeoutsForTests(
        {std::chrono::milliseconds(300), std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    try {
        await(w.cloud()->downloadLatestBackup());
        FAIL() << "a download from a stalled server";
    } catch (const BackupException &e) {
        EXPECT_TRUE(e.sentence().contains("did not answer")) << e.sentence().toStdString();
    }
    // Info from a stalled server comes back empty instead of throwing.
    EXPECT_FALSE(await(w.cloud()->getBackupInfo()).has_value());
}

TEST(AccountCloud, RestoreReplacesTheShopOnlyWithADatabase)
{
    CloudWorld w;
    FakeBackupServer server(kCompany, kKey);
    // What the server keeps: this shop's snapshot with its two bills.
    await(w.service()->backupToAccountCloud(nullptr, true));
    ASSERT_EQ(server.uploads.size(), 1u);
    // The stored snapshot is kept for the final case, where it is served as a valid download.
    const QByteArray stored = server.uploads.front();

    struct Case
    {
        const char *name;
        FakeHttpResponse answer;
        QString message;
    };
    // Each refusal must leave the shop untouched. The last case is only the 15-character header
    // text of an SQLite file, which is too short to be a database.
    const QList<Case> refused = {
        {"not sqlite with 200", FakeHttpResponse::text("<html>login</html>"),
         "Cloud restore failed: Exception: The server did not return a valid SQLite backup."},
        {"error status", FakeHttpResponse::json(R"({"error":"No backup yet"})", 404),
         "Cloud restore failed: Exception: No backup yet"},
        {"error status without error", FakeHttpResponse::text("", 500),
         "Cloud restore failed: Exception: Cloud backup download failed: HTTP 500"},
        {"15 bytes", FakeHttpResponse::text("SQLite format 3"),
         "Cloud restore failed: Exception: The server did not return a valid SQLite backup."},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        server.answers["/api/backup/latest"] = c.answer;
        // The fingerprint taken before the restore is compared afterwards, showing that the files
        // and preferences are unchanged.
        const std::string before = w.fingerprint();
        auto ui = std::make_shared<RecordingBackupUi>();
        await(w.service()->restoreFromAccountCloud(ui));
        ASSERT_FALSE(ui->messages.isEmpty());
        EXPECT_EQ(ui->messages.last(), c.message);
        EXPECT_EQ(w.fingerprint(), before);
    }

    // Cancelling the confirmation downloads nothing.
    auto cancelled = std::make_shared<RecordingBackupUi>();
    // Declining the confirmation is expected to stop the restore before any request is made.
    cancelled->confirmAnswer = false;
    // Earlier requests are cleared, so the emptiness check below sees only what the cancelled
    // restore sent.
    server.server.clearRequests();
    await(w.service()->restoreFromAccountCloud(cancelled));
    EXPECT_TRUE(server.server.requests().empty());
    EXPECT_EQ(cancelled->questions,
              QStringList({"WARNING: This will replace all current data with your Zembira cloud backup.\n\n"
                           "The app must be restarted after restore."}));

    // A sale after the backup is gone once the backup is restored.
    addSale(w);
    server.answers["/api/backup/latest"] = FakeHttpResponse::text(stored);
    auto ui = std::make_shared<RecordingBackupUi>();
    await(w.service()->restoreFromAccountCloud(ui));
    EXPECT_EQ(ui->messages.last(), "✓ Restore complete — please restart the app.");
    // Two bills again: the restored file is the stored snapshot, not the database that held the
    // extra sale.
    EXPECT_EQ(billsIn(BackupWorld::readFile(w.dbPath())), 2);
}
