#include "host/plugins/secure_storage/secretstore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "core/logging/applog.h"
#include "host/hostpaths.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

SecretStore SecretStore::installation()
{
    return SecretStore(HostPaths::secretsFile());
}

QJsonObject SecretStore::all() const
{
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return {};
    // A hand-provisioned file may have been created with the usual umask: others must not read it.
    if ((QFile::permissions(m_path) & ~(kPrivate | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0) {
        AppLog::w(LogTag::plugins, u"Secrets: secrets.json was readable by others; it is private again"_s);
        QFile::setPermissions(m_path, kPrivate);
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        AppLog::w(LogTag::plugins, u"Secrets: cannot read secrets.json: "_s + file.errorString());
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Never the content: it holds secrets.
        AppLog::w(LogTag::plugins, u"Secrets: secrets.json is not a JSON object; no secret is available"_s);
        return {};
    }
    return doc.object();
}

std::optional<QString> SecretStore::text(const QString &key) const
{
    const QJsonValue v = value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

bool SecretStore::set(const QString &key, const QJsonValue &value)
{
    QJsonObject secrets = all();
    secrets.insert(key, value);
    return save(secrets);
}

bool SecretStore::remove(const QString &key)
{
    QJsonObject secrets = all();
    if (!secrets.contains(key))
        return true;
    secrets.remove(key);
    return save(secrets);
}

bool SecretStore::save(const QJsonObject &secrets) const
{
    if (m_path.isEmpty())
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        AppLog::w(LogTag::plugins, u"Secrets: cannot write secrets.json: "_s + file.errorString());
        return false;
    }
    // Private before the first byte is written; the rename keeps the mode.
    if (!file.setPermissions(kPrivate)) {
        file.cancelWriting();
        AppLog::w(LogTag::plugins, u"Secrets: cannot make the new secrets.json private"_s);
        return false;
    }
    // Written out before the commit, which would rename a file whose buffered bytes a full disk
    // refused into place all the same.
    const QByteArray bytes = QJsonDocument(secrets).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        AppLog::w(LogTag::plugins, u"Secrets: cannot write secrets.json: "_s + file.errorString());
        return false;
    }
    return true;
}
