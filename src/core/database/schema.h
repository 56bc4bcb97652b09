#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "core/database/connection.h"

// The schema of the store: the fourteen tables and three indexes of version 14, the creation of a
// fresh file and the upgrade of an older one.
namespace Schema {

inline constexpr int version = 14;

// The description of a table, usable without a connection.
template <class R> TableInfo tableInfo()
{
    return TableInfo(R::tableId, R::sqlTableName, std::span(R::columnDefs));
}
TableInfo tableInfo(TableId table);

struct Index
{
    const char *name;
    const char *table;
    const char *column;
    QString createStatement(bool ifNotExists) const;
};
// idx_bills_bill_date_time, idx_archived_bills_bill_date_time, idx_quotations_created.
extern const Index indexes[3];

// idx_bill_items_bill_id, idx_archived_bill_items_bill_id, idx_bills_bill_number,
// idx_archived_bills_bill_number: added at open when missing, in their own transaction, without
// touching "user_version" (an index changes no table or row, so every build reads the file as
// before). The bill number ones are not unique: daily numbering repeats numbers across days.
extern const Index openIndexes[4];
// Creates the open indexes a file lacks; a failure is logged and the file still opens.
void ensureOpenIndexes(Connection &c);

// The statements of a fresh schema, in order: the fourteen tables, then the three indexes.
QStringList createStatements();

// Creates the fresh schema and stamps the version, in one transaction.
void create(Connection &c);
// Brings a file of version `from` (1..13) to the current version and stamps it, in one
// transaction; a failure leaves the file as it was.
void upgrade(Connection &c, int from);
// Reads "user_version".
int storedVersion(Connection &c);

// Opens (creating when missing) the file and brings its schema to the current version. Throws
// DatabaseException when SQLite cannot open it, the file is of a newer version, or a schema
// statement fails.
std::unique_ptr<Connection> open(const QString &path);

} // namespace Schema
