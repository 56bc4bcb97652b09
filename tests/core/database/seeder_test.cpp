/*
 * Tests for `DbSeeder::seed`, which fills an empty database with a fixed sample catalogue of 5
 * categories and 42 items. After a successful seed it runs the installed sample-image backfill.
 * The fixture replaces that backfill with a counting hook that can be told to throw. The tests pin
 * when seeding happens, that a failed seed leaves nothing behind, and how backfill errors reach
 * the caller.
 */
#include <gtest/gtest.h>

#include "core/database/dbseeder.h"
#include "dbtestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// `setSampleImageBackfill` is called through the class, so the hook is process-wide. `TearDown`
// must clear it, or a later test would call a lambda holding this destroyed fixture.
struct Seeder : ::testing::Test
{
    DbFixture f;
    int backfills = 0;
    bool failBackfill = false;

    void SetUp() override
    {
        // Counts every backfill call; throws "no pictures" while `failBackfill` is set.
        DbSeeder::setSampleImageBackfill([this](AppDatabase &) -> QCoro::Task<> {
            ++backfills;
            if (failBackfill)
                throw std::runtime_error("no pictures");
            co_return;
        });
    }
    void TearDown() override { DbSeeder::setSampleImageBackfill({}); }

    AppDatabase &db() { return *f.db; }
    void exec(const QString &sql)
    {
        await(db().run([sql](Connection &c) { c.execute(sql); }));
    }
    qsizetype count(TableId table)
    {
        return await(db().run([table](Connection &c) {
            // `tableName` gives a Latin-1 name, quoted here as an SQL identifier.
            auto q = c.query(u"SELECT COUNT(*) FROM \"%1\""_s.arg(QString::fromLatin1(tableName(table))));
            q.executeStep();
            return q.getInt64(0);
        }));
    }
};

} // namespace

TEST_F(Seeder, FreshDatabaseGetsTheSampleCatalogueOnce)
{
    await(DbSeeder::seed(db()));
    // Sorting by id gives insertion order, so `names` shows the order in which the seed inserts
    // categories.
    const auto categories =
        await(db().run([](Connection &c) { return c.categories().select().orderBy(u"id"_s).get(); }));
    QStringList names;
    for (const Category &c : categories) {
        names << c.name;
        EXPECT_TRUE(c.isActive);
    }
    EXPECT_EQ(names, QStringList({u"Drinks"_s, u"Snacks"_s, u"Meals"_s, u"Desserts"_s, u"South Indian"_s}));
    // The catalogue starts at id 1, so the items' category ids of 3 and 5 below refer to the third
    // and fifth names.
    EXPECT_EQ(categories.first().id, 1);

    const auto items = await(db().run([](Connection &c) { return c.items().select().orderBy(u"id"_s).get(); }));
    ASSERT_EQ(items.size(), 42);
    for (const Item &i : items) {
        EXPECT_TRUE(i.isActive);
        EXPECT_FALSE(i.unlimitedStock);
        EXPECT_FALSE(i.priceIncludesTax);
        EXPECT_EQ(i.sortOrder, 0);
        EXPECT_EQ(i.hsnCode, std::nullopt);
        EXPECT_EQ(i.imagePath, std::nullopt);
        EXPECT_EQ(i.discountPercent, 0.0);
        EXPECT_EQ(i.discountAmount, 0.0);
    }
    EXPECT_EQ(items[0].name, u"Cola 300ml"_s);
    EXPECT_EQ(items[0].code, u"DRINK001"_s);
    EXPECT_EQ(items[0].taxPercent, 10.0);
    // Index 14 is the 15th item inserted; its category id of 3 places it under "Meals".
    const Item &burger = items[14];
    EXPECT_EQ(burger.name, u"Burger Meal"_s);
    EXPECT_EQ(burger.price, 8.99);
    EXPECT_EQ(burger.taxPercent, 12.0);
    EXPECT_EQ(burger.stockQty, 50);
    EXPECT_EQ(burger.categoryId, 3);
    const Item &biryani = items[34];
    EXPECT_EQ(biryani.name, u"Chicken Biryani"_s);
    EXPECT_EQ(biryani.price, 180.0);
    EXPECT_EQ(biryani.taxPercent, 5.0);
    EXPECT_EQ(biryani.stockQty, 50);
    EXPECT_EQ(items[41].code, u"IND013"_s);
    EXPECT_EQ(items[41].categoryId, 5);
    // One seed, one backfill call.
    EXPECT_EQ(backfills, 1);

    // A second seed adds no rows and does not run the backfill again.
    await(DbSeeder::seed(db()));
    EXPECT_EQ(count(TableId::Items), 42);
    EXPECT_EQ(backfills, 1);
}

TEST_F(Seeder, SeedsOnlyWhileThereIsNoCategory)
{
    // Even an inactive category counts as existing, so this seed does nothing.
    exec(u"INSERT INTO categories (name, is_active) VALUES ('Old', 0)"_s);
    await(DbSeeder::seed(db()));
    EXPECT_EQ(count(TableId::Items), 0);

    exec(u"DELETE FROM categories"_s);
    await(DbSeeder::seed(db()));
    EXPECT_EQ(count(TableId::Items), 42);

    // With categories still present, emptying the items does not bring them back; the only gate is
    // whether any category exists.
    exec(u"DELETE FROM items"_s);
    await(DbSeeder::seed(db()));
    EXPECT_EQ(count(TableId::Items), 0);
}

TEST_F(Seeder, AFailureLeavesNoHalfCatalogue)
{
    // The trigger aborts only the item coded IND006, partway through the catalogue.
    exec(u"CREATE TRIGGER no_biryani BEFORE INSERT ON items WHEN NEW.code = 'IND006' "
         "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"_s);
    EXPECT_TRUE(errorOf(DbSeeder::seed(db())).contains(u"disk trouble"_s));
    // No categories either, so categories and items are written as one unit that is undone as a
    // whole.
    EXPECT_EQ(count(TableId::Categories), 0);
    EXPECT_EQ(count(TableId::Items), 0);
    // The backfill runs only after a seed that succeeded.
    EXPECT_EQ(backfills, 0);

    // The next start seeds normally.
    exec(u"DROP TRIGGER no_biryani"_s);
    await(DbSeeder::seed(db()));
    EXPECT_EQ(count(TableId::Items), 42);
}

TEST_F(Seeder, BackfillErrorsReachTheCaller)
{
    failBackfill = true;
    // The catalogue stays written even though the backfill failed, so the backfill runs after the
    // seed's writes are committed.
    EXPECT_EQ(errorOf(DbSeeder::seed(db())), u"no pictures"_s);
    EXPECT_EQ(count(TableId::Items), 42);
    // Without an installed backfill it does nothing.
    DbSeeder::setSampleImageBackfill({});
    await(DbSeeder::backfillSampleItems(db()));
}
