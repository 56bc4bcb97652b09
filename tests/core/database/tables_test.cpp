/*
 * Tests for the generated per-table code: `validateIntegrity` messages, required columns, refused
 * writes, defaults supplied by SQLite, storage conventions, record and companion behaviour,
 * queries, row mapping, `copyWith`/`replace`, and the archived-bill mappers. Records are full
 * rows. Companions hold, for each column, one of three states: absent, present NULL or a value.
 * Only present columns take part in inserts, updates and `toColumns`. Each test runs its jobs
 * through `Fixture::on`, which issues a job on the fixture's database and awaits its result.
 */
#include <gtest/gtest.h>

#include <QJsonObject>

#include <cmath>

#include "core/database/archivedbillmappers.h"
#include "dbtestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One "field: message" line per problem, in the order given; no problems gives an empty string,
// which is what `QString()` expects below.
QString problemsOf(const std::vector<IntegrityProblem> &problems)
{
    QStringList out;
    for (const auto &p : problems)
        out << p.field + u": "_s + p.message;
    return out.join(u'\n');
}

// Reported for a column that is NOT NULL, has no default, and is absent from an insert.
const QString required = u"This value was required, but isn't present"_s;
// Reported when a NOT NULL column is present with a null value.
const QString notNullable =
    u"This column is not nullable and doesn't have a default value. Null fields thus can't be inserted."_s;

struct Fixture : ::testing::Test
{
    DbFixture f;
    AppDatabase &db() { return *f.db; }
    // Returns whatever the job returns, so assertions can be written inline.
    template <class F> auto on(F fn) { return await(db().run(std::move(fn))); }
};

using Tables = Fixture;

} // namespace

