/*
 * Tests host secret storage. Secrets go to a secrets.json beside preferences.json with owner-only
 * permissions, survive a restart and never appear in the log or the preferences file. A
 * SecretStore write the disk cannot hold leaves the old file and no extra files. A hand-written
 * secrets file readable by group and others is made private and its firebase_user serves
 * AuthService. A user without a uid or a file of broken JSON gives nothing. The company id is read
 * from the preferences, and an empty one counts as absent.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/platform/authservice.h"
#include "core/platform/firebaseauth.h"
#include "core/platform/preferences.h"
#include "core/platform/securestorage.h"
#include "filesizelimit.h"
#include "host/plugins/secure_storage/secretstore.h"
#include "hostworld.h"

namespace {

// A distinctive value, so the test can search the log and the preferences file for it.
const QString kSigningKey = QStringLiteral("sk_live_never_in_the_log_4711");

QString secretsPath(HostWorld &world)
{
    return world.env.dataDir() + QStringLiteral("/secrets.json");
}

// Writes the given object as JSON to the world's secrets.json, then sets the given permission bits
// on it.
void provision(HostWorld &world, const QJsonObject &secrets, QFileDevice::Permissions mode)
{
    QFile f(secretsPath(world));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(secrets).toJson());
    f.close();
    ASSERT_TRUE(QFile::setPermissions(secretsPath(world), mode));
}

// Returns an empty array when the file cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SecureStorage, SecretsLiveOnlyInAPrivateFileBesideThePreferences)
{
    HostWorld world;
    LogCapture log(true);
    auto storage = world.container.read(secureStorageProvider);
    auto prefs = world.container.read(preferencesProvider);
    await(prefs->ensureLoaded());
    ASSERT_TRUE(await(prefs->setString("shop_name", "Annapurna")));

    await(storage->write(SecureStorage::kAccountSigningKey, kSigningKey));
    // Only the read and write bits for the owner may remain; Qt reports them both as Owner and as
    // User flags for the user running the test.
    EXPECT_EQ(QFile::permissions(secretsPath(world)),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_FALSE(readAll(world.env.dataDir() + "/preferences.json").contains(kSigningKey.toUtf8()));

    // After the restart the provider is read again, so the value must come from the file on disk.
    world.restart();
    storage = world.container.read(secureStorageProvider);
    EXPECT_EQ(await(storage->read(SecureStorage::kAccountSigningKey)), kSigningKey);
    // A key that was never written reads as nullopt.
    EXPECT_EQ(await(storage->read("google_refresh_token")), std::nullopt);
    await(storage->remove(SecureStorage::kAccountSigningKey));
    EXPECT_EQ(await(storage->read(SecureStorage::kAccountSigningKey)), std::nullopt);
    // The secret must not appear anywhere in the captured log.
    EXPECT_FALSE(log.text().contains(kSigningKey));
}

// A disk that fills while secrets.json is rewritten: the new bytes wait in the save file's buffer
// and only part of them reaches the disk. The file stays as it was, with no temporary file beside
// it; with room again the next write lands.
TEST(SecureStorage, AWriteTheDiskCannotHoldWhollyLeavesTheOldFile)
{
    TestEnv env;
    SecretStore store(env.dataDir() + QStringLiteral("/secrets.json"));
    ASSERT_TRUE(store.set(SecretStore::kAccountSigningKey, kSigningKey));
    const QByteArray before = readAll(store.path());
    // Hidden files are listed too, so a leftover temporary file would show up in the later
    // comparison.
    const QStringList files = QDir(env.dataDir()).entryList(QDir::Files | QDir::Hidden);
    const QString token(2000, u't');
    {
        // The cap is 100 bytes more than the current file, well below what a 2000-character token
        // needs, so the rewrite cannot fit; leaving the scope lifts the cap.
        FileSizeLimit full(before.size() + 100);
        ASSERT_TRUE(full.applied());
        EXPECT_FALSE(store.set(SecretStore::kGoogleRefreshToken, token));
    }
    EXPECT_EQ(readAll(store.path()), before);
    EXPECT_EQ(QDir(env.dataDir()).entryList(QDir::Files | QDir::Hidden), files);

    // With the cap lifted the same write succeeds, and the key written earlier is still there.
    EXPECT_TRUE(store.set(SecretStore::kGoogleRefreshToken, token));
    EXPECT_EQ(store.text(SecretStore::kGoogleRefreshToken), token);
    EXPECT_EQ(store.text(SecretStore::kAccountSigningKey), kSigningKey);
}

TEST(SecureStorage, AHandProvisionedFileIsMadePrivateAndServesTheIdentityUser)
{
    HostWorld world;
    QJsonObject user{{"uid", "u-17"},
                     {"email", "owner@example.com"},
                     {"displayName", "Owner"},
                     {"photoUrl", ""},
                     {"idToken", "id-token-xyz"}};
    // The file starts out readable by group and others.
    provision(world, {{"account_signing_key", kSigningKey}, {"firebase_user", user}},
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    auto auth = world.container.read(firebaseAuthProvider);
    const std::optional<AuthUser> current = await(AuthService::currentUser(auth));
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->uid, "u-17");
    EXPECT_EQ(current->email, "owner@example.com");
    EXPECT_EQ(await(auth->getIdToken()), "id-token-xyz");
    // Serving the user has cleared the group and other read bits.
    EXPECT_EQ(QFile::permissions(secretsPath(world)) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // A user without a uid is no user; an unreadable file holds no secrets.
    provision(world, {{"firebase_user", QJsonObject{{"email", "x@example.com"}}}},
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(await(AuthService::currentUser(auth)).has_value());
    QFile f(secretsPath(world));
    // Truncating and writing broken JSON makes a file that cannot be parsed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ not json");
    f.close();
    // A newly read storage finds no secret in a file it cannot parse.
    EXPECT_EQ(await(world.container.read(secureStorageProvider)->read(SecureStorage::kAccountSigningKey)),
              std::nullopt);
}

TEST(SecureStorage, CompanyIdComesFromThePreferences)
{
    HostWorld world;
    auto prefs = world.container.read(preferencesProvider);
    await(prefs->ensureLoaded());
    // An unset company id reads as nullopt.
    EXPECT_EQ(await(AuthService::getCompanyId(prefs)), std::nullopt);
    ASSERT_TRUE(await(prefs->setString("company_id", "")));
    // An empty company id also reads as nullopt, not as an empty string.
    EXPECT_EQ(await(AuthService::getCompanyId(prefs)), std::nullopt);
    ASSERT_TRUE(await(prefs->setString("company_id", "CMP-42")));
    EXPECT_EQ(await(AuthService::getCompanyId(prefs)), "CMP-42");
}
