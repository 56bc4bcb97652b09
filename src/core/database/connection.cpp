/*
 * Builds SQL and integrity checks for table descriptions, turns the changes writes report into
 * TableUpdates closed under the delete cascades, and runs the connection's nested transactions,
 * change delivery and damage guard. Writes call reportUpdate, and SQLite's update hook adds the
 * rowids changed in items and customers. begin records how long both pending lists are, rollback
 * trims them back to that, and the outermost commit gathers them just before COMMIT for
 * takeUpdates to hand out. The commit hook refuses every commit while damage is known, and
 * statementFailed both learns damage from failures and rethrows a refused commit as that damage.
 * FileCheckAnswer is a one-shot, mutex-guarded handoff of the quick check's answer from the thread
 * that runs it.
 */
#include "core/database/connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/database/statement.h"

// ---- TableUpdates ----

namespace {
// The ON DELETE CASCADE references: a deletion in the first table is one in the second too.
constexpr std::pair<TableId, TableId> cascades[] = {
    {TableId::Bills, TableId::BillItems},
    {TableId::Quotations, TableId::QuotationItems},
    {TableId::SalesReturns, TableId::SalesReturnItems},
    {TableId::PurchaseOrders, TableId::PurchaseOrderLines},
};
} // namespace

// The argument is taken by value because cascaded deletions are appended to it while it is walked.
// Appended entries pass through the same duplicate check, so chained cascades close and the loop
// ends. Example: {Bills, Delete} adds {BillItems, Delete}, and the loop then records that one too.
TableUpdates::TableUpdates(QList<TableUpdate> reported, ChangedRows rows) : m_rows(std::move(rows))
{
    // size() is read again each round because the body can grow the list.
    for (qsizetype i = 0; i < reported.size(); ++i) {
        const TableUpdate u = reported[i];
        if (m_updates.contains(u))
            continue;
        m_updates.append(u);
        m_tables |= u.table;
        // Only a deletion, or a change of unknown kind, cascades; inserts and updates stay in
        // their own table.
        if (u.kind != UpdateKind::Delete && u.kind != UpdateKind::Unknown)
            continue;
        for (const auto &[from, to] : cascades)
            if (from == u.table)
                reported.append(TableUpdate{to, UpdateKind::Delete});
    }
}

std::optional<QList<qint64>> TableUpdates::changedRows(TableId table) const
{
    if (m_rows.wholeTables.contains(table))
        return std::nullopt;
    // value() gives an empty list for a table with no recorded rows, including tables whose rows
    // are not followed.
    QList<qint64> rows = m_rows.rows.value(int(table));
    // A DELETE without WHERE empties a table without naming its rows.
    if (rows.isEmpty() && (contains(table, UpdateKind::Delete) || contains(table, UpdateKind::Unknown)))
        return std::nullopt;
    return rows;
}

// ---- TableInfo ----

QString TableInfo::columnDefinition(const ColumnDef &c)
{
    // Indexed by int(ColumnKind), so this order must match that enum's.
    static const char *const types[] = {"INTEGER", "REAL", "TEXT", "INTEGER", "INTEGER"};
    // Example: a non-null Text column "name" with no default or constraint gives "name" TEXT NOT
    // NULL.
    QString s = u'"' + QString::fromLatin1(c.sqlName) + QStringLiteral("\" ") +
                QString::fromLatin1(types[int(c.kind)]) +
                (c.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
    if (c.defaultSql)
        s += QStringLiteral(" DEFAULT ") + QString::fromLatin1(c.defaultSql);
    if (c.constraint)
        s += u' ' + QString::fromLatin1(c.constraint);
    // SQLite has no boolean type, so Bool columns are limited to 0 and 1 by a CHECK.
    if (c.kind == ColumnKind::Bool)
        s += QStringLiteral(" CHECK (\"") + QString::fromLatin1(c.sqlName) + QStringLiteral("\" IN (0, 1))");
    return s;
}

QString TableInfo::createStatementFor(const char *tableName) const
{
    QString s =
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"") + QString::fromLatin1(tableName) + QStringLiteral("\" (");
    bool autoId = false;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            s += QStringLiteral(", ");
        s += columnDefinition(m_columns[i]);
        // An id column that carries its own constraint needs no table-level key. Any other table
        // gets PRIMARY KEY ("id") appended after its columns.
        if (QLatin1StringView(m_columns[i].sqlName) == QLatin1StringView("id") && m_columns[i].constraint)
            autoId = true;
    }
    if (!autoId)
        s += QStringLiteral(", PRIMARY KEY (\"id\")");
    return s + QStringLiteral(");");
}