TEST_F(Tables, IntegrityCheckReportsEachProblemUnderItsField)
{
    struct Case
    {
        const char *what;
        std::function<std::vector<IntegrityProblem>(Connection &)> check;
        QString expected;
    };
    // Exactly 100 characters, the limit for item names; the following two cases test 100 and 101.
    const QString hundred(100, u'x');
    const Case cases[] = {
        {"empty item name",
         [](Connection &c) { return c.items().validateIntegrity(ItemsCompanion::insert(QString(), 1, 1.0), true); },
         u"name: Must at least be 1 characters long."_s},
        {"100 characters",
         [&](Connection &c) { return c.items().validateIntegrity(ItemsCompanion::insert(hundred, 1, 1.0), true); },
         QString()},
        {"101 characters",
         [&](Connection &c) {
             // 100 + 1 = 101 characters, one over the limit.
             return c.items().validateIntegrity(ItemsCompanion::insert(hundred + u'x', 1, 1.0), true);
         },
         u"name: Must at most be 100 characters long."_s},
        {"length in UTF-16 units: 50 and 51 emoji",
         [](Connection &c) {
             // Each emoji is a surrogate pair of two UTF-16 units. 50 emoji are 100 units and
             // pass; 51 are 102 units and fail, so the combined list holds one message.
             QString fifty, fiftyOne;
             for (int i = 0; i < 50; ++i)
                 fifty += u"😀"_s;
             fiftyOne = fifty + u"😀"_s;
             auto a = c.items().validateIntegrity(ItemsCompanion::insert(fifty, 1, 1.0), true);
             auto b = c.items().validateIntegrity(ItemsCompanion::insert(fiftyOne, 1, 1.0), true);
             a.insert(a.end(), b.begin(), b.end());
             return a;
         },
         u"name: Must at most be 100 characters long."_s},
        {"item without category and price, in column order",
         [](Connection &c) {
             // A default-built companion leaves every column absent. Only name is set, so the two
             // required columns that remain are reported in table order.
             ItemsCompanion item;
             item.name = u"Tea"_s;
             return c.items().validateIntegrity(item, true);
         },
         u"categoryId: "_s + required + u"\nprice: "_s + required},
        {"update with name present as null",
         [](Connection &c) {
             ItemsCompanion item;
             // Without the insert flag, absent columns are ignored, but a present null still
             // breaks NOT NULL.
             item.name = std::nullopt;
             return c.items().validateIntegrity(item);
         },
         u"name: "_s + notNullable},
        {"update with name absent",
         [](Connection &c) { return c.items().validateIntegrity(ItemsCompanion{.stockQty = 3}); }, QString()},
        {"customer phone of 20 and a name of blanks",
         [](Connection &c) {
             // Blanks count toward the length (3 ≥ 1), and a 20-character phone is at its limit.
             return c.customers().validateIntegrity(CustomersCompanion::insert(u"   "_s, QString(20, u'9')), true);
         },
         QString()},
        {"customer phone of 21, empty name",
         [](Connection &c) {
             // Both faults are reported, name before phone, following column order.
             return c.customers().validateIntegrity(CustomersCompanion::insert(QString(), QString(21, u'9')), true);
         },
         u"name: Must at least be 1 characters long.\nphone: Must at most be 20 characters long."_s},
        {"estimate title of 201",
         [](Connection &c) {
             return c.quotations().validateIntegrity(QuotationsCompanion::insert(QString(201, u't'), 1.0), true);
         },
         u"title: Must at most be 200 characters long."_s},
        {"supplier name of 200",
         [](Connection &c) {
             return c.suppliers().validateIntegrity(SuppliersCompanion::insert(QString(200, u's')), true);
         },
         QString()},
        {"archived bill needs its date, a live bill does not",
         [](Connection &c) {
             // `archived_bills` has no default for `bill_date_time`, while `bills` does, so only
             // the archived record is reported for the missing date.
             ArchivedBillsCompanion archived;
             archived.totalAmount = 1.0;
             archived.paymentMode = u"Cash"_s;
             BillsCompanion live;
             live.totalAmount = 1.0;
             live.paymentMode = u"Cash"_s;
             auto a = c.archivedBills().validateIntegrity(archived, true);
             auto b = c.bills().validateIntegrity(live, true);
             a.insert(a.end(), b.begin(), b.end());
             return a;
         },
         u"billDateTime: "_s + required},
        {"bill line without a tax rate",
         [](Connection &c) {
             // `tax_percent` in `bill_items` has no default, unlike the same column in `items`, so
             // leaving it absent is a problem.
             BillItemsCompanion line;
             line.billId = 1;
             line.itemName = u"Tea"_s;
             line.itemPrice = 1.0;
             line.quantity = 1;
             line.total = 1.0;
             return c.billItems().validateIntegrity(line, true);
         },
         u"taxPercent: "_s + required},
        {"return line without item",
         [](Connection &c) {
             // `item_id` is NOT NULL here without a default, whereas in `bill_items` it may be
             // null.
             SalesReturnItemsCompanion line;
             line.returnId = 1;
             line.itemName = u"Tea"_s;
             line.quantity = 1;
             line.lineTotal = 2.0;
             return c.salesReturnItems().validateIntegrity(line, true);
         },
         u"itemId: "_s + required},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(problemsOf(on(c.check)), c.expected);
    }
}

