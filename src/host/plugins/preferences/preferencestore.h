#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// The preference store kept as one JSON file. Each value is written with its type (bool, int64,
// double, string, string list) so that it reads back as the same type, even a whole double. Every
// change rewrites the file through a temporary file that replaces it only when complete, so an
// interrupted write leaves the previous file as it was. A file that cannot be read is set aside as
// "<name>.bad" and the store starts empty.
class PreferenceStore
{
public:
    enum class Type { Bool, Int, Double, String, StringList };

    explicit PreferenceStore(QString path);

    const QString &path() const { return m_path; }
    // Values as bool, qint64, double, QString or a QVariantList of QString.
    const QVariantMap &values() const { return m_values; }

    // The value as the store keeps it for that type (an integer given for a double becomes a
    // double), or nullopt when it does not fit the type.
    static std::optional<QVariant> normalized(Type type, const QVariant &value);

    // Each returns an empty text on success, or the reason it failed; a failed change leaves both
    // the file and the values as they were.
    QString set(const QString &key, Type type, const QVariant &value);
    QString remove(const QString &key);
    QString clear();

    static QByteArray serialize(const QVariantMap &values);
    // Nullopt when the bytes are not a store this class wrote.
    static std::optional<QVariantMap> parse(const QByteArray &bytes);

    // Tests only: runs after half of the new file is written, before it replaces the old one.
    static void setInterruptHookForTests(std::function<void()> hook);

private:
    void load();
    QString persist(const QVariantMap &next);

    QString m_path;
    QVariantMap m_values;
};
