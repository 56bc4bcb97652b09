/*
 * Holds the preference values as a map of typed QVariants and stores them as one JSON document
 * whose "values" object maps each key to a {type, value} entry. Loading sorts entries into
 * readable values and unreadable raw JSON, kept as it is so that rewrites carry it back unchanged.
 * Oversized entries are swapped for a small setAside entry and copied, together with the whole
 * file, to side files. Each change set goes through applyTo() on a copy of the state: apply()
 * writes it synchronously, while applyInMemory() only keeps it. write() replaces the file through
 * QSaveFile.
 */
#include "host/plugins/preferences/preferencestore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

#include "core/logging/applog.h"
#include "core/platform/fileprivacy.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Written into the file and into every .bad copy; parse() does not check it.
constexpr int kFormatVersion = 1;
// When set, write() runs it between the two halves of the bytes.
std::function<void()> g_interruptHook;

// JSON numbers cannot hold NaN or the infinities, and an int64 beyond 2^53 would lose digits as a
// number: those go as text.
QJsonValue doubleToJson(double d)
{
    // Example: minus infinity becomes the text "-inf", which doubleFromJson turns back; finite
    // values stay JSON numbers.
    if (std::isnan(d))
        return u"nan"_s;
    if (std::isinf(d))
        return d > 0 ? u"inf"_s : u"-inf"_s;
    return d;
}

std::optional<double> doubleFromJson(const QJsonValue &v)
{
    // A JSON number is taken as it is. Otherwise only the three texts doubleToJson writes are
    // accepted, and anything else makes the entry unreadable.
    if (v.isDouble())
        return v.toDouble();
    const QString s = v.toString();
    if (s == u"nan")
        return std::nan("");
    if (s == u"inf")
        return INFINITY;
    if (s == u"-inf")
        return -INFINITY;
    return std::nullopt;
}

QJsonObject entryFor(const QVariant &value)
{
    QJsonObject e;
    switch (value.typeId()) {
    case QMetaType::Bool:
        e.insert(u"type"_s, u"bool"_s);
        e.insert(u"value"_s, value.toBool());
        break;
    case QMetaType::LongLong:
        // An int goes as decimal text, so the largest qint64 keeps every digit that a
        // double-valued JSON number would round away.
        e.insert(u"type"_s, u"int"_s);
        e.insert(u"value"_s, QString::number(value.toLongLong()));
        break;
    case QMetaType::Double:
        e.insert(u"type"_s, u"double"_s);
        e.insert(u"value"_s, doubleToJson(value.toDouble()));
        break;
    case QMetaType::QString:
        e.insert(u"type"_s, u"string"_s);
        e.insert(u"value"_s, value.toString());
        break;
    // Any other type is written as a string list, each element through toString().
    default: {
        QJsonArray list;
        for (const QVariant &s : value.toList())
            list.append(s.toString());
        e.insert(u"type"_s, u"stringList"_s);
        e.insert(u"value"_s, list);
        break;
    }
    }
    return e;
}

std::optional<QVariant> valueFrom(const QJsonValue &entry)
{
    // A missing or wrongly typed part gives nullopt, and parse() then keeps the entry as
    // unreadable; {"type":"int","value":5} is refused because an int must be text.
    const QJsonObject e = entry.toObject();
    const QString type = e.value(u"type"_s).toString();
    const QJsonValue v = e.value(u"value"_s);
    if (type == u"bool" && v.isBool())
        return QVariant(v.toBool());
    if (type == u"int" && v.isString()) {
        bool ok = false;
        // toLongLong refuses text outside the qint64 range or with other characters, so such an
        // entry becomes unreadable rather than truncated.
        const qint64 n = v.toString().toLongLong(&ok);
        if (ok)
            return QVariant(n);
        return std::nullopt;
    }
    if (type == u"double") {
        if (const auto d = doubleFromJson(v))
            return QVariant(*d);
        return std::nullopt;
    }
    if (type == u"string" && v.isString())
        return QVariant(v.toString());
    if (type == u"stringList" && v.isArray()) {
        QVariantList list;
        for (const QJsonValue &s : v.toArray()) {
            if (!s.isString())
                return std::nullopt;
            list << s.toString();
        }
        return QVariant(list);
    }
    return std::nullopt;
}

// What the file carries in place of an entry too large to keep: unreadable, so the key stays known
// as set but unknown, and small.
const QString kStandInType = u"setAside"_s;

QJsonObject standInFor(qsizetype bytes)
{
    // The byte count goes as a double because JSON numbers are doubles. The entry has no "value",
    // so valueFrom() never reads it.
    return QJsonObject{{u"type"_s, kStandInType}, {u"bytes"_s, double(bytes)}};
}

bool isStandIn(const QJsonValue &entry)
{
    return entry.toObject().value(u"type"_s).toString() == kStandInType;
}

qsizetype entryBytes(const QJsonValue &entry)
{
    // An entry is measured as the only element of a compact array, minus the two brackets: an
    // entry of 40 bytes gives an array of 42, hence 40.
    return QJsonDocument(QJsonArray{entry}).toJson(QJsonDocument::Compact).size() - 2;
}

} // namespace