TEST_F(Tables, AnEmptyInsertFailsInEveryTable)
{
    // One line per table, in `ZEMBIRA_TABLES` order. Each line lists exactly the NOT NULL columns
    // that have no default. For example, bills omit `billDateTime` because it has an insert-time
    // default, while archived bills need it.
    const QStringList expected = {u"name"_s,
                                  u"name,categoryId,price"_s,
                                  u"name,phone"_s,
                                  u"totalAmount,paymentMode"_s,
                                  u"billId,itemName,itemPrice,taxPercent,quantity,total"_s,
                                  u"billDateTime,totalAmount,paymentMode"_s,
                                  u"billId,itemName,itemPrice,taxPercent,quantity,total"_s,
                                  u"title,totalAmount"_s,
                                  u"quotationId,itemName,itemPrice,quantity,total"_s,
                                  u"refundTotal"_s,
                                  u"returnId,itemId,itemName,quantity,lineTotal"_s,
                                  u"name"_s,
                                  u"supplierId"_s,
                                  u"purchaseOrderId,itemId,quantity"_s};
    QStringList got;
    on([&](Connection &c) {
// `ZEMBIRA_TABLES` expands this once per table with five arguments. Only `Companion` and
// `accessor` are used: each expansion validates an empty insert and appends the reported field
// names, joined by commas.
#define ZEMBIRA_EMPTY(Record, Companion, accessor, sql, COLUMNS)                                                       \
    {                                                                                                                  \
        QStringList fields;                                                                                            \
        for (const auto &p : c.accessor().validateIntegrity(Companion{}, true))                                        \
            fields << p.field;                                                                                         \
        got << fields.join(u',');                                                                                      \
    }
        ZEMBIRA_TABLES(ZEMBIRA_EMPTY)
#undef ZEMBIRA_EMPTY
    });
    EXPECT_EQ(got, expected);
}

TEST_F(Tables, RefusedWriteThrowsTheFullMessageAndWritesNothing)
{
    const QString error = errorOf(db().run([](Connection &c) {
        // Outside a transaction this insert is committed before the next one throws.
        c.categories().insert(CategoriesCompanion::insert(u"Kept"_s));
        return c.categories().insert(CategoriesCompanion::insert(QString()));
    }));
    // The message prints the whole companion, absent columns included, then one bullet line per
    // problem.
    EXPECT_EQ(error, u"Sorry, CategoriesCompanion(id: Value.absent(), name: Value(), imagePath: Value.absent(), "
                     "isActive: Value.absent(), createdAt: Value.absent()) cannot be used for that because: \n"
                     "• name: Must at least be 1 characters long.\n"_s);
    // Outside a transaction the earlier insert stays; inside one it goes with the refused row.
    EXPECT_EQ(on([](Connection &c) { return c.categories().all().size(); }), 1);
    EXPECT_FALSE(errorOf(db().transaction([](Connection &c) {
                     c.categories().insert(CategoriesCompanion::insert(u"Gone"_s));
                     // The over-long item name is refused, which rolls back the "Gone" category
                     // inserted earlier in the same transaction.
                     c.items().insert(ItemsCompanion::insert(QString(101, u'x'), 1, 1.0));
                 })).isEmpty());
    EXPECT_EQ(on([](Connection &c) { return c.categories().all().size(); }), 1);
}

