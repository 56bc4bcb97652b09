#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The installation's secrets kept as one JSON object in "secrets.json" beside the preference file:
// "account_signing_key" and "google_refresh_token" (texts) and "firebase_user" (an object with uid,
// email, displayName, photoUrl and idToken). The file is readable by its owner only (mode 0600):
// it is written through a private temporary file that replaces it when complete, and a file found
// readable by others is made private again. Secrets never go to the preference store or the log.
class SecretStore
{
public:
    static constexpr const char *kAccountSigningKey = "account_signing_key";
    static constexpr const char *kGoogleRefreshToken = "google_refresh_token";
    static constexpr const char *kFirebaseUser = "firebase_user";

    // The store of this installation (HostPaths::secretsFile()).
    static SecretStore installation();
    explicit SecretStore(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    // Every secret; empty when the file is missing or unreadable.
    QJsonObject all() const;
    QJsonValue value(const QString &key) const { return all().value(key); }
    // A text secret; nothing when absent or not a text.
    std::optional<QString> text(const QString &key) const;

    // Each returns false (and leaves the file as it was) when the file cannot be written.
    bool set(const QString &key, const QJsonValue &value);
    bool remove(const QString &key);

private:
    bool save(const QJsonObject &secrets) const;

    QString m_path;
};
