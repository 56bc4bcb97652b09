/*
 * Keeps the shop's dining tables and the bill's chosen table in the preference store.
 * DiningTablesNotifier loads a JSON list of tables, falling back to six defaults; every change
 * waits for that load, publishes the new list and rewrites it whole. SelectedBillingTableNotifier
 * stores the chosen id and, while table management and auto status are both on, frees the previous
 * table and occupies the new one. SelectedBillingTable follows both holders and publishes the
 * chosen table itself, or none.
 */
#include "features/billing/domain/diningtables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"
#include "features/billing/domain/billingclock.h"

using namespace Qt::Literals::StringLiterals;

const Provider<DiningTablesNotifier> diningTablesProvider(u"diningTablesProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<DiningTablesNotifier>(c.read(preferencesProvider), c.read(billingClockProvider));
});

const Provider<TableManagementEnabledNotifier>
    tableManagementEnabledProvider(u"tableManagementEnabledProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<TableManagementEnabledNotifier>(c.read(preferencesProvider));
    });

const Provider<TableAutoStatusNotifier> tableAutoStatusProvider(u"tableAutoStatusProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<TableAutoStatusNotifier>(c.read(preferencesProvider));
});

const Provider<LoadedStateNotifier<bool>>
    tableManagementVisibleProvider(u"tableManagementVisibleProvider"_s,
                                   [](ProviderContainer &c) -> std::shared_ptr<LoadedStateNotifier<bool>> {
                                       // Hands back the enabled setting's own holder, so
                                       // visibility is exactly that setting.
                                       return c.read(tableManagementEnabledProvider);
                                   });

const Provider<SelectedBillingTableNotifier>
    selectedBillingTableIdProvider(u"selectedBillingTableIdProvider"_s, [](ProviderContainer &c) {
        // Given the tables and both settings, so a selection can also change which tables are
        // occupied.
        return std::make_shared<SelectedBillingTableNotifier>(c.read(preferencesProvider), c.read(diningTablesProvider),
                                                              c.read(tableManagementVisibleProvider),
                                                              c.read(tableAutoStatusProvider));
    });

const Provider<SelectedBillingTable>
    selectedBillingTableProvider(u"selectedBillingTableProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<SelectedBillingTable>(c.read(diningTablesProvider),
                                                      c.read(selectedBillingTableIdProvider));
    });

