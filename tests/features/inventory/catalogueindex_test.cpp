#include <gtest/gtest.h>

#include "features/inventory/data/inventoryrepository.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/domain/cataloguesearch.h"
#include "features/inventory/domain/typingmatcher.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QList<qint64> ids(const QList<Item> &items)
{
    QList<qint64> out;
    for (const Item &i : items)
        out << i.id;
    return out;
}

// The rows a keystroke was matched against before the index: the catalogue in position order (or
// one category of it), read from the database, matched with the same lower-cased `contains`.
QList<Item> matchedInSql(TestShop &env, const QString &text, std::optional<qint64> category, int limit, bool trim)
{
    auto read = [category](Connection &c) {
        return category ? c.items().select().where(Where(u"category_id = ?"_s, *category)).orderBy(u"sort_order, id"_s).get()
                        : c.items().select().orderBy(u"sort_order, id"_s).get();
    };
    const QString needle = trim ? text.trimmed().toLower() : text.toLower();
    QList<Item> found;
    for (const Item &item : await(env.db->run(read)))
        if (found.size() < limit && (item.name.toLower().contains(needle) ||
                                     (item.code && !item.code->isEmpty() && item.code->toLower().contains(needle))))
            found << item;
    return found;
}

struct SearchCatalogue : ::testing::Test
{
    TestShop env{{.catalogue = TestShop::Catalogue::none}};
    qint64 drinks = env.addCategory(u"Drinks"_s);
    qint64 snacks = env.addCategory(u"Snacks"_s);
    std::shared_ptr<CatalogueSearch> search = env.container().read(catalogueSearchProvider);

    SearchCatalogue()
    {
        struct Row
        {
            QString name;
            std::optional<QString> code;
            bool snack;
            qint64 sortOrder;
        };
        const Row rows[] = {
            {u"Masala Tea"_s, u"T-1"_s, false, 3},   {u"Green tea"_s, std::nullopt, false, 1},
            {u"TEA CAKE"_s, u"tc"_s, true, 1},       {u"100% Juice"_s, u""_s, false, 1},
            {u"Plain_Chips"_s, u"P_1"_s, true, 0},   {u"Çay"_s, u"ÇAY-1"_s, false, 2},
            {u" Lassi"_s, u"L 2"_s, false, 0},       {u"Samosa"_s, u"12"_s, true, 5},
            {u"Bun"_s, u"12"_s, true, 5},            {u"Coffee"_s, u"tea-free"_s, false, 3},
        };
        for (const Row &r : rows)
            env.addItem(r.name, 10.0, {.category = r.snack ? snacks : drinks, .code = r.code, .sortOrder = r.sortOrder});
    }
    std::shared_ptr<const CatalogueIndex> index() { return await(search->ready()); }
    // An index of its own whose whole read throws "disk I/O error" while `failing` is set.
    std::unique_ptr<CatalogueSearch> flakySearch(const bool &failing)
    {
        auto repo = env.container().read(itemLookupRepositoryProvider);
        return std::make_unique<CatalogueSearch>(
            env.db, TableId::Items,
            [repo, &failing]() -> QCoro::Task<QList<Item>> {
                if (failing)
                    throw std::runtime_error("disk I/O error");
                co_return co_await repo->allItems();
            },
            [repo](QList<qint64> ids) { return repo->itemsWithIds(std::move(ids)); });
    }
};

} // namespace

