/*
 * Checks the catalogue list providers and item search against a shop database filled in bulk. The
 * list, count and per-category providers are watched through the test container and read once they
 * stop loading, while InventoryRepository::searchItems is awaited directly. fillMany writes
 * thousands of rows in one transaction, so that caps, inactive rows and categories can be counted
 * exactly. Each test builds its own TestShop with no catalogue, so only the categories and items
 * it adds exist.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/data/inventoryrepository.h"
#include "features/inventory/data/itemorder.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Polls until the watched value stops loading, recording a non-fatal failure if it never does.
// Returns a reference into the watcher, so it is valid only while that watcher lives.
template <class W> const auto &settled(W &watcher)
{
    EXPECT_TRUE(pollUntil([&] { return !watcher.value().isLoading(); }));
    return watcher.value();
}

// Keeps list order, so expectations built from it check order as well as membership.
QStringList names(const QList<Item> &items)
{
    QStringList out;
    for (const Item &i : items)
        out << i.name;
    return out;
}

// Fills many rows in one job: name "P<n>", alternating two categories, every tenth inactive.
void fillMany(TestShop &env, qint64 catA, qint64 catB, int count)
{
    // With count 2500, the 1250 even n go to catA and the 1250 odd n to catB, and n = 9, 19, …,
    // 2499 make 250 rows inactive, leaving 2250 active.
    auto job = [=](Connection &c) {
        for (int n = 0; n < count; ++n) {
            ItemsCompanion item = ItemsCompanion::insert(u"P%1"_s.arg(n), n % 2 ? catB : catA, 1.0);
            item.code = u"SKU-%1"_s.arg(n);
            if (n % 10 == 9)
                item.isActive = false;
            c.items().insert(item);
        }
    };
    // Awaited so every row is committed before the caller starts watching or searching.
    await(env.db->transaction(std::move(job)));
}
} // namespace

TEST(CatalogueLists, AllItemsAreGroupedByCategoryAndCappedWhileTheCountSeesEveryActiveOne)
{
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    // B is created before A, so B gets the lower id; the order checks below rest on ids, not on
    // names.
    const qint64 b = env.addCategory(u"B"_s);
    const qint64 a = env.addCategory(u"A"_s);
    fillMany(env, a, b, 2500);

    QObject watcher;
    auto all = env.container().watch(allItemsProvider, &watcher);
    auto count = env.container().watch(totalItemCountProvider, &watcher);
    const QList<Item> rows = *settled(*all).value;
    // Held to 2000 rows, although 2250 active rows exist.
    ASSERT_EQ(rows.size(), 2000);
    EXPECT_EQ(rows.first().categoryId, b); // category ids in ascending order: B was created first
    EXPECT_EQ(rows.last().categoryId, a);
    EXPECT_EQ(*settled(*count).value, 2250); // every tenth is inactive

    // Writes refresh the list but not the count while it is watched.
    int countChanges = 0;
    // Connected before the write, so any refresh of the count that the write caused would be
    // counted.
    QObject::connect(count.get(), &Notifier::changed, &watcher, [&] { ++countChanges; });
    env.addItem(u"Late"_s, 10.0, {.category = a});
    bool refreshed = false;
    QObject::connect(all.get(), &Notifier::changed, &watcher, [&] { refreshed = true; });
    ASSERT_TRUE(pollUntil([&] { return refreshed; }));
    // The list has refreshed by now, yet the count has not announced a change.
    EXPECT_EQ(countChanges, 0);
}

TEST(CatalogueLists, AllCategoriesOrderAlternatesSavedCategoryOrders)
{
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    const qint64 drinks = env.addCategory(u"Drinks"_s);
    const qint64 snacks = env.addCategory(u"Snacks"_s);
    const qint64 d1 = env.addItem(u"D1"_s, 10.0, {.category = drinks, .sortOrder = 9}).id;
    const qint64 s1 = env.addItem(u"S1"_s, 10.0, {.category = snacks, .sortOrder = 9}).id;
    const qint64 d2 = env.addItem(u"D2"_s, 10.0, {.category = drinks, .sortOrder = 9}).id;
    const qint64 s2 = env.addItem(u"S2"_s, 10.0, {.category = snacks, .sortOrder = 9}).id;
    // D2 is put before D1 and S2 before S1, overriding the equal sortOrder 9 that all four were
    // given.
    await(persistItemSortOrder(*env.db, {d2, d1}));
    await(persistItemSortOrder(*env.db, {s2, s1}));

    QObject watcher;
    auto everything = env.container().watch(itemsByCategoryProvider(std::nullopt), &watcher);
    auto empty = env.container().watch(itemsByCategoryProvider(qint64(999)), &watcher);
    // Expected order: the first-placed item of each category in category-id order, then the
    // second-placed items (D2, S2, D1, S1), not one whole category after another.
    EXPECT_EQ(names(*settled(*everything).value), QStringList({u"D2"_s, u"S2"_s, u"D1"_s, u"S1"_s}));
    // An id with no rows still yields a loaded value, just an empty list.
    EXPECT_TRUE(settled(*empty).value->isEmpty());
    Q_UNUSED(s1);
}

TEST(InventoryRepository, SearchReachesTheWholeCatalogueAndTakesWildcardsLiterally)
{
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    const qint64 a = env.addCategory(u"A"_s);
    const qint64 b = env.addCategory(u"B"_s);
    fillMany(env, a, b, 2500);
    // The names with % and _ show that these characters are matched as themselves rather than as
    // LIKE wildcards.
    env.addItem(u"100% Juice"_s, 10.0, {.category = a});
    env.addItem(u"Plain_Tea"_s, 10.0, {.category = b, .code = u"t_1"_s});
    env.addItem(u"Plain Tea"_s, 10.0, {.category = b});

    struct Case
    {
        QString query;
        std::optional<qint64> category;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {u"p2499"_s, {}, {u"P2499"_s}},    // beyond the first 2000 rows
        {u"sku-2498"_s, {}, {u"P2498"_s}}, // by code, any case
        {u"%"_s, {}, {u"100% Juice"_s}},
        {u"_"_s, {}, {u"Plain_Tea"_s}},
        {u"plain"_s, b, {u"Plain_Tea"_s, u"Plain Tea"_s}},
        {u"plain"_s, a, {}},
    };
    // Each search is capped at 2000, and the query is printed when a case fails.
    for (const Case &c : cases)
        EXPECT_EQ(names(await(InventoryRepository::searchItems(*env.db, c.query, c.category, 2000))), c.expected)
            << c.query.toStdString();
    // "p" matches P0..P2499 and both Plain teas (2502 rows), so the result stops at the cap of
    // 2000.
    EXPECT_EQ(await(InventoryRepository::searchItems(*env.db, u"p"_s, {}, 2000)).size(), 2000);
    // A search typed over before the worker reached it does not run.
    EXPECT_TRUE(await(InventoryRepository::searchItems(*env.db, u"p"_s, {}, 2000, [] { return false; })).isEmpty());
    // A callback returning true lets the search run as usual.
    EXPECT_EQ(await(InventoryRepository::searchItems(*env.db, u"p2499"_s, {}, 2000, [] { return true; })).size(), 1);
}