namespace {

QString encode(const QList<DiningTable> &tables)
{
    // The whole list is one compact JSON array text, each table an object with id, name and
    // occupied.
    QJsonArray array;
    for (const DiningTable &t : tables)
        array.append(t.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The stored list, or nullopt when the text is not a JSON array of valid tables.
std::optional<QList<DiningTable>> decode(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<DiningTable> tables;
    for (const QJsonValue &v : doc.array()) {
        auto table = DiningTable::fromJson(v);
        // One bad entry rejects the whole list: [{"id":"t1","name":"A"},5] gives none rather than
        // one table.
        if (!table)
            return std::nullopt;
        tables.append(*table);
    }
    return tables;
}

} // namespace

QJsonObject DiningTable::toJson() const
{
    QJsonObject o;
    o.insert(u"id"_s, id);
    o.insert(u"name"_s, name);
    o.insert(u"occupied"_s, occupied);
    return o;
}

std::optional<DiningTable> DiningTable::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(u"id"_s);
    const QJsonValue name = o.value(u"name"_s);
    const QJsonValue occupied = o.value(u"occupied"_s);
    if (!id.isString() || !name.isString())
        return std::nullopt;
    // occupied may be a boolean, null or missing, and the last two read as false through
    // toBool(false); a number or text rejects the table.
    if (!occupied.isBool() && !occupied.isNull() && !occupied.isUndefined())
        return std::nullopt;
    return DiningTable{id.toString(), name.toString(), occupied.toBool(false)};
}

QList<DiningTable> defaultDiningTables()
{
    QList<DiningTable> tables;
    // Ids t1 to t6 and names Table 1 to Table 6, all free.
    for (int n = 1; n <= 6; ++n)
        tables.append(DiningTable{u"t"_s + QString::number(n), u"Table "_s + QString::number(n), false});
    return tables;
}

DiningTablesNotifier::DiningTablesNotifier(std::shared_ptr<Preferences> prefs, std::shared_ptr<BillingClock> clock)
    : m_prefs(std::move(prefs)), m_clock(std::move(clock))
{
    // The load is started here and not awaited; until it publishes, the list stays at whatever the
    // holder starts with.
    load();
}

QCoro::Task<> DiningTablesNotifier::load()
{
    // self turns null if the notifier is destroyed during a wait, and the copied pointer keeps the
    // store alive for the rest of the load.
    QPointer<DiningTablesNotifier> self(this);
    auto prefs = m_prefs;
    std::optional<QString> stored;
    try {
        co_await prefs->ensureLoaded();
        stored = prefs->getString(DiningTableKeys::tables);
    } catch (const std::exception &e) {
        // A failed read is logged and then handled like a missing list: the defaults are shown and
        // written.
        AppLog::w(LogTag::billing, u"DiningTablesNotifier: could not read the tables"_s, AppLog::describe(e));
    }
    if (!self)
        co_return;
    // Empty text counts as missing too.
    if (!stored || stored->isEmpty()) {
        const QList<DiningTable> defaults = defaultDiningTables();
        // Published before the write, so tables show even when storing them fails; that failure is
        // only logged.
        finishLoad(defaults);
        const bool stored = co_await prefs->setString(DiningTableKeys::tables, encode(defaults));
        if (!stored)
            AppLog::w(LogTag::billing, u"DiningTablesNotifier: could not store the default tables"_s);
        co_return;
    }
    // An unreadable or empty stored list shows the defaults and keeps its text until the next change.
    const auto decoded = decode(*stored);
    // A list that decodes to zero tables also shows the defaults.
    finishLoad(decoded && !decoded->isEmpty() ? *decoded : defaultDiningTables());
}

QCoro::Task<> DiningTablesNotifier::replaceAndPersist(QList<DiningTable> tables)
{
    // The new list is already published when requireWritten checks the write's result.
    setState(tables);
    auto prefs = m_prefs;
    requireWritten(co_await prefs->setString(DiningTableKeys::tables, encode(tables)), DiningTableKeys::tables);
}

// Each change waits for the stored list first: a change made on the empty list before it loaded
// would otherwise overwrite the shop's tables.
QCoro::Task<> DiningTablesNotifier::addTable(QString name)
{
    co_await whenLoaded();
    const QString trimmed = name.trimmed();
    // A blank or whitespace-only name adds nothing and writes nothing.
    if (trimmed.isEmpty())
        co_return;
    QList<DiningTable> next = state();
    // The id is t followed by the clock's milliseconds since the epoch, e.g. t1700000000000.
    next.append(DiningTable{u"t"_s + QString::number(m_clock->now().toMSecsSinceEpoch()), trimmed, false});
    co_await replaceAndPersist(std::move(next));
}

QCoro::Task<> DiningTablesNotifier::removeTable(QString id)
{
    co_await whenLoaded();
    // Every table with that id is dropped; an unknown id still rewrites the unchanged list.
    QList<DiningTable> next;
    for (const DiningTable &t : state())
        if (t.id != id)
            next.append(t);
    co_await replaceAndPersist(std::move(next));
}

QCoro::Task<> DiningTablesNotifier::renameTable(QString id, QString name)
{
    co_await whenLoaded();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return;
    QList<DiningTable> next = state();
    // Every table with that id gets the trimmed name; an unknown id still rewrites the list.
    for (DiningTable &t : next)
        if (t.id == id)
            t.name = trimmed;
    co_await replaceAndPersist(std::move(next));
}

QCoro::Task<> DiningTablesNotifier::setOccupied(QString id, bool occupied)
{
    co_await whenLoaded();
    QList<DiningTable> next = state();
    // The flag is set on each matching table and the whole list is written again, even if nothing
    // changed.
    for (DiningTable &t : next)
        if (t.id == id)
            t.occupied = occupied;
    co_await replaceAndPersist(std::move(next));
}

// Publishes only after the write; this setting also serves as management visibility.
TableManagementEnabledNotifier::TableManagementEnabledNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), DiningTableKeys::managementEnabled, WriteOrder::writeThenPublish)
{
}