TEST_F(Tables, InsertFormsLeaveDefaultsToSqlite)
{
    // Truncated to whole seconds because stored date-times keep seconds only. A
    // millisecond-precise bound could be later than a value stored in the same second.
    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    on([](Connection &c) {
        const qint64 cat = c.categories().insert(CategoriesCompanion::insert(u"Meals"_s));
        c.items().insert(ItemsCompanion::insert(u"Soup"_s, cat, 4.0));
        c.customers().insert(CustomersCompanion::insert(u"Asha"_s, u"98765"_s));
        c.quotations().insert(QuotationsCompanion::insert(u"Party"_s, 120.0));
        c.salesReturns().insert(SalesReturnsCompanion::insert(9.5));
        const qint64 supplier = c.suppliers().insert(SuppliersCompanion::insert(u"Acme"_s));
        const qint64 order = c.purchaseOrders().insert(PurchaseOrdersCompanion::insert(supplier));
        c.purchaseOrderLines().insert(PurchaseOrderLinesCompanion::insert(order, 1, 6));
        BillsCompanion bill;
        bill.totalAmount = 5.0;
        bill.paymentMode = u"Cash"_s;
        c.bills().insert(bill);
    });
    const QDateTime after = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    // Also requires local time, the spec in which stored date-times are read back.
    auto recent = [&](const QDateTime &t) { return t >= before && t <= after && t.timeSpec() == Qt::LocalTime; };

    const Category cat = on([](Connection &c) { return c.categories().findById(1).value(); });
    EXPECT_TRUE(cat.isActive);
    EXPECT_EQ(cat.imagePath, std::nullopt);
    EXPECT_TRUE(recent(cat.createdAt));

    const Item item = on([](Connection &c) { return c.items().findById(1).value(); });
    // The printed record shows every default SQLite filled in: zeros, false flags, `isActive` true
    // and nulls for the optional text.
    EXPECT_EQ(item.toString(),
              u"Item(id: 1, name: Soup, code: null, categoryId: 1, price: 4.0, taxPercent: 0.0, discountPercent: 0.0, "
              "discountAmount: 0.0, hsnCode: null, imagePath: null, stockQty: 0, unlimitedStock: false, isActive: "
              "true, sortOrder: 0, priceIncludesTax: false)"_s);

    const Customer customer = on([](Connection &c) { return c.customers().findById(1).value(); });
    EXPECT_EQ(customer.email, std::nullopt);
    EXPECT_EQ(customer.totalSpend, 0.0);
    EXPECT_EQ(customer.visitCount, 0);
    EXPECT_TRUE(recent(customer.createdAt));

    const Quotation q = on([](Connection &c) { return c.quotations().findById(1).value(); });
    EXPECT_EQ(q.taxAmount, 0.0);
    EXPECT_EQ(q.convertedBillId, std::nullopt);
    EXPECT_EQ(q.validUntil, std::nullopt);
    EXPECT_TRUE(recent(q.createdAt));

    const SalesReturn r = on([](Connection &c) { return c.salesReturns().findById(1).value(); });
    // 'Cash' comes from the column default, since `SalesReturnsCompanion::insert` is given only
    // the refund total.
    EXPECT_EQ(r.paymentMode, u"Cash"_s);
    EXPECT_EQ(r.refundTax, 0.0);
    EXPECT_TRUE(recent(r.returnDateTime));

    const PurchaseOrder po = on([](Connection &c) { return c.purchaseOrders().findById(1).value(); });
    EXPECT_EQ(po.status, u"draft"_s);
    EXPECT_EQ(po.receivedAt, std::nullopt);
    EXPECT_EQ(on([](Connection &c) { return c.purchaseOrderLines().findById(1)->unitCost; }), 0.0);
    EXPECT_EQ(on([](Connection &c) { return c.suppliers().findById(1)->notes; }), std::nullopt);

    const Bill bill = on([](Connection &c) { return c.bills().findById(1).value(); });
    EXPECT_TRUE(recent(bill.billDateTime));
    EXPECT_FALSE(bill.isModified);
    EXPECT_EQ(bill.modifiedAt, std::nullopt);
}

TEST_F(Tables, StorageConventions)
{
    // Date-times keep whole seconds and come back in local time; flags read 0 as false and
    // anything else as true; a flag outside 0/1 is refused by SQLite even through raw SQL.
    const QDateTime withMillis = QDateTime::fromMSecsSinceEpoch(1706709900123, Qt::UTC);
    on([&](Connection &c) {
        c.categories().insert(CategoriesCompanion::insert(u"A"_s));
        BillsCompanion bill;
        bill.billDateTime = withMillis;
        bill.totalAmount = 1.0;
        bill.paymentMode = u"Cash"_s;
        bill.isModified = true;
        c.bills().insert(bill);
        // Raw SQL with a negative stock quantity is accepted: `stock_qty` carries no CHECK.
        c.execute(u"INSERT INTO items (name, category_id, price, stock_qty) VALUES ('Neg', 1, 1.0, -4)"_s);
    });
    const Bill bill = on([](Connection &c) { return c.bills().findById(1).value(); });
    EXPECT_EQ(bill.billDateTime.toMSecsSinceEpoch(), 1706709900000);
    EXPECT_EQ(bill.billDateTime.timeSpec(), Qt::LocalTime);
    EXPECT_TRUE(bill.isModified);
    EXPECT_EQ(on([](Connection &c) { return c.items().findById(1)->stockQty; }), -4);
    // `is_active` has `CHECK (... IN (0, 1))`, so SQLite rejects 2 even though it bypasses the
    // companion.
    const QString error = errorOf(db().run([](Connection &c) { c.execute(u"UPDATE items SET is_active = 2"_s); }));
    EXPECT_TRUE(error.contains(u"CHECK constraint failed"_s)) << error.toStdString();
}

