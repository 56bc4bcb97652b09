/*
 * Keeps a local copy of the preferences store behind the preferences channel. reload reads every
 * value and the unreadable keys, ensureLoaded starts or joins that read, and the typed getters
 * look only at the copy. Each setter, remove and clear change the copy at once and then ask the
 * store. Changes made while a read is under way are recorded and replayed onto its answer, so a
 * reply that predates a write does not undo it. The loaded signal marks the end of each read that
 * is kept.
 */
#include "core/platform/preferences.h"

#include <QPointer>

#include "core/logging/applog.h"
#include "core/platform/channels.h"

#include <qcoro/qcorosignal.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// Outside the coroutines: GCC 12 cannot place a braced initializer list in a coroutine frame.
QVariantMap keyValue(const QString &key, const QVariant &value = {})
{
    QVariantMap m;
    m.insert(u"key"_s, key);
    // An invalid value is left out, so remove sends the key alone.
    if (value.isValid())
        m.insert(u"value"_s, value);
    return m;
}
} // namespace

const Provider<Preferences> preferencesProvider(QStringLiteral("preferencesProvider"), [](ProviderContainer &c) {
    return std::make_shared<Preferences>(c.messenger());
});

Preferences::Preferences(BinaryMessenger *messenger, QObject *parent)
    : QObject(parent), m_channel(Channels::preferences, messenger)
{
}

QCoro::Task<> Preferences::ensureLoaded()
{
    // Only a read that succeeded ends the wait; after a failed read the store is asked again.
    if (m_loaded && !m_readFailed)
        co_return;
    // A read under way is joined by waiting for its loaded signal, not by starting a second one.
    if (m_loading) {
        co_await qCoro(this, &Preferences::loaded);
        co_return;
    }
    co_await reload();
}

void Preferences::apply(QVariantMap &values, QSet<QString> &unreadable, const Change &c)
{
    // Any change to a key lifts its unreadable mark; a clear lifts them all.
    if (c.clear)
        unreadable.clear();
    else
        unreadable.remove(c.key);
    // A change without a value is a removal.
    if (c.clear)
        values.clear();
    else if (c.value)
        values.insert(c.key, *c.value);
    else
        values.remove(c.key);
}

void Preferences::change(Change c)
{
    apply(m_values, m_unreadable, c);
    // Kept only while loading, so that reload can replay it onto the store's answer.
    if (m_loading)
        m_changesWhileLoading.push_back(std::move(c));
}

QCoro::Task<> Preferences::reload()
{
    // The object may be destroyed during an await; each resume checks for that first and stops
    // without touching members.
    QPointer<Preferences> self(this);
    // Each read gets a number, and only the latest one's answer is kept. For example, read 1
    // starts with m_reads at 1, a second reload makes it 2, and when read 1 finishes it sees 1 !=
    // 2 and waits for read 2's loaded.
    const quint64 read = ++m_reads;
    // A read already under way keeps the changes made since it began: the newer answer may not
    // have seen them either.
    if (!m_loading)
        m_changesWhileLoading.clear();
    m_loading = true;
    bool failed = false;
    QVariantMap values;
    QSet<QString> unreadableKeys;
    try {
        const QVariant all = co_await m_channel.invokeMethod(u"getAll"_s);
        if (!self)
            co_return;
        QVariant unreadable;
        // Any other failure of this call reaches the outer catch and counts as a failed read.
        try {
            unreadable = co_await m_channel.invokeMethod(u"getUnreadableKeys"_s);
        } catch (const MissingPluginException &) {
            // A store that sets nothing aside.
        }
        if (!self)
            co_return;
        // An answer that is not a map gives an empty set of values.
        values = all.toMap();
        for (const QVariant &key : unreadable.toList())
            unreadableKeys.insert(key.toString());
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // On failure the old values stay; the read still ends, but m_readFailed makes ensureLoaded
        // ask again.
        failed = true;
        AppLog::w(LogTag::settings, u"Preferences: could not read the store"_s, AppLog::describe(e));
    }
    if (read != m_reads) {
        // A later read was asked for while this one ran: its answer is the one kept, and "loaded"
        // is sent once, when it arrives.
        if (m_loading)
            co_await qCoro(this, &Preferences::loaded);
        co_return;
    }
    if (!failed) {
        m_values = std::move(values);
        m_unreadable = std::move(unreadableKeys);
        // The store answered before it saw the writes made meanwhile.
        for (const Change &c : m_changesWhileLoading)
            apply(m_values, m_unreadable, c);
    }
    m_changesWhileLoading.clear();
    m_loading = false;
    m_loaded = true;
    m_readFailed = failed;
    emit loaded();
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const QVariant v = m_values.value(key);
    // Only the exact stored type counts: a stored double gives nullopt here, not a converted
    // value.
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> Preferences::getInt(const QString &key) const
{
    const QVariant v = m_values.value(key);
    // Both integer widths are accepted and widened to qint64.
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int)
        return std::nullopt;
    return v.toLongLong();
}

