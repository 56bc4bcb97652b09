#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

// The preference store kept as one JSON file. Each value is written with its type (bool, int64,
// double, string, string list) so that it reads back as the same type, even a whole double. Every
// change rewrites the file through a temporary file that replaces it only when complete, so an
// interrupted write leaves the previous file as it was. An entry that cannot be read (an unknown
// type, a hand edit, a newer build's value) is left out of the values, copied to "<name>.bad" with
// a copy of the whole file beside it ("<name>.original"), and carried through every rewrite as it
// was, so that a later start still sees it as unreadable rather than missing; setting or removing
// its key replaces it. An entry over 1 MB (far above any real setting) is set aside the same way,
// but the file then carries only a small stand-in for it, so that no later write copies it again.
// Only a file that holds no entries at all (not JSON, or not the store's shape) is set aside whole
// as "<name>.bad", and the store starts empty.
class PreferenceStore
{
public:
    enum class Type { Bool, Int, Double, String, StringList };

    explicit PreferenceStore(QString path);

    const QString &path() const { return m_path; }
    // Values as bool, qint64, double, QString or a QVariantList of QString.
    const QVariantMap &values() const { return m_state.values; }
    // The keys whose entries could not be read, in key order.
    QStringList unreadableKeys() const { return m_state.unreadable.keys(); }

    // What the file holds: the readable values, and the entries that did not read as they were.
    struct State
    {
        QVariantMap values;
        QJsonObject unreadable;
    };
    const State &state() const { return m_state; }

    // The value as the store keeps it for that type (an integer given for a double becomes a
    // double), or nullopt when it does not fit the type.
    static std::optional<QVariant> normalized(Type type, const QVariant &value);

    // One change of the store: a key set to a value of a type, a key removed, or everything cleared.
    struct Change
    {
        enum class Kind { set, remove, clear };
        Kind kind = Kind::set;
        QString key;
        Type type = Type::String;
        QVariant value;
    };

    // Each returns an empty text on success, or the reason it failed; a failed change leaves both
    // the file and the values as they were.
    QString set(const QString &key, Type type, const QVariant &value);
    QString remove(const QString &key);
    QString clear();
    // The changes in order, written in one rewrite of the file (none when nothing changes): all of
    // them are stored, or none.
    QString apply(const std::vector<Change> &changes);
    // The changes applied to the values only, for a caller that writes the file itself (see
    // write). Empty on success, else the reason and nothing changed; `rewrite` tells whether the
    // file now differs from the values.
    QString applyInMemory(const std::vector<Change> &changes, bool &rewrite);
    // Puts the values back to a state, e.g. the one the file holds after a write failed.
    void setState(State state) { m_state = std::move(state); }
    // The changes applied to a state; false (and `failure` set) when one of them is refused.
    static bool applyTo(State &state, const std::vector<Change> &changes, bool &rewrite, QString &failure);
    // Replaces the file at `path` with the state through a temporary file that is synced before it
    // takes the file's place: a crash leaves the old whole file or the new one. Touches no store,
    // so any thread may call it. Empty on success, else the reason.
    static QString write(const QString &path, const State &state);

    // Entries larger than this are set aside unread.
    static constexpr qsizetype kLargestEntryBytes = 1024 * 1024;

    // The readable values, and the entries that did not read as the file will carry them: as they
    // were, or a stand-in for one too large (whose own entry is then in `oversized`).
    struct Contents
    {
        QVariantMap values;
        QJsonObject unreadable;
        QJsonObject oversized;
    };
    static QByteArray serialize(const QVariantMap &values, const QJsonObject &unreadable = {});
    // Nullopt when the bytes hold no entries at all: not JSON, or not an object with "values".
    static std::optional<Contents> parse(const QByteArray &bytes);

    // Tests only: runs after half of the new file is written, before it replaces the old one.
    static void setInterruptHookForTests(std::function<void()> hook);

private:
    void load();
    void setAsideEntries(const QByteArray &original, const QJsonObject &oversized);

    QString m_path;
    State m_state;
};