QString TableInfo::prefixedColumns(QStringView tableAlias, QStringView prefix) const
{
    QString s;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            s += QStringLiteral(", ");
        const QString col = QString::fromLatin1(m_columns[i].sqlName);
        // Example: alias c, prefix cust and column name give c."name" AS "cust.name", which is the
        // name resolveColumns looks up.
        s += tableAlias + QStringLiteral(".\"") + col + QStringLiteral("\" AS \"") + prefix + u'.' + col + u'"';
    }
    return s;
}

// values runs parallel to m_columns. A present NULL is checked against nullable, and text length
// is checked only when maxLength > 0. An absent column is a problem only on insert.
// passesIntegrity in the header repeats these rules without messages, so the two must change
// together.
std::vector<IntegrityProblem> TableInfo::checkIntegrity(const SqlValue *const *values, bool isInserting) const
{
    std::vector<IntegrityProblem> problems;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const ColumnDef &c = m_columns[i];
        const QString field = QString::fromLatin1(c.fieldName);
        if (const SqlValue *v = values[i]) {
            if (v->isNull()) {
                if (!c.nullable)
                    problems.push_back({field, QStringLiteral("This column is not nullable and doesn't have a default "
                                                              "value. Null fields thus can't be inserted.")});
            } else if (c.maxLength > 0 && v->type() == SqlValue::Type::Text) {
                // QString length counts UTF-16 code units.
                const qsizetype len = v->toText().size();
                // Example: with minLength 2 and maxLength 10, "a" reports the minimum and an
                // 11-unit text reports the maximum.
                if (len < c.minLength)
                    problems.push_back(
                        {field, QStringLiteral("Must at least be %1 characters long.").arg(c.minLength)});
                else if (len > c.maxLength)
                    problems.push_back({field, QStringLiteral("Must at most be %1 characters long.").arg(c.maxLength)});
            }
        } else if (isInserting && c.requiredOnInsert()) {
            problems.push_back({field, QStringLiteral("This value was required, but isn't present")});
        }
    }
    return problems;
}

void TableInfo::throwInvalid(const QString &companionText, const std::vector<IntegrityProblem> &problems) const
{
    QString msg = QStringLiteral("Sorry, ") + companionText + QStringLiteral(" cannot be used for that because: \n");
    for (const auto &p : problems)
        msg += QStringLiteral("• ") + p.field + QStringLiteral(": ") + p.message + u'\n';
    throw InvalidDataException(msg);
}

void TableInfo::throwNullValue(int column, QStringView prefix) const
{
    // Builds the same "prefix.column" name that resolveColumns searched for, so the message names
    // the missing result column.
    const QString key = (prefix.isEmpty() ? QString() : prefix + u'.') + QString::fromLatin1(m_columns[column].sqlName);
    throw DatabaseException(QStringLiteral("Null or missing value for the non-nullable column \"") + key +
                            QStringLiteral("\" of ") + actualTableName());
}