std::optional<double> Preferences::getDouble(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::Double)
        return std::nullopt;
    return v.toDouble();
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> Preferences::getStringList(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::QVariantList && v.typeId() != QMetaType::QStringList)
        return std::nullopt;
    QStringList out;
    for (const QVariant &e : v.toList()) {
        // One non-text element voids the whole list.
        if (e.typeId() != QMetaType::QString)
            return std::nullopt;
        out << e.toString();
    }
    return out;
}

QCoro::Task<bool> Preferences::write(const QString &method, const QString &key, const QVariant &value)
{
    try {
        // The result is the store's answer as a bool; a thrown failure is logged and gives false.
        // The setters have already called changeValue, whatever the answer.
        const QVariant ok = co_await m_channel.invokeMethod(method, keyValue(key, value));
        co_return ok.toBool();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings, u"Preferences: write failed for "_s + key, AppLog::describe(e));
        co_return false;
    }
}

QCoro::Task<bool> Preferences::setBool(const QString &key, bool value)
{
    changeValue(key, QVariant(value));
    co_return co_await write(u"setBool"_s, key, value);
}

QCoro::Task<bool> Preferences::setInt(const QString &key, qint64 value)
{
    changeValue(key, QVariant(value));
    co_return co_await write(u"setInt"_s, key, value);
}

QCoro::Task<bool> Preferences::setDouble(const QString &key, double value)
{
    changeValue(key, QVariant(value));
    co_return co_await write(u"setDouble"_s, key, value);
}

QCoro::Task<bool> Preferences::setString(const QString &key, const QString &value)
{
    changeValue(key, QVariant(value));
    co_return co_await write(u"setString"_s, key, value);
}

QCoro::Task<bool> Preferences::setStringList(const QString &key, const QStringList &value)
{
    // Converted to a variant list, the form in which both the local copy and the call carry it.
    QVariantList list;
    for (const QString &s : value)
        list << s;
    changeValue(key, QVariant(list));
    co_return co_await write(u"setStringList"_s, key, list);
}

QCoro::Task<bool> Preferences::remove(const QString &key)
{
    // changeRemove runs before the store answers, as changeValue does in the setters.
    changeRemove(key);
    try {
        const QVariant ok = co_await m_channel.invokeMethod(u"remove"_s, keyValue(key));
        co_return ok.toBool();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings, u"Preferences: remove failed for "_s + key, AppLog::describe(e));
        co_return false;
    }
}

QCoro::Task<bool> Preferences::clear()
{
    changeClear();
    try {
        const QVariant ok = co_await m_channel.invokeMethod(u"clear"_s);
        co_return ok.toBool();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings, u"Preferences: clear failed"_s, AppLog::describe(e));
        co_return false;
    }
}
