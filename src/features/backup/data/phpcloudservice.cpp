/*
 * Talks to the backup server over signed HTTP to read the latest backup's details, download that
 * backup, and upload a database file. Each call builds its URL from the configured backup origin
 * and then awaits signedHeaders. That step gathers the company identifier, the signing key, a
 * device identifier kept in preferences and, when someone is signed in, an identity token, and it
 * signs the method, path and body hash with HMAC-SHA-256. Answers pass through ensureJsonOk or
 * parseApiErrorMessage, which turn a failed status, invalid JSON or "ok": false into
 * BackupException, carrying the server's "error" when there is one. getBackupInfo turns every
 * failure into an empty result, while the other two calls raise.
 */
#include "features/backup/data/phpcloudservice.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "core/platform/authservice.h"
#include "core/platform/preferences.h"
#include "core/platform/securestorage.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/databasesnapshot.h"
#include "core/platform/serverorigins.h"

using namespace Qt::Literals::StringLiterals;

// Each service instance is built from the preferences, secure storage and auth instances read from
// the same container.
const Provider<PhpCloudService> phpCloudServiceProvider(u"phpCloudServiceProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<PhpCloudService>(c.read(preferencesProvider), c.read(secureStorageProvider),
                                             c.read(firebaseAuthProvider));
});

namespace {
const QString kDeviceIdKey = u"php_cloud_device_id"_s;
constexpr char kBoundaryPrefix[] = "zembira-backup-";

// Lowercase hex of the SHA-256 digest; used both for the body hash inside the signature and for
// the key-hash header.
QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Truncates toward zero: 45000 ms gives "45" and 1500 ms gives "1". Used only in timeout messages.
QString seconds(std::chrono::milliseconds timeout)
{
    return QString::number(std::chrono::duration_cast<std::chrono::seconds>(timeout).count());
}
} // namespace

PhpCloudService::PhpCloudService(std::shared_ptr<Preferences> preferences, std::shared_ptr<SecureStorage> secrets,
                                 std::shared_ptr<FirebaseAuth> auth)
    : m_preferences(std::move(preferences)), m_secrets(std::move(secrets)), m_auth(std::move(auth))
{
}

PhpCloudService::~PhpCloudService() = default;

// The origin and path are joined as plain text with nothing added between them, so the path must
// bring its own leading slash. With no origin configured this raises before any request is built.
QUrl PhpCloudService::urlFor(const QString &path) const
{
    const QUrl origin = ServerOrigins::backupOrigin();
    if (origin.isEmpty())
        throw BackupException(u"No backup server is configured for this build."_s);
    return QUrl(origin.toString() + path);
}

// The server has to rebuild exactly this text: the upper-cased method, path, company, timestamp,
// nonce and hex body hash, joined by '|'. Changing the order, the separator or the case breaks
// every request. An empty body is still hashed, so a GET signs the hash of zero bytes.
QByteArray PhpCloudService::signature(const QByteArray &key, const QString &method, const QString &path,
                                      const QString &company, const QString &timestamp, const QString &nonce,
                                      const QByteArray &body)
{
    const QString text =
        QStringList{method.toUpper(), path, company, timestamp, nonce, QString::fromLatin1(sha256Hex(body))}.join(u'|');
    return QMessageAuthenticationCode::hash(text.toUtf8(), key, QCryptographicHash::Sha256).toHex();
}

// 24 characters drawn uniformly from 36 symbols by the system generator. It also supplies the tail
// of the multipart boundary.
QString PhpCloudService::randomNonce()
{
    static const QString alphabet = u"abcdefghijklmnopqrstuvwxyz0123456789"_s;
    QString nonce;
    nonce.reserve(24);
    for (int i = 0; i < 24; ++i)
        nonce += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return nonce;
}

// An empty stored value counts as absent. A new identifier is "dev_", then the time in
// microseconds, then a random number below 2^31. It is stored so that later calls reuse it. The
// microseconds come from milliseconds times 1000, so their last three digits are always zero:
// 1700000000123 ms gives 1700000000123000.
QCoro::Task<QString> PhpCloudService::deviceId()
{
    // The local copy holds the preferences for the coroutine's whole run across its suspensions.
    const auto prefs = m_preferences;
    co_await prefs->ensureLoaded();
    const std::optional<QString> stored = prefs->getString(kDeviceIdKey);
    if (stored && !stored->isEmpty())
        co_return QString(*stored);
    const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
    const QString made = u"dev_"_s + QString::number(micros) + u'_' +
                         QString::number(QRandomGenerator::system()->bounded(quint32(1u << 31)));
    co_await prefs->setString(kDeviceIdKey, made);
    co_return made;
}