TEST_F(Tables, RecordsTextJsonEqualityAndHash)
{
    // Positional fields follow column order: id, name, `imagePath`, `isActive`, `createdAt`.
    Category meals{3, u"Meals"_s, std::nullopt, true, QDateTime(QDate(2024, 1, 31), QTime(14, 5))};
    EXPECT_EQ(meals.toString(),
              u"Category(id: 3, name: Meals, imagePath: null, isActive: true, createdAt: 2024-01-31 14:05:00.000)"_s);
    const QJsonObject json = meals.toJson();
    // `QJsonObject` keys come back sorted, not in column order; `createdAt` is stored as
    // milliseconds since the epoch.
    EXPECT_EQ(json.keys(), QStringList({u"createdAt"_s, u"id"_s, u"imagePath"_s, u"isActive"_s, u"name"_s}));
    EXPECT_EQ(json.value(u"createdAt"_s).toInteger(), meals.createdAt.toMSecsSinceEpoch());
    EXPECT_TRUE(json.value(u"imagePath"_s).isNull());
    EXPECT_EQ(json.value(u"isActive"_s).toBool(), true);

    on([](Connection &c) {
        c.categories().insert(CategoriesCompanion::insert(u"A"_s));
        c.items().insert(ItemsCompanion::insert(u"Tea"_s, 1, 12.0));
    });
    const Item a = on([](Connection &c) { return c.items().findById(1).value(); });
    const Item b = on([](Connection &c) { return c.items().findById(1).value(); });
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    Item other = a;
    other.price = -0.0;
    Item zero = a;
    zero.price = 0.0;
    // Equality compares doubles with `==`, so -0.0 and 0.0 match.
    EXPECT_EQ(other, zero); // 0.0 equals -0.0
    other.price = std::nan("");
    // For the same reason a NaN price makes a record unequal to itself.
    EXPECT_NE(other, other);
    other = a;
    other.hsnCode = u""_s;
    EXPECT_NE(other, a); // empty text is not null
}

TEST_F(Tables, CompanionTextEqualityAndColumns)
{
    EXPECT_EQ(CategoriesCompanion::insert(u"Snacks"_s).toString(),
              u"CategoriesCompanion(id: Value.absent(), name: Value(Snacks), imagePath: Value.absent(), isActive: "
              "Value.absent(), createdAt: Value.absent())"_s);
    ItemsCompanion absent;
    ItemsCompanion null;
    null.hsnCode = std::nullopt;
    ItemsCompanion value;
    value.hsnCode = u"0901"_s;
    // Absent, present NULL and a present value are three distinct companions.
    EXPECT_NE(absent, null);
    EXPECT_NE(null, value);
    ItemsCompanion sameValue;
    sameValue.hsnCode = u"0901"_s;
    EXPECT_EQ(value, sameValue);
    EXPECT_EQ(qHash(value), qHash(sameValue));
    EXPECT_TRUE(null.toString().contains(u"hsnCode: Value(null)"_s));

    // Four columns are present: the three set by `insert` plus `hsn_code` as a present NULL. They
    // use the SQL column names, in table order.
    auto c = ItemsCompanion::insert(u"Tea"_s, 2, 3.5);
    c.hsnCode = std::nullopt;
    const auto cols = c.toColumns();
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols[0].first, u"name"_s);
    EXPECT_EQ(cols[2].first, u"price"_s);
    EXPECT_EQ(cols[3].first, u"hsn_code"_s);
    EXPECT_TRUE(cols[3].second.isNull());
}

