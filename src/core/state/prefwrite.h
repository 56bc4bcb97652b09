#pragma once

#include <QString>

#include <stdexcept>

// A preference write that the store refused. Holders whose setters must stop on a failed write
// raise it; its text names the key.
class PreferenceWriteError : public std::runtime_error
{
public:
    explicit PreferenceWriteError(const QString &key)
        : std::runtime_error(QStringLiteral("Could not save the setting %1").arg(key).toStdString()), m_key(key)
    {
    }
    const QString &key() const { return m_key; }

private:
    QString m_key;
};

// Throws PreferenceWriteError when a setter of the store answered false.
inline void requireWritten(bool ok, const QString &key)
{
    if (!ok)
        throw PreferenceWriteError(key);
}
