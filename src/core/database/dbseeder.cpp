/*
 * Fills an empty catalogue with sample categories and items, then runs an optional image backfill.
 * seed runs seedCatalogue on the database's worker through AppDatabase::run. The emptiness check
 * and all the inserts share one transaction, and the backfill runs only when that transaction
 * reports it wrote. The backfill is one process-wide std::function kept in a function-local
 * static: setSampleImageBackfill replaces it, and backfillSampleItems copies it before awaiting
 * it.
 */
#include "core/database/dbseeder.h"

#include "core/database/appdatabase.h"

namespace {

// Built on first use; a default-constructed std::function is empty, which backfillSampleItems
// treats as no backfill installed.
DbSeeder::SampleImageBackfill &backfillHook()
{
    static DbSeeder::SampleImageBackfill hook;
    return hook;
}

struct SampleCategory
{
    const char *name;
    double taxPercent;
};

struct SampleItem
{
    const char *name;
    const char *code;
    int category; // index into sampleCategories
    double price;
    int stock;
};

constexpr SampleCategory sampleCategories[] = {
    {"Drinks", 10.0}, {"Snacks", 5.0}, {"Meals", 12.0}, {"Desserts", 8.0}, {"South Indian", 5.0},
};

constexpr SampleItem sampleItems[] = {
    {"Cola 300ml", "DRINK001", 0, 2.5, 100},
    {"Orange Juice", "DRINK002", 0, 3.5, 50},
    {"Mineral Water", "DRINK003", 0, 1.5, 150},
    {"Coffee", "DRINK004", 0, 4.0, 80},
    {"Tea", "DRINK005", 0, 3.0, 90},
    {"Jaljeera", "DRINK006", 0, 2.5, 100},
    {"Rose Milk", "DRINK007", 0, 3.0, 80},
    {"Potato Chips", "SNACK001", 1, 1.5, 200},
    {"Chocolate Bar", "SNACK002", 1, 2.0, 120},
    {"Cookies", "SNACK003", 1, 2.5, 100},
    {"Nuts Mix", "SNACK004", 1, 3.5, 75},
    {"Chocolate", "SNACK005", 1, 1.5, 150},
    {"Fish Finger", "SNACK006", 1, 6.5, 40},
    {"Sundal", "SNACK007", 1, 2.0, 150},
    {"Burger Meal", "MEAL001", 2, 8.99, 50},
    {"Pizza Slice", "MEAL002", 2, 5.5, 40},
    {"Sandwich", "MEAL003", 2, 6.0, 60},
    {"Pasta Bowl", "MEAL004", 2, 7.5, 35},
    {"Chicken Afghani", "MEAL005", 2, 12.5, 30},
    {"Dragon Chicken", "MEAL006", 2, 10.5, 40},
    {"Ham", "MEAL007", 2, 8.0, 50},
    {"Pizza Cut", "MEAL008", 2, 3.5, 100},
    {"Quail Fry", "MEAL009", 2, 5.5, 40},
    {"Squid Curry", "MEAL010", 2, 8.0, 30},
    {"Soup", "MEAL011", 2, 4.0, 90},
    {"Roti", "MEAL012", 2, 1.5, 300},
    {"Ice Cream", "DESS001", 3, 4.5, 45},
    {"Cake Slice", "DESS002", 3, 5.0, 30},
    {"Donut", "DESS003", 3, 2.5, 70},
    {"Masala Dosa", "IND001", 4, 60.0, 100},
    {"Idli Sambar", "IND002", 4, 40.0, 100},
    {"Medu Vada", "IND003", 4, 15.0, 100},
    {"Puttu Kadala", "IND004", 4, 50.0, 80},
    {"Idiyappam", "IND005", 4, 45.0, 80},
    {"Chicken Biryani", "IND006", 4, 180.0, 50},
    {"Sambar Rice", "IND007", 4, 80.0, 60},
    {"Filter Coffee", "IND008", 4, 25.0, 120},
    {"Athirasam", "IND009", 4, 20.0, 50},
    {"Bonda", "IND010", 4, 15.0, 100},
    {"Kanchipuram Idli", "IND011", 4, 30.0, 60},
    {"Combo Dosa", "IND012", 4, 120.0, 40},
    {"Egg Dosa", "IND013", 4, 80.0, 60},
};

// Seeds when the categories table is empty; answers whether it did. Categories and items go in
// one transaction, so a failure never leaves categories without their items.
bool seedCatalogue(Connection &c)
{
    return c.transaction([&] {
        Statement count = c.prepare(QStringLiteral("SELECT COUNT(*) FROM \"categories\";"));
        // Any existing category means the catalogue is already in use, so nothing is written and
        // the transaction answers false.
        if (count.executeStep() && count.getInt64(0) > 0)
            return false;
        // Holds ids in the same order as sampleCategories, so an item's category index picks the
        // id inserted for it; for example, index 4 gives Masala Dosa the id of the fifth category
        // inserted.
        qint64 categoryIds[std::size(sampleCategories)];
        for (size_t i = 0; i < std::size(sampleCategories); ++i) {
            CategoriesCompanion category;
            category.name = QString::fromUtf8(sampleCategories[i].name);
            category.isActive = true;
            categoryIds[i] = c.categories().insert(category);
        }
        for (const SampleItem &s : sampleItems) {
            auto item = ItemsCompanion::insert(QString::fromUtf8(s.name), categoryIds[s.category], s.price);
            item.code = QString::fromUtf8(s.code);
            // Each item takes its category's tax rate, so a Drinks item gets 10 percent.
            item.taxPercent = sampleCategories[s.category].taxPercent;
            item.stockQty = qint64(s.stock);
            c.items().insert(item);
        }
        return true;
    });
}

} // namespace

void DbSeeder::setSampleImageBackfill(SampleImageBackfill backfill)
{
    backfillHook() = std::move(backfill);
}

QCoro::Task<> DbSeeder::backfillSampleItems(AppDatabase &db)
{
    // Copies the hook, so setSampleImageBackfill replacing it while this awaits does not destroy
    // the function being run.
    const SampleImageBackfill hook = backfillHook();
    if (hook)
        co_await hook(db);
}

QCoro::Task<> DbSeeder::seed(AppDatabase &db)
{
    const bool seeded = co_await db.run([](Connection &c) { return seedCatalogue(c); });
    // Runs the backfill only after a fresh seed, so a start with a filled catalogue does not run
    // it again.
    if (seeded)
        co_await backfillSampleItems(db);
}
