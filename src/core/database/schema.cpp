/*
 * Builds and migrates the SQLite schema. open() makes the folder and file private, opens the
 * connection and reads the stored version from user_version. It then refuses a file newer than
 * this build, creates every table and index in one transaction, or upgrades from the stored
 * version step by step in one transaction. Table descriptions come from tableInfo, which maps a
 * TableId to the record type listed in the table macro, and index descriptions come from two fixed
 * arrays. After any create or upgrade, the open-time indexes are added when missing, in a
 * transaction of their own whose failure is only logged.
 */
#include "core/database/schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include "core/logging/applog.h"
#include "core/platform/fileprivacy.h"

namespace Schema {

// Indexes that belong to the versioned schema. A fresh file gets all three through
// createStatements, and upgrade creates them by position (0 and 1 at version 7, 2 at version 8),
// so their order here must not change.
const Index indexes[3] = {
    {"idx_bills_bill_date_time", "bills", "bill_date_time"},
    {"idx_archived_bills_bill_date_time", "archived_bills", "bill_date_time"},
    {"idx_quotations_created", "quotations", "created_at"},
};

// Indexes tied to no schema version: ensureOpenIndexes looks each one up by name in sqlite_schema
// on every open.
const Index openIndexes[4] = {
    {"idx_bill_items_bill_id", "bill_items", "bill_id"},
    {"idx_archived_bill_items_bill_id", "archived_bill_items", "bill_id"},
    {"idx_bills_bill_number", "bills", "bill_number"},
    {"idx_archived_bills_bill_number", "archived_bills", "bill_number"},
};

QString Index::createStatement(bool ifNotExists) const
{
    // With ifNotExists true this yields, for example, "CREATE INDEX IF NOT EXISTS
    // idx_bills_bill_number ON bills (bill_number);". Names are read as Latin-1 and spliced in
    // unquoted.
    return QStringLiteral("CREATE INDEX ") + (ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString()) +
           QString::fromLatin1(name) + QStringLiteral(" ON ") + QString::fromLatin1(table) + QStringLiteral(" (") +
           QString::fromLatin1(column) + QStringLiteral(");");
}

TableInfo tableInfo(TableId table)
{
    switch (table) {
// Each table listed in ZEMBIRA_TABLES expands to one case that returns its record's description.
#define ZEMBIRA_INFO(Record, Companion, accessor, sql, COLUMNS)                                                        \
    case TableId(Record::tableId):                                                                                     \
        return tableInfo<Record>();
        ZEMBIRA_TABLES(ZEMBIRA_INFO)
#undef ZEMBIRA_INFO
    }
    // Reached only for a value that matches no listed table id; it then falls back to the Category
    // description.
    return tableInfo<Category>();
}

QStringList createStatements()
{
    QStringList out;
    // Walks ids 0 to tableCount-1 in id order, so every table statement comes before the index
    // statements that refer to the tables.
    for (int i = 0; i < tableCount; ++i)
        out.append(tableInfo(TableId(i)).createStatement());
    for (const Index &index : indexes)
        out.append(index.createStatement(false));
    return out;
}

int storedVersion(Connection &c)
{
    Statement s = c.prepare(QStringLiteral("PRAGMA user_version;"));
    // A step that yields no row gives 0, the same value a fresh file reports; open treats 0 as a
    // file whose schema must be created.
    return s.executeStep() ? int(s.getInt64(0)) : 0;
}

namespace {

void stampVersion(Connection &c)
{
    // Writes the current version, not the one upgraded from. create and upgrade call it last
    // inside their transaction, so the stamp commits together with the schema change or not at
    // all.
    c.execute(QStringLiteral("PRAGMA user_version = %1;").arg(version));
}

void createTable(Connection &c, TableId table)
{
    c.execute(tableInfo(table).createStatement());
}

void addColumn(Connection &c, TableId table, const char *sqlName)
{
    const TableInfo info = tableInfo(table);
    // Takes the column's definition from the table's current column list, so an upgrade adds it
    // exactly as it is defined now. A name missing from the list throws, which rolls back the
    // enclosing transaction.
    for (const ColumnDef &col : info.columns()) {
        if (QLatin1StringView(col.sqlName) == QLatin1StringView(sqlName)) {
            c.execute(QStringLiteral("ALTER TABLE \"") + info.actualTableName() + QStringLiteral("\" ADD COLUMN ") +
                      TableInfo::columnDefinition(col) + u';');
            return;
        }
    }
    throw DatabaseException(QStringLiteral("Unknown column ") + QString::fromLatin1(sqlName));
}

void createIndex(Connection &c, int which)
{
    // which is a position in indexes. IF NOT EXISTS makes creating an index that already exists
    // harmless.
    c.execute(indexes[which].createStatement(true));
}

// Version 11 lets line rows name no catalogue item: the three line tables are rebuilt in their
// current form with every row and id kept. SQLite cannot relax NOT NULL in place.
void rebuildLineTables(Connection &c)
{
    struct Rebuild
    {
        TableId table;
        const char *parentColumn;
    };
    const Rebuild rebuilds[] = {
        {TableId::QuotationItems, "quotation_id"},
        {TableId::BillItems, "bill_id"},
        {TableId::ArchivedBillItems, "bill_id"},
    };
    for (const Rebuild &r : rebuilds) {
        const TableInfo info = tableInfo(r.table);
        const QString name = info.actualTableName();
        const QString fresh = name + QStringLiteral("_new");
        // Names the copied columns explicitly, so the copy does not depend on the old table's
        // column order. Copying id keeps the row ids, so rows that refer to them still match.
        const QString columns = QStringLiteral("\"id\", \"") + QString::fromLatin1(r.parentColumn) +
                                QStringLiteral("\", \"item_id\", \"item_name\", \"item_price\", \"tax_percent\", "
                                               "\"discount_percent\", \"discount_amount\", \"hsn_code\", \"quantity\", "
                                               "\"total\"");
        // Kept in a named QByteArray so the pointer handed to createStatementFor stays valid for
        // the whole call.
        const QByteArray freshLatin1 = fresh.toLatin1();
        c.execute(info.createStatementFor(freshLatin1.constData()));
        c.execute(QStringLiteral("INSERT INTO \"") + fresh + QStringLiteral("\" (") + columns +
                  QStringLiteral(") SELECT ") + columns + QStringLiteral(" FROM \"") + name + QStringLiteral("\";"));
        // The old table is dropped before the rename so the new one can take its name. open
        // switches foreign-key enforcement off for files below version 11, so the drop and copy
        // are not checked against references.
        c.execute(QStringLiteral("DROP TABLE \"") + name + QStringLiteral("\";"));
        c.execute(QStringLiteral("ALTER TABLE \"") + fresh + QStringLiteral("\" RENAME TO \"") + name +
                  QStringLiteral("\";"));
    }
}

} // namespace

void create(Connection &c)
{
    // Either every statement and the version stamp commit, or none of them do.
    c.transaction([&] {
        for (const QString &statement : createStatements())
            c.execute(statement);
        stampVersion(c);
    });
}

void upgrade(Connection &c, int from)
{
    c.transaction([&] {
        // The steps are cumulative: a version-1 file runs every block below in order, and a
        // version-9 file runs only the blocks from 10 on. Only a version-1 file gets the three
        // modification columns.
        if (from == 1) {
            addColumn(c, TableId::Bills, "original_bill_id");
            addColumn(c, TableId::Bills, "is_modified");
            addColumn(c, TableId::Bills, "modified_at");
        }
        if (from < 3)
            addColumn(c, TableId::Bills, "customer_phone");
        // Version 4 re-created views; the schema has none.
        if (from < 5) {
            addColumn(c, TableId::Items, "hsn_code");
            addColumn(c, TableId::Items, "discount_percent");
            addColumn(c, TableId::Items, "discount_amount");
            addColumn(c, TableId::BillItems, "hsn_code");
            addColumn(c, TableId::BillItems, "discount_percent");
            addColumn(c, TableId::BillItems, "discount_amount");
        }
        if (from < 6) {
            createTable(c, TableId::Customers);
            addColumn(c, TableId::Bills, "customer_id");
        }
        if (from < 7) {
            // Tables are created in their current form, with all the columns they have now. That
            // is why the bill_number step below skips an archive created here.
            createTable(c, TableId::ArchivedBills);
            createTable(c, TableId::ArchivedBillItems);
            createIndex(c, 0);
            createIndex(c, 1);
        }
        if (from < 8) {
            createTable(c, TableId::Quotations);
            createTable(c, TableId::QuotationItems);
            createIndex(c, 2);
        }
        if (from < 9) {
            createTable(c, TableId::SalesReturns);
            createTable(c, TableId::SalesReturnItems);
            createTable(c, TableId::Suppliers);
            createTable(c, TableId::PurchaseOrders);
            createTable(c, TableId::PurchaseOrderLines);
        }
        if (from < 10) {
            addColumn(c, TableId::Bills, "bill_number");
            // An archive created above already has the column.
            if (from >= 7)
                addColumn(c, TableId::ArchivedBills, "bill_number");
            // Existing bills take their id as their bill number, for example bill 42 gets number
            // 42. The archive update also runs on an archive created above, which is still empty
            // then.
            c.execute(QStringLiteral("UPDATE \"bills\" SET \"bill_number\" = \"id\" WHERE \"bill_number\" IS NULL;"));
            c.execute(QStringLiteral(
                "UPDATE \"archived_bills\" SET \"bill_number\" = \"id\" WHERE \"bill_number\" IS NULL;"));
        }
        if (from < 11)
            rebuildLineTables(c);
        if (from < 12)
            addColumn(c, TableId::Items, "unlimited_stock");
        if (from < 13) {
            addColumn(c, TableId::Items, "sort_order");
            // Rows still at 0 take their id, so items 3 and 5 get sort orders 3 and 5 and keep
            // their id order.
            c.execute(QStringLiteral("UPDATE \"items\" SET \"sort_order\" = \"id\" WHERE \"sort_order\" = 0;"));
        }
        if (from < 14)
            addColumn(c, TableId::Items, "price_includes_tax");
        // Stamped only after every applicable step has succeeded in the same transaction.
        stampVersion(c);
    });
}

void ensureOpenIndexes(Connection &c)
{
    QStringList missing;
    for (const Index &index : openIndexes) {
        // The index name is bound as a value, and a returned row means the index exists.
        Statement s = c.query(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?;"),
                              QString::fromLatin1(index.name));
        if (!s.executeStep())
            missing << index.createStatement(true);
    }
    if (missing.isEmpty())
        return;
    // Only speed is lost without them: the file opens either way.
    try {
        // All missing indexes are created in one transaction, so a failure leaves none of them
        // half-made.
        c.transaction([&] {
            for (const QString &statement : missing)
                c.execute(statement);
        });
    } catch (const std::exception &e) {
        AppLog::w(LogTag::database, QStringLiteral("Could not create the bill line and bill number indexes"),
                  AppLog::describe(e));
    }
}

std::unique_ptr<Connection> open(const QString &path)
{
    // The file holds the shop's customers: private from the moment it exists. SQLite gives its
    // journal and WAL files the database file's mode.
    FilePrivacy::ensurePrivateFolder(QFileInfo(path).absolutePath());
    FilePrivacy::ensurePrivateFile(path);
    // Each companion file is tightened individually, because it may already exist beside the
    // database from an earlier session.
    for (const char *companion : {"-journal", "-wal", "-shm"})
        FilePrivacy::tighten(path + QLatin1String(companion));
    sqlite3 *db = nullptr;
    const QByteArray utf8 = QFile::encodeName(path);
    // Only the worker thread ever touches this connection, so SQLite need not lock it per call.
    const int rc = sqlite3_open_v2(utf8.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // On failure SQLite may still return a handle, whose message is more specific than the
        // generic text for the code. That handle is closed, and closing a null handle does
        // nothing.
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DatabaseException(QStringLiteral("Cannot open the database file %1: %2").arg(path, msg), rc);
    }
    auto c = std::make_unique<Connection>(db);
    const int stored = storedVersion(*c);
    // A newer file is refused before any write, so it stays unchanged.
    if (stored > version) {
        throw DatabaseException(QStringLiteral("The database file %1 was written by a newer version of Zembira (data "
                                               "version %2); this version reads data up to version %3. Update "
                                               "Zembira to open it; the file was left unchanged.")
                                    .arg(path)
                                    .arg(stored)
                                    .arg(version));
    }
    // A user_version of 0 is read as a new or empty file, so the whole schema is created.
    if (stored == 0) {
        create(*c);
    } else if (stored < version) {
        // Foreign-key enforcement can only change outside a transaction, so the version-11 rebuild
        // switches it around the upgrade's transaction; it then stays on for this connection.
        const bool rebuildsLines = stored < 11;
        if (rebuildsLines)
            c->execute(QStringLiteral("PRAGMA foreign_keys=OFF;"));
        upgrade(*c, stored);
        if (rebuildsLines)
            c->execute(QStringLiteral("PRAGMA foreign_keys=ON;"));
    }
    // Runs on every open, after create or upgrade, so the tables the indexes name already exist.
    ensureOpenIndexes(*c);
    return c;
}

} // namespace Schema