// Bit i of the mask marks column i as present, so a mask covers at most 32 columns. Columns and
// placeholders follow column order, which is the order insert binds present fields. Example: mask
// 0b101 gives ("a", "c") VALUES (?, ?).
QString TableInfo::insertSql(quint32 mask) const
{
    QString cols;
    QString params;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (!(mask & (1u << i)))
            continue;
        if (!cols.isEmpty()) {
            cols += QStringLiteral(", ");
            params += QStringLiteral(", ");
        }
        cols += u'"' + QString::fromLatin1(m_columns[i].sqlName) + u'"';
        params += u'?';
    }
    if (cols.isEmpty())
        return QStringLiteral("INSERT INTO \"") + actualTableName() + QStringLiteral("\" DEFAULT VALUES;");
    return QStringLiteral("INSERT INTO \"") + actualTableName() + QStringLiteral("\" (") + cols +
           QStringLiteral(") VALUES (") + params + QStringLiteral(");");
}

// The SET placeholders come before those of the filter, and update binds in that order. An empty
// filter updates every row. update returns before calling this when the mask is 0.
QString TableInfo::updateSql(quint32 mask, const QString &where) const
{
    QString sets;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (!(mask & (1u << i)))
            continue;
        if (!sets.isEmpty())
            sets += QStringLiteral(", ");
        sets += u'"' + QString::fromLatin1(m_columns[i].sqlName) + QStringLiteral("\" = ?");
    }
    QString sql = QStringLiteral("UPDATE \"") + actualTableName() + QStringLiteral("\" SET ") + sets;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql + u';';
}

// The mapping is cached per statement, table and prefix, and fresh reports a newly made slot that
// still needs filling. A column missing from the result stays -1, which map treats like NULL. When
// two result columns share a name, QHash::insert keeps the later one.
const std::vector<int> &dbdetail::resolveColumns(Statement &row, const TableInfo &table, QStringView prefix)
{
    bool fresh = false;
    std::vector<int> &idx = row.mappingCache(&table, prefix, fresh);
    if (!fresh)
        return idx;
    const auto cols = table.columns();
    idx.assign(cols.size(), -1);
    const int n = row.columnCount();
    QHash<QString, int> byName;
    for (int c = 0; c < n; ++c)
        byName.insert(row.columnName(c), c);
    const QString pre = prefix.isEmpty() ? QString() : prefix + u'.';
    for (size_t i = 0; i < cols.size(); ++i)
        idx[i] = byName.value(pre + QString::fromLatin1(cols[i].sqlName), -1);
    return idx;
}

// ---- Connection ----

Connection::Connection(sqlite3 *handle)
    : m_db(handle), m_cache(std::make_unique<StatementCache>(handle, static_cast<StatementWatcher *>(this)))
{
    // SQLite holds this pointer for both hooks, which is why the destructor closes the handle
    // itself.
    sqlite3_update_hook(m_db, &Connection::onRowChanged, this);
    sqlite3_commit_hook(m_db, &Connection::onCommit, this);
}

void Connection::onRowChanged(void *self, int, const char *database, const char *table, long long rowid)
{
    // Only the main schema counts, so changes in attached databases are ignored. The operation
    // code goes unused.
    if (std::strcmp(database, "main") != 0)
        return;
    for (const TableId id : {TableId::Items, TableId::Customers})
        if (std::strcmp(table, tableName(id)) == 0)
            static_cast<Connection *>(self)->m_pendingRows.emplace_back(id, qint64(rowid));
}

// The tables and the statement cache are released before sqlite3_close_v2, so their statements are
// finalized before the handle closes.
Connection::~Connection()
{
    for (auto &t : m_tables)
        t.reset();
    m_cache.reset();
    sqlite3_close_v2(m_db);
}

// ---- the file's soundness ----

void FileCheckAnswer::answer(std::optional<QString> damage)
{
    {
        // The first answer sets m_done and wins. The notification is sent after the lock is
        // released.
        std::lock_guard lock(m_mutex);
        if (m_done)
            return;
        m_done = true;
        m_damage = std::move(damage);
    }
    m_answered.notify_all();
}