// The body hashed here is the raw bytes passed in. For an upload these are the file's bytes, not
// the multipart body that is actually sent.
QCoro::Task<PhpCloudService::Headers> PhpCloudService::signedHeaders(QByteArray body, QString method, QString path)
{
    const auto secrets = m_secrets;
    const auto auth = m_auth;
    const std::optional<QString> company = co_await AuthService::getCompanyId(m_preferences);
    if (!company)
        throw BackupException(u"The account's company ID is not set on this device."_s);
    const std::optional<QString> key = co_await secrets->read(QString::fromLatin1(SecureStorage::kAccountSigningKey));
    if (!key || key->isEmpty())
        throw BackupException(u"The account signing key is not set on this device."_s);
    // The timestamp is in whole seconds, and the nonce is new on every call, so two identical
    // requests within the same second still sign differently.
    const QString timestamp = QString::number(QDateTime::currentSecsSinceEpoch());
    const QString nonce = randomNonce();
    const QByteArray keyBytes = key->toUtf8();
    const QByteArray signed_ = signature(keyBytes, method, path, *company, timestamp, nonce, body);
    const QString device = co_await deviceId();

    Headers headers{{"Content-Type", "application/json"},
                    {"X-Qelt-Company", company->toUtf8()},
                    {"X-Qelt-Timestamp", timestamp.toUtf8()},
                    {"X-Qelt-Nonce", nonce.toUtf8()},
                    {"X-Qelt-Signature", signed_},
                    {"X-Qelt-Device", device.toUtf8()},
                    {"X-Qelt-Backup-Key-Hash", sha256Hex(keyBytes)}};
    // Failing to read the current user or the token is not an error: the request then goes out
    // without the token header.
    std::optional<AuthUser> user;
    try {
        user = co_await auth->currentUser();
    } catch (...) {
        user.reset();
    }
    if (user) {
        QString token;
        try {
            token = co_await auth->getIdToken();
        } catch (...) {
            token.clear();
        }
        if (!token.isEmpty())
            headers.append({"X-Firebase-IdToken", token.toUtf8()});
    }
    co_return headers;
}

// Every GET signs an empty body, and its deadline covers the whole answer. requireAnswer receives
// the timeout message for when no answer came. Judging the status is left to the caller.
QCoro::Task<HttpAnswer> PhpCloudService::request(QString path, std::chrono::milliseconds timeout)
{
    HttpRequest request(urlFor(path));
    const Headers headers = co_await signedHeaders(QByteArray(""), u"GET"_s, path);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    HttpAnswer answer =
        co_await httpSend(m_network, std::move(request), "GET", QByteArray(), HttpDeadline::wholeAnswer, timeout);
    requireAnswer(answer, u"The backup server did not answer within "_s + seconds(timeout) + u" seconds."_s);
    co_return answer;
}

// A string "error" is returned as it is. An object or array comes back as compact JSON, so
// {"error":{"code":3}} gives {"code":3}. A number or bool comes back as its variant text. An
// absent or null member, or a body that is not a JSON object, gives nothing.
std::optional<QString> PhpCloudService::parseApiErrorMessage(const HttpAnswer &answer)
{
    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue error = doc.object().value(u"error"_s);
    if (error.isUndefined() || error.isNull())
        return std::nullopt;
    if (error.isString())
        return error.toString();
    if (error.isObject())
        return QString::fromUtf8(QJsonDocument(error.toObject()).toJson(QJsonDocument::Compact));
    if (error.isArray())
        return QString::fromUtf8(QJsonDocument(error.toArray()).toJson(QJsonDocument::Compact));
    return error.toVariant().toString();
}

// The JSON is checked first, so a failed status with a non-JSON body reports "invalid JSON
// response". Example: 403 with {"error":"denied"} raises "denied", and 500 with {} raises "context
// (HTTP 500)". A missing "ok" counts as success; only an explicit false fails.
QJsonObject PhpCloudService::ensureJsonOk(const HttpAnswer &answer, const QString &context)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(answer.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw BackupException(context + u": invalid JSON response (HTTP "_s + QString::number(answer.status) + u')');
    const QJsonObject object = doc.object();
    const std::optional<QString> error = parseApiErrorMessage(answer);
    if (!answer.succeeded())
        throw BackupException(error.value_or(context + u" (HTTP "_s + QString::number(answer.status) + u')'));
    if (object.value(u"ok"_s) == QJsonValue(false))
        throw BackupException(error.value_or(context));
    return object;
}

