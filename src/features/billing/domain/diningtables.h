#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"

class Preferences;
struct BillingClock;

namespace DiningTableKeys {
inline const QString tables = QStringLiteral("dining_tables_v1");
inline const QString selectedTableId = QStringLiteral("billing_selected_table_id");
inline const PreferenceKey<bool> managementEnabled{QStringLiteral("table_management_enabled"), false};
inline const PreferenceKey<bool> autoStatus{QStringLiteral("table_auto_status"), true};
} // namespace DiningTableKeys

// One dining table of a restaurant; the open bill may name one.
struct DiningTable
{
    QString id;
    QString name;
    bool occupied = false;

    QJsonObject toJson() const;
    // Needs text "id" and "name"; "occupied" may be absent or null (available).
    static std::optional<DiningTable> fromJson(const QJsonValue &value);
    bool operator==(const DiningTable &) const = default;
};

// Tables 1 to 6, ids t1..t6, all available: the list of a shop that has stored none.
QList<DiningTable> defaultDiningTables();

// The shop's tables, in list order, kept under "dining_tables_v1". Every change publishes the new
// list first and then writes it; a failed write throws to the caller.
class DiningTablesNotifier : public LoadedStateNotifier<QList<DiningTable>>
{
    Q_OBJECT
public:
    DiningTablesNotifier(std::shared_ptr<Preferences> prefs, std::shared_ptr<BillingClock> clock);

    // An empty trimmed name changes nothing. The id is "t" and the current time in milliseconds.
    QCoro::Task<> addTable(QString name);
    QCoro::Task<> removeTable(QString id);
    // An empty trimmed name changes nothing.
    QCoro::Task<> renameTable(QString id, QString name);
    // Writes the list even when no table has the id.
    QCoro::Task<> setOccupied(QString id, bool occupied);

private:
    QCoro::Task<> load();
    QCoro::Task<> replaceAndPersist(QList<DiningTable> tables);

    std::shared_ptr<Preferences> m_prefs;
    std::shared_ptr<BillingClock> m_clock;
};

// Dining tables on the register ("table_management_enabled", default off).
class TableManagementEnabledNotifier : public PreferenceSetting<bool>
{
    Q_OBJECT
public:
    explicit TableManagementEnabledNotifier(std::shared_ptr<Preferences> prefs);
    // Writes, then shows the switch, also when the write failed.
    QCoro::Task<> setEnabled(bool enabled) { return set(enabled); }
};

// Selecting a table for the bill marks it occupied and frees the previous one
// ("table_auto_status", default on).
class TableAutoStatusNotifier : public PreferenceSetting<bool>
{
    Q_OBJECT
public:
    explicit TableAutoStatusNotifier(std::shared_ptr<Preferences> prefs);
    // Writes, then shows the switch, also when the write failed.
    QCoro::Task<> setEnabled(bool enabled) { return set(enabled); }
};

// The id of the open bill's table, or none. The stored id is taken up only while table management is
// shown; selecting keeps occupancy in step when automatic status is on.
class SelectedBillingTableNotifier : public StateNotifier<std::optional<QString>>
{
    Q_OBJECT
public:
    SelectedBillingTableNotifier(std::shared_ptr<Preferences> prefs, std::shared_ptr<DiningTablesNotifier> tables,
                                 std::shared_ptr<LoadedStateNotifier<bool>> managementVisible,
                                 std::shared_ptr<LoadedStateNotifier<bool>> autoStatus);

    // Publishes at once, then stores (or removes) the id, then frees the previous table and occupies
    // the new one, one after the other. Write failures reach the caller.
    QCoro::Task<> select(std::optional<QString> id);

private:
    QCoro::Task<> loadStoredSelection();

    std::shared_ptr<Preferences> m_prefs;
    std::shared_ptr<DiningTablesNotifier> m_tables;
    std::shared_ptr<LoadedStateNotifier<bool>> m_visible;
    std::shared_ptr<LoadedStateNotifier<bool>> m_autoStatus;
    bool m_selectedByUser = false;
};

// The open bill's table: the first table whose id is the selected id; none when nothing is
// selected or the table is gone.
class SelectedBillingTable : public StateNotifier<std::optional<DiningTable>>
{
    Q_OBJECT
public:
    SelectedBillingTable(std::shared_ptr<DiningTablesNotifier> tables,
                         std::shared_ptr<SelectedBillingTableNotifier> selectedId);

private:
    void recompute();

    std::shared_ptr<DiningTablesNotifier> m_tables;
    std::shared_ptr<SelectedBillingTableNotifier> m_selectedId;
};

extern const Provider<DiningTablesNotifier> diningTablesProvider;
extern const Provider<TableManagementEnabledNotifier> tableManagementEnabledProvider;
extern const Provider<TableAutoStatusNotifier> tableAutoStatusProvider;
// Mirrors tableManagementEnabledProvider: the same holder, read where the register asks whether
// tables are shown.
extern const Provider<LoadedStateNotifier<bool>> tableManagementVisibleProvider;
extern const Provider<SelectedBillingTableNotifier> selectedBillingTableIdProvider;
extern const Provider<SelectedBillingTable> selectedBillingTableProvider;
