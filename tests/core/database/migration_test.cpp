/*
 * Checks that opening a file written at any older schema version upgrades it to the tables,
 * columns and indexes a fresh database gets, keeps its rows and fills the new columns, and that a
 * failed upgrade leaves the file untouched and can be retried. historicSchema derives an old
 * file's statements from today's schema by dropping whatever tableSince and columnSince date after
 * that version. buildFile writes those statements and the sample rows of writeSampleRows in one
 * transaction. shapeOf reads sqlite_schema back into maps keyed by name, so files compare equal
 * even where upgraded columns sit in another order.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "core/database/schema.h"
#include "dbtestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The version from which a file has each table, column and index of today's schema: the
// upgrade chain read backwards.
int tableSince(TableId t)
{
    // Tables not listed count as present since version 1; a version 5 file, for example, has no
    // customers table because Customers gives 6.
    switch (t) {
    case TableId::Customers:
        return 6;
    case TableId::ArchivedBills:
    case TableId::ArchivedBillItems:
        return 7;
    case TableId::Quotations:
    case TableId::QuotationItems:
        return 8;
    case TableId::SalesReturns:
    case TableId::SalesReturnItems:
    case TableId::Suppliers:
    case TableId::PurchaseOrders:
    case TableId::PurchaseOrderLines:
        return 9;
    default:
        return 1;
    }
}

int columnSince(TableId t, const QString &column)
{
    // Columns missing from a map fall back to version 1 through the default of value();
    // columnSince(Bills, "customer_id") is 6, so a version 5 bills table lacks that column.
    static const QMap<QString, int> bills = {{u"original_bill_id"_s, 2}, {u"is_modified"_s, 2}, {u"modified_at"_s, 2},
                                             {u"customer_phone"_s, 3},   {u"customer_id"_s, 6}, {u"bill_number"_s, 10}};
    static const QMap<QString, int> items = {{u"hsn_code"_s, 5},        {u"discount_percent"_s, 5},
                                             {u"discount_amount"_s, 5}, {u"unlimited_stock"_s, 12},
                                             {u"sort_order"_s, 13},     {u"price_includes_tax"_s, 14}};
    static const QMap<QString, int> billItems = {
        {u"hsn_code"_s, 5}, {u"discount_percent"_s, 5}, {u"discount_amount"_s, 5}};
    switch (t) {
    case TableId::Bills:
        return bills.value(column, 1);
    case TableId::Items:
        return items.value(column, 1);
    case TableId::BillItems:
        return billItems.value(column, 1);
    case TableId::ArchivedBills:
        return column == u"bill_number"_s ? 10 : 1;
    default:
        return 1;
    }
}

// The statements of a file at `version`: today's tables without what came later; before 11 the
// line tables required an item.
QStringList historicSchema(int version)
{
    QStringList out;
    for (int i = 0; i < tableCount; ++i) {
        const TableId t = TableId(i);
        if (tableSince(t) > version)
            continue;
        const TableInfo info = Schema::tableInfo(t);
        QStringList cols;
        bool autoId = false;
        // c is a copy, so marking item_id not null below changes only the statement built here,
        // not the schema.
        for (ColumnDef c : info.columns()) {
            const QString name = QString::fromLatin1(c.sqlName);
            if (columnSince(t, name) > version)
                continue;
            const bool lineTable =
                t == TableId::BillItems || t == TableId::QuotationItems || t == TableId::ArchivedBillItems;
            // In files older than version 11, item_id in the three line tables is NOT NULL; from
            // 11 on it keeps today's nullability.
            if (lineTable && name == u"item_id"_s && version < 11)
                c.nullable = false;
            // An id column with its own constraint carries the key itself; otherwise a table-level
            // PRIMARY KEY clause is appended after the columns.
            if (name == u"id"_s && c.constraint)
                autoId = true;
            cols << TableInfo::columnDefinition(c);
        }
        if (!autoId)
            cols << u"PRIMARY KEY (\"id\")"_s;
        out << u"CREATE TABLE \"%1\" (%2);"_s.arg(info.actualTableName(), cols.join(u", "_s));
    }
    // The first two indexes exist from version 7 and the third from version 8; the indexes added
    // at open are left for the upgrade to create.
    if (version >= 7) {
        out << Schema::indexes[0].createStatement(false) << Schema::indexes[1].createStatement(false);
    }
    if (version >= 8)
        out << Schema::indexes[2].createStatement(false);
    // The stamped version is checked afterwards: 14 after a successful open, unchanged after a
    // failed one.
    out << u"PRAGMA user_version = %1;"_s.arg(version);
    return out;
}

// Rows that exist in every version, written with the columns every version has.
void writeSampleRows(RawDb &raw, int version)
{
    // Only columns every version has are named, so the same inserts run on every version; Coffee
    // has no code and no stock, bill 1 has two lines and bill 2 has one.
    raw.exec(
        u"INSERT INTO categories (id, name) VALUES (1, 'Drinks');"
        "INSERT INTO items (id, name, code, category_id, price, tax_percent, stock_qty) VALUES "
        "(1, 'Tea', 'T1', 1, 3.0, 5.0, 10), (2, 'Coffee', NULL, 1, 4.0, 5.0, 0);"
        "INSERT INTO bills (id, bill_date_time, total_amount, tax_amount, payment_mode) VALUES "
        "(1, 1700000000, 10.0, 0.5, 'Cash'), (2, 1700000100, 4.0, 0.2, 'UPI');"
        "INSERT INTO bill_items (id, bill_id, item_id, item_name, item_price, tax_percent, quantity, total) VALUES "
        "(1, 1, 1, 'Tea', 3.0, 5.0, 2, 6.0), (2, 1, 2, 'Coffee', 4.0, 5.0, 1, 4.0), "
        "(3, 2, 2, 'Coffee', 4.0, 5.0, 1, 4.0);"_s);
    // Archived and quotation rows go in only where tableSince says those tables exist, from 7 and
    // 8.
    if (version >= 7)
        raw.exec(u"INSERT INTO archived_bills (id, bill_date_time, total_amount, payment_mode) VALUES "
                 "(40, 1600000000, 7.5, 'Card');"
                 "INSERT INTO archived_bill_items (id, bill_id, item_id, item_name, item_price, tax_percent, "
                 "quantity, total) VALUES (90, 40, 1, 'Tea', 3.0, 5.0, 2, 7.5);"_s);
    if (version >= 8)
        raw.exec(u"INSERT INTO quotations (id, title, total_amount) VALUES (5, 'Party', 12.0);"
                 "INSERT INTO quotation_items (id, quotation_id, item_id, item_name, item_price, quantity, total) "
                 "VALUES (7, 5, 1, 'Tea', 3.0, 4, 12.0);"_s);
}

QString buildFile(const QString &path, int version)
{
    RawDb raw(path);
    raw.exec(u"BEGIN;"_s);
    for (const QString &s : historicSchema(version))
        raw.exec(s);
    writeSampleRows(raw, version);
    raw.exec(u"COMMIT;"_s);
    return path;
}

// Splits a CREATE TABLE statement into its column definitions (by name) and table clauses.
QMap<QString, QString> columnsOf(const QString &createSql)
{
    // The body lies between the first '(' and the last ')'; depth keeps commas inside nested
    // parentheses from splitting a part. A part opening with a quote is keyed by the quoted column
    // name, anything else by '#' plus its whole text, so a PRIMARY KEY ("id") clause becomes the
    // key #PRIMARY KEY ("id").
    const qsizetype open = createSql.indexOf(u'(');
    const QString body = createSql.mid(open + 1, createSql.lastIndexOf(u')') - open - 1);
    QMap<QString, QString> out;
    int depth = 0;
    QString part;
    auto flush = [&] {
        const QString p = part.trimmed();
        if (p.startsWith(u'"'))
            out.insert(p.section(u'"', 1, 1), p);
        else if (!p.isEmpty())
            out.insert(u"#"_s + p, p);
        part.clear();
    };
    for (QChar ch : body) {
        if (ch == u'(')
            ++depth;
        else if (ch == u')')
            --depth;
        if (ch == u',' && depth == 0)
            flush();
        else
            part += ch;
    }
    flush();
    return out;
}

// Tables with their column definitions (order aside: added columns come last) and indexes.
QMap<QString, QMap<QString, QString>> shapeOf(const QString &path)
{
    RawDb raw(path);
    QMap<QString, QMap<QString, QString>> shape;
    // Each row comes back joined with '|'; taking everything from the third field on keeps any '|'
    // inside the SQL. Tables map to their columns, other objects to their SQL under "type:name".
    for (const QString &row : raw.rows(u"SELECT type, name, sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'"_s)) {
        const QString type = row.section(u'|', 0, 0);
        const QString name = row.section(u'|', 1, 1);
        const QString sql = row.section(u'|', 2);
        if (type == u"table"_s)
            shape.insert(name, columnsOf(sql));
        else
            shape.insert(type + u':' + name, {{u"sql"_s, sql}});
    }
    return shape;
}

class Upgrade : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P(Upgrade, ReachesTheFreshSchemaAndKeepsTheRows)
{
    // Each older version builds its own file, which is compared with a database created fresh.
    const int from = GetParam();
    QTemporaryDir dir;
    DbFixture fresh;
    fresh.open();

    AppDatabase db(buildFile(dir.filePath(u"old.sqlite"_s), from));
    // Waiting on an empty job makes sure the file has been opened, and so upgraded, before
    // anything reads it.
    await(db.run([](Connection &) {}));

    const auto freshShape = shapeOf(fresh.path);
    // 14 tables, 3 indexes, and the two line and two bill number indexes added at open.
    ASSERT_EQ(freshShape.size(), 21);
    // Items carries 15 columns today, so a missing added column already shows here, ahead of the
    // whole-shape comparison.
    ASSERT_EQ(freshShape.value(u"items"_s).size(), 15);
    EXPECT_EQ(shapeOf(dir.filePath(u"old.sqlite"_s)), freshShape);
    RawDb raw(dir.filePath(u"old.sqlite"_s));
    EXPECT_EQ(raw.value(u"PRAGMA user_version"_s), u"14"_s);

    // Existing items: no HSN code, no discounts, limited stock, priced without tax, and (when
    // the ordering arrived with this upgrade) ordered by id.
    const QString sortOrders = from < 13 ? u"1|2"_s : u"0|0"_s;
    EXPECT_EQ(
        raw.rows(u"SELECT id, name, code, price, stock_qty, hsn_code, discount_percent, discount_amount, "
                 "unlimited_stock, is_active, price_includes_tax FROM items ORDER BY id"_s),
        QStringList({u"1|Tea|T1|3.0|10|<null>|0.0|0.0|0|1|0"_s, u"2|Coffee|<null>|4.0|0|<null>|0.0|0.0|0|1|0"_s}));
    // From 12, for example, the upgrade adds sort_order and numbers the two items 1 and 2, while a
    // version 13 file already had the column and keeps its default of 0.
    EXPECT_EQ(raw.rows(u"SELECT sort_order FROM items ORDER BY id"_s).join(u'|'), sortOrders);

    // Existing bills: not modified, no original bill, numbered by id when numbers arrived now.
    const QString numbers = from < 10 ? u"1|2"_s : u"<null>|<null>"_s;
    EXPECT_EQ(
        raw.rows(u"SELECT id, total_amount, payment_mode, is_modified, original_bill_id, modified_at, "
                 "customer_phone, customer_id FROM bills ORDER BY id"_s),
        QStringList({u"1|10.0|Cash|0|<null>|<null>|<null>|<null>"_s, u"2|4.0|UPI|0|<null>|<null>|<null>|<null>"_s}));
    // From 9, say, bill_number is filled as 1|2 from the ids; a version 10 file already had the
    // column, so its rows stay NULL.
    EXPECT_EQ(raw.rows(u"SELECT bill_number FROM bills ORDER BY id"_s).join(u'|'), numbers);

    // Lines keep ids, parents and values through the rebuild.
    EXPECT_EQ(raw.rows(u"SELECT id, bill_id, item_id, item_name, quantity, total, hsn_code, discount_amount "
                       "FROM bill_items ORDER BY id"_s),
              QStringList({u"1|1|1|Tea|2|6.0|<null>|0.0"_s, u"2|1|2|Coffee|1|4.0|<null>|0.0"_s,
                           u"3|2|2|Coffee|1|4.0|<null>|0.0"_s}));
    if (from >= 7) {
        // The archived bill is numbered 40 from its id only when numbers arrived with this
        // upgrade; otherwise COALESCE shows 'none'.
        EXPECT_EQ(raw.value(u"SELECT id || ':' || COALESCE(bill_number, 'none') FROM archived_bills"_s),
                  from < 10 ? u"40:40"_s : u"40:none"_s);
        EXPECT_EQ(raw.value(u"SELECT id || ':' || bill_id || ':' || item_id FROM archived_bill_items"_s), u"90:40:1"_s);
    }
    if (from >= 8) {
        EXPECT_EQ(raw.value(u"SELECT id || ':' || quotation_id FROM quotation_items"_s), u"7:5"_s);
    }

    // A line without a catalogue item can now be stored.
    await(db.run([](Connection &c) {
        BillItemsCompanion line;
        line.billId = 2;
        line.itemId = std::nullopt;
        line.itemName = u"Custom"_s;
        line.itemPrice = 1.0;
        line.taxPercent = 0.0;
        line.quantity = 1;
        line.total = 1.0;
        c.billItems().insert(line);
    }));

    // The rebuild switched foreign keys on for this process, so deleting a bill takes its lines.
    await(db.run([](Connection &c) { c.bills().deleteById(1); }));
    EXPECT_EQ(raw.value(u"SELECT COUNT(*) FROM bill_items WHERE bill_id = 1"_s), from < 11 ? u"0"_s : u"2"_s);
}

// Range excludes its end, so versions 1 to 13 run; 14 is the version every upgrade must reach.
INSTANTIATE_TEST_SUITE_P(EveryOlderVersion, Upgrade, ::testing::Range(1, 14));

TEST(UpgradeFailure, LeavesTheOldFileIntactAndCanBeRetried)
{
    struct Case
    {
        int version;
        QString sabotage; // makes a statement of the upgrade fail part-way
        QString repair;
    };
    const Case cases[] = {
        // A column the chain adds already exists.
        {12, u"ALTER TABLE items ADD COLUMN sort_order INTEGER NOT NULL DEFAULT 0;"_s, QString()},
        // The last of the three line-table rebuilds fails after the first two ran.
        {10, u"CREATE TABLE archived_bill_items_new (x INTEGER);"_s, u"DROP TABLE archived_bill_items_new;"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        QTemporaryDir dir;
        const QString path = buildFile(dir.filePath(u"old.sqlite"_s), c.version);
        // The sabotage is written into the built file before it is opened, so the chain meets it
        // part-way.
        RawDb(path).exec(c.sabotage);
        // Hashing the whole file shows that every statement run before the failure, such as the
        // two finished rebuilds, was undone.
        const QByteArray before = fileHash(path);
        {
            AppDatabase db(path);
            EXPECT_FALSE(errorOf(db.run([](Connection &) {})).isEmpty());
        }
        EXPECT_EQ(fileHash(path), before);
        EXPECT_EQ(RawDb(path).value(u"PRAGMA user_version"_s), QString::number(c.version));
        // Once the obstacle is dropped, a second open runs the chain again from the untouched
        // version and reaches 14.
        if (!c.repair.isEmpty()) {
            RawDb(path).exec(c.repair);
            AppDatabase db(path);
            await(db.run([](Connection &) {}));
            EXPECT_EQ(RawDb(path).value(u"PRAGMA user_version"_s), u"14"_s);
        }
    }
}