TableAutoStatusNotifier::TableAutoStatusNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), DiningTableKeys::autoStatus, WriteOrder::writeThenPublish)
{
}

SelectedBillingTableNotifier::SelectedBillingTableNotifier(std::shared_ptr<Preferences> prefs,
                                                           std::shared_ptr<DiningTablesNotifier> tables,
                                                           std::shared_ptr<LoadedStateNotifier<bool>> managementVisible,
                                                           std::shared_ptr<LoadedStateNotifier<bool>> autoStatus)
    : m_prefs(std::move(prefs)), m_tables(std::move(tables)), m_visible(std::move(managementVisible)),
      m_autoStatus(std::move(autoStatus))
{
    loadStoredSelection();
}

QCoro::Task<> SelectedBillingTableNotifier::loadStoredSelection()
{
    QPointer<SelectedBillingTableNotifier> self(this);
    // Copies are held so the wait below can finish even if the holder is dropped; self tells
    // whether it still exists.
    auto visible = m_visible;
    auto prefs = m_prefs;
    try {
        co_await visible->whenLoaded();
        // With management off, or once the holder is gone, the stored selection is never loaded
        // and the state stays as it was.
        if (!self || !visible->state())
            co_return;
        // m_selectedByUser is checked after this wait because select may run while the store
        // loads.
        co_await prefs->ensureLoaded();
        // A choice made while this loaded wins over the stored one.
        if (self && !m_selectedByUser)
            setState(prefs->getString(DiningTableKeys::selectedTableId));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"SelectedBillingTableNotifier: could not read the selected table"_s,
                  AppLog::describe(e));
    }
}

QCoro::Task<> SelectedBillingTableNotifier::select(std::optional<QString> id)
{
    // Everything used after a wait is held here: the holder may be dropped meanwhile.
    auto prefs = m_prefs;
    auto tables = m_tables;
    auto visible = m_visible;
    auto autoStatus = m_autoStatus;
    // Kept so the old table can be freed once the new one is stored.
    const std::optional<QString> previous = state();
    // Set before any wait, so a stored selection loading later cannot replace this choice.
    m_selectedByUser = true;
    setState(id);
    if (id)
        requireWritten(co_await prefs->setString(DiningTableKeys::selectedTableId, *id),
                       DiningTableKeys::selectedTableId);
    else
        requireWritten(co_await prefs->remove(DiningTableKeys::selectedTableId), DiningTableKeys::selectedTableId);
    // Both settings are read after the write, so their values at that point decide whether
    // occupancy changes.
    if (!visible->state() || !autoStatus->state())
        co_return;
    // Choosing the same table again frees nothing and just marks it occupied again; choosing none
    // only frees the old one.
    if (previous && previous != id)
        co_await tables->setOccupied(*previous, false);
    if (id)
        co_await tables->setOccupied(*id, true);
}

SelectedBillingTable::SelectedBillingTable(std::shared_ptr<DiningTablesNotifier> tables,
                                           std::shared_ptr<SelectedBillingTableNotifier> selectedId)
    : m_tables(std::move(tables)), m_selectedId(std::move(selectedId))
{
    // A change in either holder recomputes, and the first run fills the state at construction.
    connect(m_tables.get(), &Notifier::changed, this, &SelectedBillingTable::recompute);
    connect(m_selectedId.get(), &Notifier::changed, this, &SelectedBillingTable::recompute);
    recompute();
}

void SelectedBillingTable::recompute()
{
    std::optional<DiningTable> found;
    // No id, or an id missing from the list such as a removed table's, gives none.
    if (const auto &id = m_selectedId->state()) {
        for (const DiningTable &t : m_tables->state()) {
            if (t.id == *id) {
                found = t;
                break;
            }
        }
    }
    // Publishes only on a real difference, so edits to other tables send no change from here.
    if (found != state())
        setState(found);
}