TEST_F(Tables, UpdatesDeletesAndSelects)
{
    on([](Connection &c) {
        c.categories().insert(CategoriesCompanion::insert(u"A"_s));
        for (const char *name : {"Tea", "Coffee", "Juice"})
            c.items().insert(ItemsCompanion::insert(QString::fromLatin1(name), 1, 2.0));
    });
    // An empty companion sets no column, so the update touches no row even with an empty `Where`.
    EXPECT_EQ(on([](Connection &c) { return c.items().update(ItemsCompanion{}, Where()); }), 0);
    EXPECT_EQ(on([](Connection &c) { return c.items().update(ItemsCompanion{.stockQty = 7}, Where::byId(2)); }), 1);
    // An id that does not exist changes nothing and reports 0.
    EXPECT_EQ(on([](Connection &c) { return c.items().update(ItemsCompanion{.stockQty = 7}, Where::byId(99)); }), 0);
    const Item coffee = on([](Connection &c) { return c.items().findById(2).value(); });
    EXPECT_EQ(coffee.stockQty, 7);
    EXPECT_EQ(coffee.name, u"Coffee"_s); // other columns untouched
    EXPECT_EQ(on([](Connection &c) {
                  // All three names contain an "e"; the limit and offset leave two rows.
                  return c.items()
                      .select()
                      .where(Where(u"name LIKE ?"_s, u"%e%"_s))
                      .orderBy(u"id DESC"_s)
                      .limit(2, 1)
                      .get()
                      .size();
              }),
              2);
    // Outside text stays a value: a name that looks like SQL matches nothing and breaks nothing.
    EXPECT_EQ(on([](Connection &c) {
                  // The text is bound as a parameter, so the quote and comment marks are compared
                  // literally.
                  return c.items().select().where(Where(u"name = ?"_s, u"x' OR 1=1 --"_s)).get().size();
              }),
              0);
    EXPECT_TRUE(errorOf(db().run([](Connection &c) {
                    // All three items cost 2.0, and `getSingleOrNull` fails when more than one row
                    // matches.
                    return c.items().select().where(Where(u"price = ?"_s, 2.0)).getSingleOrNull();
                })).contains(u"more"_s));
    EXPECT_EQ(on([](Connection &c) { return c.items().deleteWhere(Where(u"price = ?"_s, 2.0)); }), 3);
}

TEST_F(Tables, RowMappingWithPrefixAndMissingValues)
{
    on([](Connection &c) {
        BillsCompanion bill;
        bill.totalAmount = 9.0;
        bill.paymentMode = u"UPI"_s;
        bill.billNumber = 7;
        c.bills().insert(bill);
    });
    const Bill joined = on([](Connection &c) {
        // `prefixedColumns` aliases each bills column under the "bills" prefix, so the row also
        // carries an unprefixed `id` of 99 that must not be read.
        auto q = c.query(u"SELECT 99 AS id, "_s + c.bills().prefixedColumns(u"b", u"bills") + u" FROM bills b"_s);
        q.executeStep();
        return c.bills().map(q, u"bills");
    });
    EXPECT_EQ(joined.id, 1); // read under bills.id, not id
    EXPECT_EQ(joined.billNumber, 7);
    const QString error = errorOf(db().run([](Connection &c) {
        // A NULL in the NOT NULL name column makes `map` throw, naming the column in quotes.
        auto q = c.query(u"SELECT 1 AS id, NULL AS name"_s);
        q.executeStep();
        return c.categories().map(q);
    }));
    EXPECT_TRUE(error.contains(u"\"name\""_s)) << error.toStdString();
}