std::optional<QString> FileCheckAnswer::wait()
{
    std::unique_lock lock(m_mutex);
    // The predicate also covers an answer given before wait began, and spurious wakeups.
    m_answered.wait(lock, [this] { return m_done; });
    return m_damage;
}

// The outer optional tells whether an answer exists yet. The inner one is none when the check
// could not run.
std::optional<std::optional<QString>> FileCheckAnswer::poll()
{
    std::lock_guard lock(m_mutex);
    if (!m_done)
        return std::nullopt;
    return m_damage;
}

void Connection::expectFileCheck(std::shared_ptr<FileCheckAnswer> check)
{
    m_fileCheck = std::move(check);
}

void Connection::settleFileCheck()
{
    if (!m_fileCheck)
        return;
    // No lock of this connection holds the check up: a check is expected only between jobs, and
    // this runs before the job's first write.
    if (!m_knownDamage) {
        // When the check could not run, found is none and nothing is known. The check is dropped
        // either way, so later writes do not wait for it again.
        std::optional<QString> found = m_fileCheck->wait();
        if (!m_knownDamage)
            m_knownDamage = std::move(found);
    }
    m_fileCheck.reset();
}

void Connection::throwDamage() const
{
    // SQLITE_CORRUPT is passed so callers see the damage code rather than the commit hook's
    // constraint code.
    throw DatabaseException(QStringLiteral("The database file is damaged: ") + m_knownDamage.value_or(QString()),
                            SQLITE_CORRUPT);
}

void Connection::beforeWrite()
{
    settleFileCheck();
}

void Connection::statementFailed(int extendedCode, const QString &message)
{
    // A commit the hook refuses fails with SQLITE_CONSTRAINT_COMMITHOOK. The flag is cleared on
    // every failure, so a later, unrelated constraint failure is not taken for damage.
    if (std::exchange(m_commitRefused, false) && extendedCode == SQLITE_CONSTRAINT_COMMITHOOK)
        throwDamage();
    // SQLite's primary result code is the low byte of the extended code. A message replaces an
    // unknown state or a sound answer, but never damage already noted.
    const int primary = extendedCode & 0xff;
    if ((primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) && (!m_knownDamage || m_knownDamage->isEmpty()))
        m_knownDamage = message;
}

int Connection::onCommit(void *self)
{
    auto *c = static_cast<Connection *>(self);
    // Holding the file's write lock here, so a check still under way cannot be waited for; a
    // statement's write took its answer before it began.
    if (c->m_fileCheck && !c->m_knownDamage) {
        // Adopts the answer only when it has already come. Otherwise the commit goes ahead on what
        // is known now.
        if (std::optional<std::optional<QString>> answered = c->m_fileCheck->poll()) {
            c->m_knownDamage = std::move(*answered);
            c->m_fileCheck.reset();
        }
    }
    // None or an empty string (a sound file) lets the commit through.
    c->m_commitRefused = c->m_knownDamage && !c->m_knownDamage->isEmpty();
    // Non-zero turns the commit into a rollback.
    return c->m_commitRefused ? 1 : 0;
}

Statement Connection::prepare(const QString &sql)
{
    return m_cache->acquire(sql);
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}
int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

void Connection::reportUpdate(TableId table, UpdateKind kind)
{
    // Duplicates are kept here; the TableUpdates constructor drops them.
    m_pending.append(TableUpdate{table, kind});
}

