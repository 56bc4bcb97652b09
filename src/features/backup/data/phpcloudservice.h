#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

#include "core/providers/providercontainer.h"
#include "core/platform/http.h"

class FirebaseAuth;
class Preferences;
class SecureStorage;

// What the backup server reports of the latest copy, ready to show.
struct CloudBackupInfo
{
    QString time;
    QString size;
    QString device;
};

// The signed client of the maker's backup server. Every request carries the company identifier,
// a timestamp, a fresh nonce, the device identifier, the SHA-256 of the signing key, the HMAC
// signature over method, path, company, timestamp, nonce and body hash, and the identity user's
// token when there is one.
class PhpCloudService
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Timeouts
    {
        std::chrono::milliseconds info{30000};
        std::chrono::milliseconds latest{120000};
        std::chrono::milliseconds uploadHeaders{45000};
    };

    PhpCloudService(std::shared_ptr<Preferences> preferences, std::shared_ptr<SecureStorage> secrets,
                    std::shared_ptr<FirebaseAuth> auth);
    ~PhpCloudService();

    // Nothing on any failure.
    QCoro::Task<std::optional<CloudBackupInfo>> getBackupInfo();
    // The latest backup's bytes, checked to start with the SQLite header; raises on failure.
    QCoro::Task<QByteArray> downloadLatestBackup();
    // Uploads the file's bytes as the one part "backup_file"; raises on failure.
    QCoro::Task<> uploadBackupFile(QString path);

    // The signed headers in the order the server reads them; raises when the company identifier or
    // the signing key is missing.
    QCoro::Task<Headers> signedHeaders(QByteArray body, QString method, QString path);
    static QByteArray signature(const QByteArray &key, const QString &method, const QString &path,
                                const QString &company, const QString &timestamp, const QString &nonce,
                                const QByteArray &body);
    static QString randomNonce();
    QCoro::Task<QString> deviceId();

    // The answer's JSON object; raises with the server's "error" or a sentence built on `context`.
    static QJsonObject ensureJsonOk(const HttpAnswer &answer, const QString &context);
    static std::optional<QString> parseApiErrorMessage(const HttpAnswer &answer);
    // "lastBackupAt" as shown: local time with milliseconds (and microseconds unless zero), or the
    // text itself when it is not an ISO-8601 date-time.
    static QString formatBackupTime(const QString &iso);

    void setTimeoutsForTests(Timeouts timeouts) { m_timeouts = timeouts; }

private:
    QCoro::Task<HttpAnswer> request(QString path, std::chrono::milliseconds timeout);
    QUrl urlFor(const QString &path) const;

    std::shared_ptr<Preferences> m_preferences;
    std::shared_ptr<SecureStorage> m_secrets;
    std::shared_ptr<FirebaseAuth> m_auth;
    HttpClient m_network;
    Timeouts m_timeouts;
};

extern const Provider<PhpCloudService> phpCloudServiceProvider;
