/*
 * Tests the two item-order helpers on a fresh test shop. nextItemSortOrder gives the position
 * after the largest in a category, or 0 for an empty one. persistItemSortOrder writes each listed
 * id's index as its position inside one all-or-nothing step, so a refused update leaves every
 * earlier position as it was.
 */
#include <gtest/gtest.h>

#include "features/inventory/data/itemorder.h"
#include "testshop.h"

namespace {
// Reads positions in the order env.items() returns them, which is by id.
QList<qint64> sortOrders(const QList<Item> &items)
{
    QList<qint64> out;
    for (const Item &i : items)
        out << i.sortOrder;
    return out;
}
} // namespace

TEST(ItemOrder, NextPositionIsOneAfterTheLargestOfTheCategory)
{
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    const qint64 empty = env.addCategory(QStringLiteral("Empty"));
    const qint64 snacks = env.addCategory(QStringLiteral("Snacks"));
    const qint64 other = env.addCategory(QStringLiteral("Other"));
    for (const qint64 pos : {0, 1, 7})
        env.addItem(QStringLiteral("S%1").arg(pos), 10.0, {.category = snacks, .sortOrder = pos});
    env.addItem(QStringLiteral("Far"), 10.0, {.category = other, .sortOrder = 50});

    EXPECT_EQ(await(nextItemSortOrder(*env.db, empty)), 0);
    // Snacks hold 0, 1 and 7, so the next is 8. The Far item at 50 in another category does not
    // count for Snacks.
    EXPECT_EQ(await(nextItemSortOrder(*env.db, snacks)), 8);
    EXPECT_EQ(await(nextItemSortOrder(*env.db, other)), 51);
}

TEST(ItemOrder, SavingWritesPositionsInListOrder)
{
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    const qint64 cat = env.addCategory(QStringLiteral("C"));
    const qint64 a = env.addItem(QStringLiteral("A"), 10.0, {.category = cat, .sortOrder = 5}).id;
    const qint64 b = env.addItem(QStringLiteral("B"), 10.0, {.category = cat, .sortOrder = 5}).id;
    const qint64 c = env.addItem(QStringLiteral("C"), 10.0, {.category = cat, .sortOrder = 5}).id;

    // An unknown id changes nothing; an id listed twice keeps its last position.
    await(persistItemSortOrder(*env.db, {c, 999, a, b, a}));
    EXPECT_EQ(sortOrders(env.items()), (QList<qint64>{4, 3, 0}));

    // An empty list writes nothing and leaves the positions from before.
    await(persistItemSortOrder(*env.db, {}));
    EXPECT_EQ(sortOrders(env.items()), (QList<qint64>{4, 3, 0}));
}

TEST(ItemOrder, AFailedSaveKeepsThePreviousOrderWhole)
{
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    const qint64 cat = env.addCategory(QStringLiteral("C"));
    const qint64 a = env.addItem(QStringLiteral("A"), 10.0, {.category = cat, .sortOrder = 10}).id;
    const qint64 b = env.addItem(QStringLiteral("B"), 10.0, {.category = cat, .sortOrder = 20}).id;
    // The second update is refused by the database.
    auto trigger = [b](Connection &c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF sort_order ON items WHEN NEW.id = %1 "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(b));
    };
    await(env.db->run(std::move(trigger)));

    EXPECT_THROW(await(persistItemSortOrder(*env.db, {a, b})), std::exception);
    // a is back at 10, showing its earlier update was undone with the failed one.
    EXPECT_EQ(sortOrders(env.items()), (QList<qint64>{10, 20}));
}