PreferenceStore::PreferenceStore(QString path) : m_path(std::move(path))
{
    FilePrivacy::tighten(m_path);
    load();
}

std::optional<QVariant> PreferenceStore::normalized(Type type, const QVariant &value)
{
    switch (type) {
    case Type::Bool:
        if (value.typeId() == QMetaType::Bool)
            return value;
        break;
    case Type::Int:
        if (value.typeId() == QMetaType::LongLong)
            return value;
        break;
    case Type::Double:
        if (value.typeId() == QMetaType::Double)
            return value;
        // Example: setDouble with the whole number 3 arrives as LongLong and is stored as 3.0.
        if (value.typeId() == QMetaType::LongLong)
            return QVariant(double(value.toLongLong()));
        break;
    case Type::String:
        if (value.typeId() == QMetaType::QString)
            return value;
        break;
    case Type::StringList:
        if (value.typeId() != QMetaType::QVariantList)
            break;
        // A list with a single non-text element is refused as a whole.
        for (const QVariant &s : value.toList())
            if (s.typeId() != QMetaType::QString)
                return std::nullopt;
        return value;
    }
    return std::nullopt;
}

void PreferenceStore::load()
{
    QFile file(m_path);
    // With no file the state stays empty, and nothing is written until a change asks for it.
    if (!file.exists())
        return;
    QByteArray bytes;
    std::optional<Contents> contents;
    // A file that exists but cannot be opened leaves `contents` empty and is set aside just like
    // one that does not parse.
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        contents = parse(bytes);
    }
    file.close();
    if (contents) {
        m_state.values = std::move(contents->values);
        m_state.unreadable = std::move(contents->unreadable);
        if (!m_state.unreadable.isEmpty())
            setAsideEntries(bytes, contents->oversized);
        return;
    }
    // Keep what was there for a person to look at; the application goes on with defaults.
    const QString aside = m_path + u".bad"_s;
    // The earlier .bad file is removed first because QFile::rename does not overwrite an existing
    // file.
    QFile::remove(aside);
    const bool moved = QFile::rename(m_path, aside);
    FilePrivacy::tighten(aside);
    AppLog::w(LogTag::plugins, u"PreferenceStore: unreadable preference file set aside, starting empty"_s,
              moved ? aside : u"could not move it aside: "_s + m_path);
}

void PreferenceStore::setAsideEntries(const QByteArray &original, const QJsonObject &oversized)
{
    const QString aside = m_path + u".bad"_s;
    // A stand-in carried from an earlier start points at the entry the set-aside file already holds.
    QJsonObject entries = m_state.unreadable;
    bool anythingNew = false;
    QJsonObject earlier;
    for (auto it = m_state.unreadable.constBegin(); it != m_state.unreadable.constEnd(); ++it) {
        // An entry found oversized in this load puts its original JSON into the .bad file.
        if (oversized.contains(it.key())) {
            entries.insert(it.key(), oversized.value(it.key()));
            anythingNew = true;
        } else if (isStandIn(it.value())) {
            // The old .bad file is read only while `earlier` is still empty. Its entry is copied
            // only when it is a real entry and not another setAside one.
            if (earlier.isEmpty()) {
                QFile previous(aside);
                if (previous.open(QIODevice::ReadOnly))
                    earlier = QJsonDocument::fromJson(previous.readAll()).object().value(u"values"_s).toObject();
            }
            const QJsonValue kept = earlier.value(it.key());
            if (!kept.isUndefined() && !isStandIn(kept))
                entries.insert(it.key(), kept);
        } else {
            // Any other unreadable entry is new to the side files.
            anythingNew = true;
        }
    }
    // When every unreadable entry was already set aside on an earlier start, both side files stay
    // as they are.
    if (!anythingNew)
        return;
    QJsonObject root;
    root.insert(u"version"_s, kFormatVersion);
    root.insert(u"values"_s, entries);
    const QString copy = m_path + u".original"_s;
    QSaveFile bad(aside);
    QSaveFile whole(copy);
    const QByteArray entriesBytes = QJsonDocument(root).toJson();
    // The && chain stops at the first failed step, so .original is written only after .bad has
    // been committed; `kept` only chooses the log text.
    const bool kept = bad.open(QIODevice::WriteOnly) && bad.write(entriesBytes) == entriesBytes.size() && bad.flush() &&
                      bad.commit() && whole.open(QIODevice::WriteOnly) && whole.write(original) == original.size() &&
                      whole.flush() && whole.commit();
    FilePrivacy::tighten(aside);
    FilePrivacy::tighten(copy);
    AppLog::w(LogTag::plugins,
              u"PreferenceStore: unreadable preference entries set aside: "_s + unreadableKeys().join(u", "_s),
              kept ? aside : u"could not copy them to "_s + aside);
}