TEST_F(Tables, CopyWithAndCustomerReplace)
{
    Bill bill{};
    bill.id = 4;
    bill.customerName = u"Old"_s;
    // Empty arguments yield an equal copy.
    EXPECT_EQ(bill.copyWith({}), bill);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    const Bill edited =
        bill.copyWith({.customerId = std::nullopt, .customerName = u"New"_s, .modifiedAt = now, .isModified = true});
    EXPECT_EQ(edited.customerName, u"New"_s);
    EXPECT_EQ(edited.customerId, std::nullopt);
    EXPECT_EQ(edited.modifiedAt, now);
    EXPECT_TRUE(edited.isModified);
    EXPECT_EQ(bill.copyWith({.customerName = std::nullopt}).customerName, std::nullopt);

    on([](Connection &c) {
        auto asha = CustomersCompanion::insert(u"Asha"_s, u"98765"_s);
        asha.email = u"asha@example.com"_s;
        c.customers().insert(asha);
    });
    const Customer stored = on([](Connection &c) { return c.customers().findById(1).value(); });
    const Customer visited = stored.copyWith({.visitCount = 3});
    EXPECT_EQ(visited.visitCount, 3);
    // Restoring `visitCount` gives back the stored record exactly, so `copyWith` changed nothing
    // else.
    EXPECT_EQ(visited.copyWith({.visitCount = stored.visitCount}), stored); // createdAt and the rest kept

    Customer cleared = stored.copyWith({.email = std::nullopt, .totalSpend = 50.5});
    // `replace` writes every column of the record by id and returns true when that row existed.
    EXPECT_TRUE(on([&](Connection &c) { return c.customers().replace(cleared); }));
    EXPECT_EQ(on([](Connection &c) { return c.customers().findById(1).value(); }), cleared);

    Customer tooLong = cleared.copyWith({.name = QString(101, u'n')});
    // `replace` validates first, so the over-long name is refused and the stored name stays.
    EXPECT_TRUE(errorOf(db().run([&](Connection &c) {
                    return c.customers().replace(tooLong);
                })).contains(u"Must at most be 100 characters long."_s));
    EXPECT_EQ(on([](Connection &c) { return c.customers().findById(1)->name; }), u"Asha"_s);
    Customer gone = cleared;
    gone.id = 42;
    // No row with id 42 exists, so nothing is written and the result is false.
    EXPECT_FALSE(on([&](Connection &c) { return c.customers().replace(gone); }));

    // The two flags give different column counts for the same customer: 6 and 9.
    EXPECT_EQ(cleared.toColumns(true).size(), 6);
    EXPECT_EQ(cleared.toColumns(false).size(), 9);
}

TEST_F(Tables, ArchivedBillMappersCopyEveryField)
{
    // Fields in `bills` column order, with ids chosen so the archived rows are found by the same
    // ids.
    Bill bill{42,        QDateTime::fromSecsSinceEpoch(1700000000),
              10.5,      0.5,
              1.0,       u"Card"_s,
              u"Ravi"_s, std::nullopt,
              3,         std::nullopt,
              true,      QDateTime::fromSecsSinceEpoch(1700000500),
              7};
    BillItem line{9, 42, std::nullopt, u"Tea"_s, 3.0, 5.0, 0.0, 0.5, u"0902"_s, 2, 6.3};
    on([&](Connection &c) {
        c.archivedBills().insert(archivedBillCompanionFromBill(bill));
        c.archivedBillItems().insert(archivedBillItemCompanionFromBillItem(line));
    });
    const ArchivedBill archived = on([](Connection &c) { return c.archivedBills().findById(42).value(); });
    const ArchivedBillItem archivedLine = on([](Connection &c) { return c.archivedBillItems().findById(9).value(); });
    // The round trip through the archive tables gives back equal records, so every field survives
    // both mappers.
    EXPECT_EQ(billFromArchived(archived), bill);
    EXPECT_EQ(billItemFromArchived(archivedLine), line);
    // Nulls travel as present NULLs, not absent columns.
    EXPECT_TRUE(archivedBillCompanionFromBill(bill).customerPhone.isNull());
}