// Tries ISO with milliseconds first, then plain ISO.
QString PhpCloudService::formatBackupTime(const QString &iso)
{
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(iso, Qt::ISODate);
    if (!when.isValid())
        return iso;
    // Qt keeps milliseconds only; the three digits after them are read from the text.
    int micros = 0;
    // Matches the seconds' colon and two digits, then a '.' or ',' fraction. Example: ":05.123456"
    // captures "123456", mid(3,3) gives "456", so the text ends "05.123456". A fraction of "1234"
    // gives "4", padded to "400". A value of 45 is shown as "045".
    static const QRegularExpression fraction(uR"(:\d\d[.,](\d+))"_s);
    const QRegularExpressionMatch m = fraction.match(iso);
    if (m.hasMatch() && m.captured(1).size() > 3)
        micros = m.captured(1).mid(3, 3).leftJustified(3, u'0').toInt();
    QString text = when.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    if (micros != 0)
        text += QString::number(micros).rightJustified(3, u'0');
    return text;
}

// A null or missing lastBackupAt means no backup exists and gives nothing. The same empty result
// also comes from any exception, so callers cannot tell "none" from "failed".
QCoro::Task<std::optional<CloudBackupInfo>> PhpCloudService::getBackupInfo()
{
    try {
        const HttpAnswer answer = co_await request(u"/api/backup/info"_s, m_timeouts.info);
        const QJsonObject object = ensureJsonOk(answer, u"Failed to read cloud backup info"_s);
        const QJsonValue last = object.value(u"lastBackupAt"_s);
        if (last.isUndefined() || last.isNull())
            co_return std::nullopt;
        const QString lastText = last.isString() ? last.toString() : last.toVariant().toString();
        CloudBackupInfo info;
        info.time = formatBackupTime(lastText);
        // A missing size shows a dash, and a non-numeric size drops the whole result. A number is
        // cut to an integer and divided by 1024 to one decimal, so 1536 shows "1.5 KB".
        const QJsonValue size = object.value(u"sizeBytes"_s);
        if (size.isUndefined() || size.isNull())
            info.size = u"—"_s;
        else if (!size.isDouble())
            co_return std::nullopt;
        else
            info.size = QString::number(double(qint64(size.toDouble())) / 1024.0, 'f', 1) + u" KB"_s;
        const QJsonValue device = object.value(u"deviceName"_s);
        info.device = device.isUndefined() || device.isNull() ? u"Unknown"_s : device.toVariant().toString();
        co_return info;
    } catch (...) {
        co_return std::nullopt;
    }
}

// The status is checked before the content: a failed answer reports the server's error. A
// successful answer whose first 16 bytes fail isSqliteHeader is still searched for an "error"
// message.
QCoro::Task<QByteArray> PhpCloudService::downloadLatestBackup()
{
    const HttpAnswer answer = co_await request(u"/api/backup/latest"_s, m_timeouts.latest);
    if (!answer.succeeded())
        throw BackupException(parseApiErrorMessage(answer).value_or(u"Cloud backup download failed: HTTP "_s +
                                                                    QString::number(answer.status)));
    if (!isSqliteHeader(answer.body.left(16)))
        throw BackupException(
            parseApiErrorMessage(answer).value_or(u"The server did not return a valid SQLite backup."_s));
    co_return answer.body;
}

// The whole file is read into memory before signing. The deadline here is only for the answer's
// headers, unlike the whole-answer deadline the GETs use.
QCoro::Task<> PhpCloudService::uploadBackupFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupException(u"Could not read the backup file: "_s + file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    const QString apiPath = u"/api/backup/upload"_s;
    HttpRequest request(urlFor(apiPath));
    const Headers headers = co_await signedHeaders(bytes, u"POST"_s, apiPath);
    // The boundary is the fixed prefix plus a fresh nonce.
    const QByteArray boundary = kBoundaryPrefix + randomNonce().toLatin1();
    for (const auto &[name, value] : headers) {
        // The multipart type with its boundary replaces the signed JSON content type.
        request.setRawHeader(name, name == "Content-Type" ? "multipart/form-data; boundary=" + boundary : value);
    }
    QByteArray body;
    body.reserve(bytes.size() + 512);
    // One multipart part with CRLF line ends. The closing boundary ends with "--".
    body += "--" + boundary + "\r\n";
    body += "content-type: application/octet-stream\r\n";
    body += "content-disposition: form-data; name=\"backup_file\"; filename=\"zembira_backup.sqlite\"\r\n";
    body += "\r\n";
    body += bytes;
    body += "\r\n--" + boundary + "--\r\n";
    const std::chrono::milliseconds timeout = m_timeouts.uploadHeaders;
    const HttpAnswer answer =
        co_await httpSend(m_network, std::move(request), "POST", std::move(body), HttpDeadline::headers, timeout);
    requireAnswer(answer, u"The backup server did not answer within "_s + seconds(timeout) + u" seconds."_s);
    // The answer's object is discarded; only whether the call raises matters.
    ensureJsonOk(answer, u"Cloud backup upload failed"_s);
}
