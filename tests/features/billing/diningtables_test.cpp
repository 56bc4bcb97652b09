/*
 * Tests the dining-table list kept as JSON under one preference key, the table-management and
 * auto-status flags, and the selected-table notifier that marks tables occupied and free. The
 * helpers read the stored JSON back and wait for the table notifier to finish loading, so tests
 * can compare the stored list with the notifier state. SelectionEnv writes the preferences before
 * reading any provider, so the first load sees them.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonArray>

#include "testshop.h"
#include "features/billing/domain/diningtables.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QList<DiningTable> storedTables(TestEnv &env)
{
    // Reads the preference text as a JSON array; anything that does not parse as an array yields
    // an empty list.
    const QJsonArray a =
        QJsonDocument::fromJson(env.plugins().preferences.value(u"dining_tables_v1"_s).toString().toUtf8()).array();
    QList<DiningTable> out;
    for (const QJsonValue &v : a)
        out.append(*DiningTable::fromJson(v));
    return out;
}

std::shared_ptr<DiningTablesNotifier> loadedTables(TestEnv &env)
{
    auto tables = env.container().read(diningTablesProvider);
    // State read before this resolves may still show the defaults.
    await(tables->whenLoaded());
    return tables;
}

} // namespace

TEST(DiningTables, FirstStartStoresSixDefaultTables)
{
    TestShop env;
    auto tables = loadedTables(env);
    ASSERT_EQ(tables->state().size(), 6);
    EXPECT_EQ(tables->state().first(), (DiningTable{u"t1"_s, u"Table 1"_s, false}));
    EXPECT_EQ(tables->state().last(), (DiningTable{u"t6"_s, u"Table 6"_s, false}));
    // The six defaults are written in the background, so the test polls until the stored copy
    // matches.
    EXPECT_TRUE(pollUntil([&] { return storedTables(env) == tables->state(); }));
}

TEST(DiningTables, UnusableStoredListsShowDefaultsAndKeepTheirText)
{
    // Empty array, invalid JSON, and a numeric id each fall back to the defaults.
    for (const QString &stored : {u"[]"_s, u"not json"_s, uR"([{"id": 3, "name": "x"}])"_s}) {
        SCOPED_TRACE(stored.toStdString());
        TestShop env;
        env.plugins().preferences.insert(u"dining_tables_v1"_s, stored);
        auto tables = loadedTables(env);
        EXPECT_EQ(tables->state(), defaultDiningTables());
        processEvents();
        // processEvents lets any pending write run first, and the stored text still stays as it
        // was: the defaults are shown but not saved over it.
        EXPECT_EQ(env.plugins().preferences.value(u"dining_tables_v1"_s).toString(), stored);
    }
}

TEST(DiningTables, ReadsStoredTablesWithOptionalOccupiedFlag)
{
    TestShop env;
    env.plugins().preferences.insert(
        u"dining_tables_v1"_s,
        uR"([{"id":"a","name":"Patio"},{"id":"b","name":"Bar","occupied":true},{"id":"c","name":"Hall","occupied":null}])"_s);
    auto tables = loadedTables(env);
    const QList<DiningTable> expected{
        {u"a"_s, u"Patio"_s, false}, {u"b"_s, u"Bar"_s, true}, {u"c"_s, u"Hall"_s, false}};
    EXPECT_EQ(tables->state(), expected);
}

TEST(DiningTables, ListOperationsTrimIgnoreBlanksAndPersist)
{
    TestShop env;
    // Fixing the clock makes the new table id predictable: "t" plus the milliseconds, here
    // t1767225600123.
    env.now = QDateTime::fromMSecsSinceEpoch(1767225600123);
    auto tables = loadedTables(env);

    await(tables->addTable(u"  Garden  "_s));
    EXPECT_EQ(tables->state().last(), (DiningTable{u"t1767225600123"_s, u"Garden"_s, false}));
    await(tables->addTable(u"   "_s));
    // The blank name was ignored, so the count stays at six defaults plus Garden.
    EXPECT_EQ(tables->state().size(), 7);

    await(tables->renameTable(u"t2"_s, u" Window "_s));
    // A blank rename leaves the old name, "Table 3", in place.
    await(tables->renameTable(u"t3"_s, u"   "_s));
    EXPECT_EQ(tables->state().at(1).name, u"Window"_s);
    EXPECT_EQ(tables->state().at(2).name, u"Table 3"_s);

    await(tables->setOccupied(u"t4"_s, true));
    EXPECT_TRUE(tables->state().at(3).occupied);
    await(tables->removeTable(u"t1"_s));
    EXPECT_EQ(tables->state().first().id, u"t2"_s);
    EXPECT_EQ(storedTables(env), tables->state());
}

TEST(DiningTables, SetOccupiedOnUnknownIdStillWritesAndFailedWriteThrows)
{
    TestShop env;
    env.plugins().preferences.insert(u"dining_tables_v1"_s, u"[]"_s);
    auto tables = loadedTables(env);
    // The stored "[]" shows the defaults, and even an id that matches nothing causes that default
    // list to be written out.
    await(tables->setOccupied(u"nope"_s, true));
    EXPECT_EQ(storedTables(env), defaultDiningTables());

    env.plugins().failPreferenceWrites = true;
    // A failed preference write surfaces as an exception from the awaited call.
    EXPECT_ANY_THROW(await(tables->setOccupied(u"t1"_s, true)));
}

TEST(DiningTables, ChangeBeforeLoadWorksOnTheStoredList)
{
    TestShop env;
    env.plugins().preferences.insert(u"dining_tables_v1"_s, uR"([{"id":"a","name":"Patio"}])"_s);
    auto tables = env.container().read(diningTablesProvider);
    // Not awaiting whenLoaded here means the change is applied to the stored list, not to the
    // defaults shown before the load.
    await(tables->setOccupied(u"a"_s, true)); // issued before the load finished
    EXPECT_EQ(storedTables(env), (QList<DiningTable>{{u"a"_s, u"Patio"_s, true}}));
}

TEST(TableSettings, DefaultsLoadAndPublishEvenWhenWriteFails)
{
    TestShop env;
    env.plugins().preferences.insert(u"table_auto_status"_s, false);
    auto enabled = env.container().read(tableManagementEnabledProvider);
    auto autoStatus = env.container().read(tableAutoStatusProvider);
    // Before loading, the flags show their defaults: management off and auto-status on.
    EXPECT_FALSE(enabled->state());
    EXPECT_TRUE(autoStatus->state());
    await(enabled->whenLoaded());
    await(autoStatus->whenLoaded());
    EXPECT_FALSE(enabled->state());
    EXPECT_FALSE(autoStatus->state());

    env.plugins().failPreferenceWrites = true;
    await(enabled->setEnabled(true));
    EXPECT_TRUE(enabled->state());
    // The state and the derived visibility change even though the write failed, and the key stays
    // absent.
    EXPECT_TRUE(env.container().read(tableManagementVisibleProvider)->state());
    EXPECT_FALSE(env.plugins().preferences.contains(u"table_management_enabled"_s));
}

namespace {

struct SelectionEnv : TestShop
{
    explicit SelectionEnv(bool management, bool autoStatus, std::optional<QString> storedId = std::nullopt)
    {
        // These are written before any provider is read, so the first load picks them up.
        plugins().preferences.insert(u"table_management_enabled"_s, management);
        plugins().preferences.insert(u"table_auto_status"_s, autoStatus);
        if (storedId)
            plugins().preferences.insert(u"billing_selected_table_id"_s, *storedId);
        tables = container().read(diningTablesProvider);
        selection = container().read(selectedBillingTableIdProvider);
        await(tables->whenLoaded());
        await(container().read(tableManagementVisibleProvider)->whenLoaded());
        await(container().read(tableAutoStatusProvider)->whenLoaded());
        // Lets any queued work from the loads run before the test starts selecting.
        processEvents();
    }
    bool occupied(const QString &id) const
    {
        for (const auto &t : tables->state())
            if (t.id == id)
                return t.occupied;
        // An unknown id also counts as not occupied.
        return false;
    }
    std::shared_ptr<DiningTablesNotifier> tables;
    std::shared_ptr<SelectedBillingTableNotifier> selection;
};

} // namespace

TEST(SelectedTable, AutoStatusFreesPreviousAndOccupiesNew)
{
    SelectionEnv env(true, true);
    // With auto-status on, choosing t2 frees t1 and occupies t2, and the chosen id is stored.
    await(env.selection->select(u"t1"_s));
    await(env.selection->select(u"t2"_s));
    EXPECT_FALSE(env.occupied(u"t1"_s));
    EXPECT_TRUE(env.occupied(u"t2"_s));
    EXPECT_EQ(env.plugins().preferences.value(u"billing_selected_table_id"_s).toString(), u"t2"_s);
    auto table = env.container().read(selectedBillingTableProvider);
    ASSERT_TRUE(table->state());
    EXPECT_EQ(table->state()->name, u"Table 2"_s);

    // Clearing the choice frees the table, removes the stored key, and empties the derived table.
    await(env.selection->select(std::nullopt));
    EXPECT_FALSE(env.occupied(u"t2"_s));
    EXPECT_FALSE(env.plugins().preferences.contains(u"billing_selected_table_id"_s));
    EXPECT_FALSE(table->state());
}

TEST(SelectedTable, WithoutAutoStatusOnlyTheIdChanges)
{
    SelectionEnv env(true, false);
    await(env.selection->select(u"t1"_s));
    // With auto-status off, the occupied flags are never touched.
    await(env.selection->select(u"t2"_s));
    EXPECT_FALSE(env.occupied(u"t1"_s));
    EXPECT_FALSE(env.occupied(u"t2"_s));
    EXPECT_EQ(env.selection->state(), u"t2"_s);
}

TEST(SelectedTable, StoredIdLoadsOnlyWhileManagementIsOn)
{
    SelectionEnv on(true, true, u"t3"_s);
    EXPECT_EQ(on.selection->state(), u"t3"_s);
    SelectionEnv off(false, true, u"t3"_s);
    // The same stored id is ignored while table management is off.
    EXPECT_EQ(off.selection->state(), std::nullopt);
}

TEST(SelectedTable, DeletedTableYieldsNone)
{
    SelectionEnv env(true, true);
    await(env.selection->select(u"t5"_s));
    auto table = env.container().read(selectedBillingTableProvider);
    EXPECT_TRUE(table->state());
    await(env.tables->removeTable(u"t5"_s));
    // The derived table becomes empty when its table is removed, but the selected id itself is
    // kept.
    EXPECT_FALSE(table->state());
    EXPECT_EQ(env.selection->state(), u"t5"_s);
}