// Each search answers from memory exactly what its query answered from the database.
TEST_F(SearchCatalogue, EverySearchAgreesWithTheQueryItReplaces)
{
    const auto catalogue = index();
    const QString texts[] = {u""_s, u"tea"_s, u"TEA"_s, u" tea"_s, u"tea "_s, u"t"_s,  u"%"_s, u"_"_s,
                             u"p_"_s, u"12"_s, u"l 2"_s, u"çay"_s, u"-"_s,   u"zzz"_s, u"a"_s,
                             // longer texts, and one that would run from a name into its code
                             u"Masala Tea"_s, u"tea-free"_s, u"masala tea\nt-1"_s};
    const std::optional<qint64> categories[] = {std::nullopt, drinks, snacks, qint64(999)};
    for (const QString &text : texts) {
        const std::string at = "\"" + text.toStdString() + "\"";
        for (const auto category : categories) {
            // Register grid: untrimmed, within the category, position order.
            EXPECT_EQ(ids(catalogue->search(text, category, 2000)), ids(matchedInSql(env, text, category, 2000, false)))
                << at;
            // Products table: grouped by category, as its SQL orders them. SQLite's lower() folds A to Z
            // only, so the text without other letters is compared there.
            if (text != u"çay"_s) {
                EXPECT_EQ(ids(catalogue->search(text, category, 2000, CatalogueIndex::Order::Grouped)),
                          ids(await(InventoryRepository::searchItems(*env.db, text, category, 2000))))
                    << at;
            }
        }
        EXPECT_EQ(ids(catalogue->search(text, std::nullopt, 3)), ids(matchedInSql(env, text, std::nullopt, 3, false)))
            << at;
        // Scanner view: trimmed, first 20 in load order.
        QList<Item> suggested;
        const QString needle = text.trimmed().toLower();
        if (!needle.isEmpty())
            for (int position : catalogue->match(needle, 20))
                suggested << catalogue->items().at(position);
        EXPECT_EQ(ids(suggested), needle.isEmpty() ? QList<qint64>() : ids(matchedInSql(env, text, std::nullopt, 20, true)))
            << at;
    }
    // Quick entry while typing: the exact code with its case (shared codes: the lowest id), then the id.
    auto repo = env.container().read(itemLookupRepositoryProvider);
    const QString codes[] = {u"12"_s, u" 12 "_s, u"T-1"_s, u"t-1"_s, u"3"_s, u"L 2"_s, u"999"_s, u""_s, u"tc"_s};
    for (const QString &code : codes) {
        std::optional<Item> inSql = await(repo->findByCode(code.trimmed()));
        bool isNumber = false;
        const qint64 id = code.trimmed().toLongLong(&isNumber);
        if (!inSql && isNumber)
            inSql = await(repo->findById(id));
        const auto inMemory = catalogue->findByCodeOrId(code);
        EXPECT_EQ(inMemory ? inMemory->id : -1, inSql && !code.trimmed().isEmpty() ? inSql->id : -1)
            << code.toStdString();
    }
}

// The grid's keys typed one after another answer what the query answers for each text alone: a key
// that extends the previous one narrows that answer only when it was complete, not cut at the limit.
TEST_F(SearchCatalogue, KeysTypedInTurnAgreeWithTheQuery)
{
    const struct
    {
        int limit;
        QStringList keys;
    } typings[] = {
        {2000, {u"t"_s, u"te"_s, u"tea"_s, u"tea "_s, u"tea c"_s, u"tea"_s, u"TEA-"_s, u"tea-free"_s}},
        // "tea" stops at Masala Tea, before Coffee, whose code alone holds "tea-".
        {3, {u"t"_s, u"te"_s, u"tea"_s, u"tea-"_s, u"tea-f"_s}},
        // "a" stops at Green tea; "sa" (holding "a" though not starting with it) is in later rows.
        {3, {u"a"_s, u"sa"_s, u"sam"_s}},
    };
    const auto catalogue = index();
    for (const auto &typing : typings) {
        TypingMatcher matcher;
        bool cut = false;
        for (const QString &key : typing.keys) {
            const std::string at = std::to_string(typing.limit) + " \"" + key.toStdString() + "\"";
            QList<Item> found;
            for (int position : matcher.match(catalogue, key.toLower(), typing.limit))
                found << catalogue->items().at(position);
            EXPECT_EQ(ids(found), ids(matchedInSql(env, key, std::nullopt, typing.limit, false))) << at;
            if (cut) {
                EXPECT_EQ(matcher.lastRead(), catalogue->size()) << at;
            }
            cut = found.size() == typing.limit;
        }
    }
}