TableUpdates Connection::gatherPending() const
{
    // Runs between a sale's last statement and its answer to the caller, so it stays lean: the
    // rows seen of each table are kept sorted in a plain vector rather than a hash set.
    ChangedRows changed;
    std::vector<qint64> seen[tableCount];
    // The rowid list grows without sorting, while seen stays sorted for the binary search. Once a
    // table turns whole, its later rows are skipped.
    for (const auto &[table, rowid] : m_pendingRows) {
        if (changed.wholeTables.contains(table))
            continue;
        std::vector<qint64> &once = seen[int(table)];
        const auto at = std::lower_bound(once.begin(), once.end(), rowid);
        if (at != once.end() && *at == rowid)
            continue;
        once.insert(at, rowid);
        QList<qint64> &rows = changed.rows[int(table)];
        rows.append(rowid);
        // Example: the 4097th distinct rowid of a table marks it whole and drops its list.
        if (rows.size() > ChangedRows::limit) {
            changed.wholeTables |= table;
            changed.rows.remove(int(table));
        }
    }
    return TableUpdates(m_pending, std::move(changed));
}

TableUpdates Connection::takeUpdates()
{
    if (m_depth > 0)
        return {};
    // The cached result is cleared even when it goes unused or nothing is pending.
    std::optional<TableUpdates> committed = std::exchange(m_committed, std::nullopt);
    if (m_pending.isEmpty() && m_pendingRows.empty())
        return {};
    // The cached result is used only if nothing was reported after that commit. Example: it
    // covered (2, 5), but a raw write has since made it (2, 6), so everything is gathered again.
    TableUpdates updates = committed && m_committedCovers == std::pair(m_pending.size(), m_pendingRows.size())
                               ? std::move(*committed)
                               : gatherPending();
    m_pending.clear();
    // The list keeps its capacity for the next job.
    m_pendingRows.clear();
    return updates;
}

void Connection::announceUpdates()
{
    if (!m_announce || m_depth > 0)
        return;
    TableUpdates updates = takeUpdates();
    if (!updates.isEmpty())
        m_announce(std::move(updates));
}

void Connection::setAnnouncer(std::function<void(TableUpdates)> announce)
{
    m_announce = std::move(announce);
}

void Connection::begin()
{
    // Example: at depth 1 this opens savepoint s1, which commit releases and rollback rolls back
    // to when the depth is 2.
    if (m_depth == 0)
        execute(QStringLiteral("BEGIN;"));
    else
        execute(QStringLiteral("SAVEPOINT s%1;").arg(m_depth));
    // The mark and depth change only after the statement succeeds, so a failed BEGIN leaves no
    // level to undo.
    m_savepointMarks.emplace_back(m_pending.size(), m_pendingRows.size());
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth == 1) {
        // Gathered ahead of COMMIT, whose writes (and sync) leave the caches cold; kept only when
        // the COMMIT succeeds, so a failed one reports nothing of its own.
        TableUpdates gathered = gatherPending();
        // If COMMIT throws, the depth and mark stay in place for rollback(), which transaction()
        // calls next.
        execute(QStringLiteral("COMMIT;"));
        m_committed = std::move(gathered);
        m_committedCovers = {m_pending.size(), m_pendingRows.size()};
    } else {
        execute(QStringLiteral("RELEASE s%1;").arg(m_depth - 1));
    }
    --m_depth;
    m_savepointMarks.pop_back();
}

void Connection::rollback()
{
    --m_depth;
    const auto [mark, rowMark] = m_savepointMarks.back();
    m_savepointMarks.pop_back();
    // std::min keeps a list that is already shorter than its mark from growing.
    m_pending.resize(std::min(mark, m_pending.size()));
    m_pendingRows.resize(std::min(rowMark, m_pendingRows.size()));
    // A failed COMMIT may already have ended the transaction; then there is nothing to undo.
    if (sqlite3_get_autocommit(m_db))
        return;
    // Errors from the undo itself are swallowed, so the exception that caused the rollback is what
    // propagates.
    try {
        if (m_depth == 0) {
            execute(QStringLiteral("ROLLBACK;"));
        } else {
            execute(QStringLiteral("ROLLBACK TO s%1;").arg(m_depth));
            execute(QStringLiteral("RELEASE s%1;").arg(m_depth));
        }
    } catch (const DatabaseException &) {
        // The original error is the one worth reporting.
    }
}