QByteArray PreferenceStore::serialize(const QVariantMap &values, const QJsonObject &unreadable)
{
    // Values are inserted after the unreadable entries, so a key present in both is written with
    // its readable value.
    QJsonObject entries = unreadable;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        entries.insert(it.key(), entryFor(it.value()));
    QJsonObject root;
    root.insert(u"version"_s, kFormatVersion);
    root.insert(u"values"_s, entries);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<PreferenceStore::Contents> PreferenceStore::parse(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Invalid JSON, a root that is not an object or a missing "values" object makes the whole file
    // unreadable for load().
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    if (!root.value(u"values"_s).isObject())
        return std::nullopt;
    // A file of another format version still gives every entry this build can read.
    const QJsonObject entries = root.value(u"values"_s).toObject();
    Contents contents;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // Size is checked before type, so an oversized entry is never read, even when its type is
        // valid.
        if (const qsizetype bytes = entryBytes(it.value()); bytes > kLargestEntryBytes) {
            contents.oversized.insert(it.key(), it.value());
            contents.unreadable.insert(it.key(), standInFor(bytes));
        } else if (const auto v = valueFrom(it.value()))
            contents.values.insert(it.key(), *v);
        else
            contents.unreadable.insert(it.key(), it.value());
    }
    return contents;
}

QString PreferenceStore::write(const QString &path, const State &state)
{
    const QByteArray bytes = serialize(state.values, state.unreadable);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return u"cannot open the preference file for writing: "_s + file.errorString();
    // The bytes go in two halves with the hook run in between: 11 bytes give a write of 5 and then
    // one of 6.
    const qsizetype half = bytes.size() / 2;
    if (file.write(bytes.constData(), half) != half)
        return u"cannot write the preference file: "_s + file.errorString();
    if (g_interruptHook)
        g_interruptHook();
    if (file.write(bytes.constData() + half, bytes.size() - half) != bytes.size() - half)
        return u"cannot write the preference file: "_s + file.errorString();
    // The bytes may still wait in the file's buffer, and commit() renames the file into place even
    // when writing them out fails (a full disk): only a flush that reached the disk lets it commit.
    // The temporary file goes with `file`.
    if (!file.flush())
        return u"cannot write the preference file: "_s + file.errorString();
    if (!file.commit())
        return u"cannot replace the preference file: "_s + file.errorString();
    FilePrivacy::tighten(path);
    // An empty string means success; each failure returns text naming the step that failed.
    return {};
}

bool PreferenceStore::applyTo(State &state, const std::vector<Change> &changes, bool &rewrite, QString &failure)
{
    // A refused change returns at once with the earlier changes already applied to `state`.
    // apply() and applyInMemory() pass a copy, so m_state is left untouched in that case.
    for (const Change &c : changes) {
        // clear also drops the unreadable entries and always asks for a rewrite, even on an empty
        // store.
        if (c.kind == Change::Kind::clear) {
            state.values.clear();
            state.unreadable = QJsonObject();
            rewrite = true;
            continue;
        }
        // Removing a key that is not there is the only change that writes nothing.
        if (c.kind == Change::Kind::remove) {
            rewrite = rewrite || state.values.contains(c.key) || state.unreadable.contains(c.key);
            state.values.remove(c.key);
            state.unreadable.remove(c.key);
            continue;
        }
        if (c.key.isEmpty()) {
            failure = u"empty key"_s;
            return false;
        }
        const auto stored = normalized(c.type, c.value);
        if (!stored) {
            failure = u"value of the wrong type for "_s + c.key;
            return false;
        }
        // A set always asks for a rewrite, even when the same value is already stored, and
        // replaces any unreadable entry under that key.
        rewrite = true;
        state.unreadable.remove(c.key);
        state.values.insert(c.key, *stored);
    }
    return true;
}

QString PreferenceStore::apply(const std::vector<Change> &changes)
{
    // The changes are tried on a copy, and m_state takes them only once the file holds them, so a
    // failed write leaves both as they were.
    State next = m_state;
    bool rewrite = false;
    QString failure;
    if (!applyTo(next, changes, rewrite, failure))
        return failure;
    // Nothing needs writing, as when removing an absent key: the result is success without
    // touching the disk.
    if (!rewrite)
        return {};
    failure = write(m_path, next);
    if (failure.isEmpty())
        m_state = std::move(next);
    return failure;
}

QString PreferenceStore::applyInMemory(const std::vector<Change> &changes, bool &rewrite)
{
    // Unlike apply(), the new state is kept without writing; the caller reads `rewrite` to decide
    // whether a write has to follow.
    State next = m_state;
    QString failure;
    if (!applyTo(next, changes, rewrite, failure))
        return failure;
    m_state = std::move(next);
    return {};
}

QString PreferenceStore::set(const QString &key, Type type, const QVariant &value)
{
    return apply({Change{Change::Kind::set, key, type, value}});
}

QString PreferenceStore::remove(const QString &key)
{
    return apply({Change{Change::Kind::remove, key, Type::String, QVariant()}});
}

QString PreferenceStore::clear()
{
    return apply({Change{Change::Kind::clear, QString(), Type::String, QVariant()}});
}

void PreferenceStore::setInterruptHookForTests(std::function<void()> hook)
{
    // The hook is one global, shared by every store in the process.
    g_interruptHook = std::move(hook);
}