TEST_F(SearchCatalogue, WritesPatchTheRowsTheyChangedAndAStockChangeKeepsTheNames)
{
    const auto first = index();
    const Item tea = env.item(u"T-1"_s);
    const qint64 lassi = env.item(u"L 2"_s).id;
    const qint64 teaCake = env.item(u"tc"_s).id;

    // A sale lowers stock through raw SQL: the row is replaced, the names stay as folded.
    await(env.db->run([&](Connection &c) {
        c.execute(u"UPDATE items SET stock_qty = 7 WHERE id = ?"_s, tea.id);
        c.reportUpdate(TableId::Items, UpdateKind::Update);
    }));
    const auto afterSale = index();
    EXPECT_NE(afterSale, first);
    EXPECT_TRUE(afterSale->sharesNamesWith(*first));
    EXPECT_EQ(afterSale->findByCode(u"T-1"_s)->stockQty, 7);
    EXPECT_EQ(QList<Item>(afterSale->items()), env.items(u"sort_order, id"_s));

    // Renaming, moving, adding and deleting each land where the database puts them, and every item
    // read back whole keeps its own texts (the HSN code and the picture too) and figures.
    const std::function<void(Connection &)> writes[] = {
        [&](Connection &c) {
            c.execute(u"UPDATE items SET hsn_code = '0902', image_path = '/pictures/tea.jpg' WHERE id = ?"_s, tea.id);
            c.execute(u"UPDATE items SET hsn_code = '' WHERE id = ?"_s, lassi);
            c.execute(u"UPDATE items SET image_path = '/pictures/cake.jpg', price = 12.5 WHERE id = ?"_s, teaCake);
            c.reportUpdate(TableId::Items, UpdateKind::Update);
        },
        [&](Connection &c) {
            ItemsCompanion rename;
            rename.name = u"Ginger Brew"_s;
            c.items().update(rename, Where::byId(tea.id));
        },
        [&](Connection &c) {
            ItemsCompanion move;
            move.sortOrder = ColumnValue<qint64>(9);
            move.categoryId = ColumnValue<qint64>(snacks);
            c.items().update(move, Where::byId(lassi));
        },
        [&](Connection &c) {
            ItemsCompanion added = ItemsCompanion::insert(u"Iced Tea"_s, drinks, 4.0);
            added.sortOrder = ColumnValue<qint64>(2);
            added.code = u"12"_s;
            c.items().insert(added);
        },
        [&](Connection &c) { c.items().deleteById(teaCake); },
    };
    for (const auto &write : writes) {
        await(env.db->run(write));
        const auto now = index();
        EXPECT_EQ(ids(now->items()), ids(env.items(u"sort_order, id"_s)));
        EXPECT_EQ(QList<Item>(now->items()), env.items(u"sort_order, id"_s));
        for (const QString &text : {u"tea"_s, u"brew"_s, u"lassi"_s, u"12"_s})
            for (const auto category : {std::optional<qint64>(), std::optional(drinks), std::optional(snacks)}) {
                EXPECT_EQ(ids(now->search(text, category, 2000)), ids(matchedInSql(env, text, category, 2000, false)));
                EXPECT_EQ(ids(now->search(text, category, 2000, CatalogueIndex::Order::Grouped)),
                          ids(await(InventoryRepository::searchItems(*env.db, text, category, 2000))));
            }
        EXPECT_EQ(now->findByCode(u"12"_s)->id, env.item(u"12"_s).id);
    }
    EXPECT_EQ(search->wholeReads(), 1);

    // A table emptied at once names no rows: the catalogue is read again whole.
    await(env.db->run([](Connection &c) {
        c.execute(u"DELETE FROM items"_s);
        c.reportUpdate(TableId::Items, UpdateKind::Delete);
    }));
    EXPECT_TRUE(index()->isEmpty());
    EXPECT_EQ(search->wholeReads(), 2);
}

