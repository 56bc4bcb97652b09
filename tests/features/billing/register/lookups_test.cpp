/*
 * Checks the catalogue reads the register relies on: item lists that follow sort position and
 * refresh after a write, lookups by code and by name pattern, reading items by id and the first
 * category, and turning a scanned barcode into a found, not-found or cancelled result. Each test
 * starts from its own TestShop and awaits every async result before checking it.
 */
#include <gtest/gtest.h>

#include "envvarguard.h"
#include "fakehttpserver.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/domain/barcoderesolution.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

TEST(CatalogueLists, CategoriesByNameAndItemsByPositionRefreshAfterWrites)
{
    TestShop env;
    env.addCategory(u"Bakery"_s);
    const Item b = env.addItem(u"Bread"_s, 30);
    const Item a = env.addItem(u"Apple"_s, 10);
    // Apple's sort_order of -1 puts it ahead of Bread, which was added earlier, so the list
    // follows position rather than insertion.
    await(
        env.db->run([id = a.id](Connection &c) { c.execute(u"UPDATE items SET sort_order = -1 WHERE id = ?"_s, id); }));
    QObject watcher;
    auto categories = env.container().watch(allCategoriesProvider, &watcher);
    auto all = env.container().watch(itemsByCategoryProvider(std::nullopt), &watcher);
    auto drinks = env.container().watch(itemsByCategoryProvider(env.category), &watcher);
    ASSERT_TRUE(pollUntil([&] { return categories->value().hasData() && all->value().hasData(); }));
    EXPECT_EQ(categories->value().value->first().name, u"Bakery"_s);
    ASSERT_EQ(all->value().value->size(), 2);
    EXPECT_EQ(all->value().value->at(0).id, a.id);
    EXPECT_EQ(all->value().value->at(1).id, b.id);
    // The same category gives back the same provider object, so every watcher of one category
    // shares it.
    EXPECT_EQ(&itemsByCategoryProvider(env.category), &itemsByCategoryProvider(env.category));

    // Both watched lists pick up the new item without a new watch; the drinks list is expected to
    // hold all three items added without a category.
    env.addItem(u"Cola"_s, 20);
    EXPECT_TRUE(pollUntil([&] { return all->value().value->size() == 3 && drinks->value().value->size() == 3; }));
}

TEST(ItemLookups, SharedCodesTakeTheFirstByIdAndNamesMatchWithWildcards)
{
    TestShop env;
    const Item first = env.addItem(u"Green Tea"_s, 10, {.code = u"T1"_s});
    env.addItem(u"Black Tea"_s, 12, {.code = u"T1"_s});
    const Item pct = env.addItem(u"Milk 50% off"_s, 5);
    auto repo = env.container().read(itemLookupRepositoryProvider);

    // Two items share T1; the first added, with the lower id, is returned, and the code must match
    // its case.
    EXPECT_EQ(await(repo->findByCode(u"T1"_s))->id, first.id);
    EXPECT_FALSE(await(repo->findByCode(u"t1"_s)));
    struct Case
    {
        QString text;
        std::optional<qint64> id;
    };
    // An underscore stands for any one character, so "G_een" finds Green Tea; "Tea" fits both teas
    // and the first is returned; a % in the text still finds the name that holds it.
    const Case cases[] = {{u"green"_s, first.id}, {u"G_een"_s, first.id}, {u"Tea"_s, first.id},
                          {u"50%"_s, pct.id},     {u"%off"_s, pct.id},    {u"coffee"_s, std::nullopt}};
    for (const Case &c : cases) {
        const auto found = await(repo->findByNameLike(c.text));
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id) << c.text.toStdString();
    }
}

TEST(ItemLookups, AnEstimatesRowsByIdAndTheFirstCategoryForItsCustomLines)
{
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    auto repo = env.container().read(itemLookupRepositoryProvider);
    // With no categories at all, there is no first one.
    EXPECT_EQ(await(repo->firstCategoryId()), std::nullopt);

    const qint64 snacks = env.addCategory(u"Snacks"_s);
    env.addCategory(u"Drinks"_s);
    const Item chips = env.addItem(u"Chips"_s, 10, {.category = snacks});
    const Item nuts = env.addItem(u"Nuts"_s, 15, {.category = snacks});
    // Snacks is returned though Drinks sorts before it by name, so the first category is not
    // chosen by name.
    EXPECT_EQ(await(repo->firstCategoryId()), snacks);

    // Asked order kept, an id without a row left out.
    const QList<Item> rows = await(repo->itemsWithIds({nuts.id, 9999, chips.id}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, nuts.id);
    EXPECT_EQ(rows[1].id, chips.id);
}

TEST(BarcodeResolution, ExactCodesLocallyAndUnknownBarcodesNotFound)
{
    TestShop env;
    // The product lookup knows nothing.
    FakeHttpServer lookup;
    ASSERT_TRUE(lookup.start());
    // Points the product lookup at the fake server for this test.
    EnvVarGuard base("ZEMBIRA_PRODUCT_LOOKUP_URL", lookup.baseUrl().toString().toUtf8());
    const Item milk = env.addItem(u"Milk"_s, 30, {.code = u"8901234567890"_s});
    auto resolver = env.container().read(barcodeResolverProvider);
    QObject view;

    const struct
    {
        QString raw;
        bool barcode;
    } shapes[] = {{u"12345678"_s, true},         {u" 12345678 "_s, true}, {u"1234567"_s, false},
                  {u"123456789012345"_s, false}, {u"1234567a"_s, false},  {u""_s, false}};
    // Eight digits pass, even padded with spaces; seven or fifteen digits, a letter, or nothing at
    // all fail.
    for (const auto &s : shapes)
        EXPECT_EQ(looksLikeBarcode(s.raw), s.barcode) << s.raw.toStdString();

    auto found = await(resolver->resolve(u" 8901234567890 "_s, &view));
    ASSERT_TRUE(std::holds_alternative<BarcodeResolveFound>(found));
    EXPECT_EQ(std::get<BarcodeResolveFound>(found).item.id, milk.id);

    // Unknown both locally and to the fake server, so it is not found, and the code comes back
    // trimmed.
    auto missing = await(resolver->resolve(u" 12345678 "_s, &view));
    ASSERT_TRUE(std::holds_alternative<BarcodeResolveNotFound>(missing));
    EXPECT_EQ(std::get<BarcodeResolveNotFound>(missing).code, u"12345678"_s);

    auto empty = await(resolver->resolve(u"  "_s, &view));
    ASSERT_TRUE(std::holds_alternative<BarcodeResolveNotFound>(empty));
    EXPECT_TRUE(std::get<BarcodeResolveNotFound>(empty).code.isEmpty());

    // A null view gives Cancelled rather than a found or not-found result.
    auto gone = await(resolver->resolve(u"12345678"_s, QPointer<QObject>()));
    EXPECT_TRUE(std::holds_alternative<BarcodeResolveCancelled>(gone));
}