// A whole read that failed is no answer: no index (an empty one would say nothing matches), its
// failure said instead, and the table read again by the next ask or the next write.
TEST_F(SearchCatalogue, AFailedReadIsNoAnswerAndIsReadAgain)
{
    bool failing = true;
    const std::unique_ptr<CatalogueSearch> flakyOwned = flakySearch(failing);
    CatalogueSearch &flaky = *flakyOwned;
    const auto failsWith = [&](const std::string &text) {
        try {
            await(flaky.ready());
        } catch (const std::runtime_error &e) {
            return e.what() == text;
        }
        return false;
    };
    EXPECT_TRUE(failsWith("disk I/O error"));
    EXPECT_EQ(flaky.index(), nullptr);
    EXPECT_EQ(flaky.failure(), u"disk I/O error"_s);
    // A search while typing only reads the state: it starts no read per key.
    EXPECT_FALSE(flaky.isBusy());
    EXPECT_EQ(flaky.wholeReads(), 1);

    // The next ask reads again, and says again that it failed.
    EXPECT_TRUE(failsWith("disk I/O error"));
    EXPECT_EQ(flaky.wholeReads(), 2);
    // Once the table reads, the next ask has its rows.
    failing = false;
    EXPECT_EQ(ids(await(flaky.ready())->items()), ids(env.items(u"sort_order, id"_s)));
    EXPECT_TRUE(flaky.failure().isEmpty());
    EXPECT_EQ(flaky.wholeReads(), 3);

    // A whole read failing after a good one (a change naming no rows) leaves no stale index either;
    // the next write reads again.
    failing = true;
    await(env.db->run([](Connection &c) { c.reportUpdate(TableId::Items, UpdateKind::Unknown); }));
    ASSERT_TRUE(pollUntil([&] { return flaky.wholeReads() == 4 && !flaky.isBusy(); }));
    EXPECT_EQ(flaky.index(), nullptr);
    EXPECT_EQ(flaky.failure(), u"disk I/O error"_s);
    failing = false;
    env.addItem(u"Kulfi"_s, 30.0, {.category = snacks});
    ASSERT_TRUE(pollUntil([&] { return flaky.index() && !flaky.isBusy(); }));
    EXPECT_EQ(ids(flaky.index()->items()), ids(env.items(u"sort_order, id"_s)));
    EXPECT_EQ(flaky.wholeReads(), 5);
}

// The views that show a failed read in place of their rows get it as text, never as a throw; the
// next ask reads again and answers the rows.
TEST_F(SearchCatalogue, ReadyOrFailureAnswersAFailedReadAsTextThenTheRows)
{
    bool failing = true;
    const std::unique_ptr<CatalogueSearch> flaky = flakySearch(failing);
    const CatalogueSearch::Readiness failed = await(flaky->readyOrFailure());
    EXPECT_EQ(failed.index, nullptr);
    EXPECT_EQ(failed.failure, u"disk I/O error"_s);

    failing = false;
    const CatalogueSearch::Readiness read = await(flaky->readyOrFailure());
    ASSERT_NE(read.index, nullptr);
    EXPECT_TRUE(read.failure.isEmpty());
    EXPECT_EQ(ids(read.index->items()), ids(env.items(u"sort_order, id"_s)));
}

// An index dropped while its first read is still on the worker (a restore, the end of the run)
// is not touched when that read fails afterwards.
TEST_F(SearchCatalogue, AnIndexDroppedDuringItsReadIsLeftAloneWhenTheReadFails)
{
    auto repo = env.container().read(itemLookupRepositoryProvider);
    bool answered = false;
    auto dropped = std::make_unique<CatalogueSearch>(
        env.db, TableId::Items,
        [&]() -> QCoro::Task<QList<Item>> {
            co_await repo->allItems();
            answered = true;
            throw std::runtime_error("database is closed");
        },
        [repo](QList<qint64> ids) { return repo->itemsWithIds(std::move(ids)); });
    EXPECT_EQ(dropped->index(), nullptr);
    dropped.reset();
    ASSERT_TRUE(pollUntil([&] { return answered; }));
    QCoreApplication::processEvents();
}
