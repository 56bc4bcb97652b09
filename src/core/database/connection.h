#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <concepts>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/database/databaseexception.h"
#include "core/database/records.h"
#include "core/database/statement.h"

struct sqlite3;
class Connection;
class StatementCache;

// What a write did to a table. A change of unknown kind counts as a deletion for the cascades.
enum class UpdateKind : std::uint8_t { Insert, Update, Delete, Unknown };

struct TableUpdate
{
    TableId table;
    UpdateKind kind;
    friend bool operator==(const TableUpdate &, const TableUpdate &) = default;
};

// The rows a job or transaction inserted, updated or deleted in the tables whose rows are followed
// (items and customers), by rowid. A table whose changes were too many to list, or were made in a
// way SQLite does not announce row by row (a DELETE without WHERE), counts as changed as a whole.
struct ChangedRows
{
    // Beyond this many rows in one job a table counts as changed as a whole.
    static constexpr qsizetype limit = 4096;

    QHash<int, QList<qint64>> rows; // by TableId, each rowid once
    TableSet wholeTables;
};

// The changes one job or transaction reported, closed under the ON DELETE CASCADE rules (a
// deletion in bills is also one in bill_items, and so on), with the rows it changed in the
// followed tables (raw writes that report nothing included).
class TableUpdates
{
public:
    TableUpdates() = default;
    explicit TableUpdates(QList<TableUpdate> updates, ChangedRows rows = {});
    const QList<TableUpdate> &updates() const { return m_updates; }
    TableSet tables() const { return m_tables; }
    bool contains(TableId table, UpdateKind kind) const { return m_updates.contains(TableUpdate{table, kind}); }
    bool isEmpty() const { return m_updates.isEmpty() && m_rows.rows.isEmpty() && m_rows.wholeTables.isEmpty(); }
    // The rowids changed in a followed table, or none when the table must be read again whole:
    // too many rows, a bulk delete, or a reported change SQLite named no row for.
    std::optional<QList<qint64>> changedRows(TableId table) const;

private:
    QList<TableUpdate> m_updates;
    TableSet m_tables;
    ChangedRows m_rows;
};

// One problem of the integrity check: the field it concerns and the message.
struct IntegrityProblem
{
    QString field;
    QString message;
    friend bool operator==(const IntegrityProblem &, const IntegrityProblem &) = default;
};

// The parts of a table description that do not depend on the record type.
class TableInfo
{
public:
    TableInfo(TableId id, const char *sqlName, std::span<const ColumnDef> columns)
        : m_id(id), m_sqlName(sqlName), m_columns(columns)
    {
    }
    TableId id() const { return m_id; }
    // The SQL name; no table is ever used under an alias, so both are the same.
    QString actualTableName() const { return QString::fromLatin1(m_sqlName); }
    QString aliasedName() const { return actualTableName(); }
    std::span<const ColumnDef> columns() const { return m_columns; }
    // CREATE TABLE IF NOT EXISTS "name" (...); with each column as the schema declares it.
    QString createStatement() const { return createStatementFor(m_sqlName); }
    QString createStatementFor(const char *tableName) const;
    // One column as CREATE TABLE and ALTER TABLE ADD COLUMN write it.
    static QString columnDefinition(const ColumnDef &column);
    // The result columns of this table named "prefix.column", for joins read with a prefix.
    QString prefixedColumns(QStringView tableAlias, QStringView prefix) const;

    friend bool operator==(const TableInfo &a, const TableInfo &b) { return a.m_id == b.m_id; }

protected:
    // The problems found (empty: the write may run). `values` holds one entry per column:
    // nullptr when absent, else the present value.
    std::vector<IntegrityProblem> checkIntegrity(const SqlValue *const *values, bool isInserting) const;
    [[noreturn]] void throwInvalid(const QString &companionText, const std::vector<IntegrityProblem> &problems) const;
    QString insertSql(quint32 presentMask) const;
    QString updateSql(quint32 presentMask, const QString &where) const;
    [[noreturn]] void throwNullValue(int column, QStringView prefix) const;

    TableId m_id;
    const char *m_sqlName;
    std::span<const ColumnDef> m_columns;
};

template <class R> class Table;

// A select over one table, built step by step and run with get():
//     c.items().select().where(Where("category_id = ?", id)).orderBy("sort_order, id").limit(2000).get()
// orderBy takes fixed SQL written in code, never outside text.
template <class R> class SelectQuery
{
public:
    explicit SelectQuery(Table<R> &table) : m_table(table) {}
    SelectQuery &where(Where w)
    {
        m_where = std::move(w);
        return *this;
    }
    SelectQuery &orderBy(QString sql)
    {
        m_orderBy = std::move(sql);
        return *this;
    }
    SelectQuery &limit(qint64 limit, qint64 offset = 0)
    {
        m_limit = limit;
        m_offset = offset;
        return *this;
    }
    QList<R> get();
    // Hands each row to `take` in turn and keeps none: for reads too large to hold as records.
    template <class F> void each(F &&take);
    // The one matching row or none; throws when two or more rows match.
    std::optional<R> getSingleOrNull();
    // The one matching row; throws when none or several match.
    R getSingle();

private:
    Statement prepare();
    Table<R> &m_table;
    Where m_where;
    QString m_orderBy;
    std::optional<qint64> m_limit;
    qint64 m_offset = 0;
};

// The description of one table on the worker's connection: its columns, the integrity check,
// row mapping, and inserts, updates, deletes and selects with bound parameters. Writes through
// it report the table to watchers; raw SQL through the connection reports nothing.
template <class R> class Table : public TableInfo
{
public:
    using Record = R;
    using Companion = typename R::Companion;

    explicit Table(Connection &connection)
        : TableInfo(R::tableId, R::sqlTableName, std::span(R::columnDefs)), m_connection(connection)
    {
    }

    // The problems of a write (empty when acceptable). Absent columns of an update are not
    // examined; on insert a missing required column is one.
    std::vector<IntegrityProblem> validateIntegrity(const Companion &companion, bool isInserting = false) const;

    // The record of the current row of `row`, reading each column under "prefix.column" when a
    // prefix is given. A NULL or missing NOT NULL column throws DatabaseException.
    R map(Statement &row, QStringView tablePrefix = {}) const;

    // Checks, inserts the present columns and returns the new row's id.
    qint64 insert(const Companion &companion);
    // Checks, sets the present columns of the selected rows and returns how many changed; with no
    // column present nothing runs and the answer is 0.
    int update(const Companion &companion, const Where &where);
    int deleteWhere(const Where &where);
    int deleteById(qint64 id) { return deleteWhere(Where::byId(id)); }

    SelectQuery<R> select() { return SelectQuery<R>(*this); }
    QList<R> all() { return select().get(); }
    std::optional<R> findById(qint64 id) { return select().where(Where::byId(id)).getSingleOrNull(); }

    // Writes the whole record over the row with its id (every column but the id), after the
    // check an insert gets; true when a row changed.
    bool replace(const R &record) requires std::same_as<R, Customer>;

    Connection &connection() const { return m_connection; }

private:
    friend class SelectQuery<R>;
    // The integrity check without building its messages: every write takes this path, and only a
    // refused one goes on to validateIntegrity for the text.
    bool passesIntegrity(const Companion &companion, bool isInserting) const;
    Statement cachedInsert(quint32 mask);
    Statement cachedUpdate(quint32 mask, const QString &where);
    Connection &m_connection;
    // The SQL of each shape of write, built once: by present-column mask (and filter).
    std::unordered_map<quint32, QString> m_insertSql;
    QHash<std::pair<quint32, QString>, QString> m_updateSql;
};

#define ZEMBIRA_TABLE_ALIAS(Record, Companion, accessor, sql, COLUMNS) using Record##sTable = Table<Record>;
ZEMBIRA_TABLES(ZEMBIRA_TABLE_ALIAS)
#undef ZEMBIRA_TABLE_ALIAS

// The answer of SQLite's quick check of a connection's file, run on a connection of its own: the
// damage found (empty for a sound file), or none when the check could not run. The first answer
// stands; a later one changes nothing.
class FileCheckAnswer
{
public:
    void answer(std::optional<QString> damage);
    // Blocks until answered.
    std::optional<QString> wait();
    // The answer when there is one yet.
    std::optional<std::optional<QString>> poll();

private:
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_done = false;
    std::optional<QString> m_damage;
};

// The one SQLite connection, owned by the database's worker thread. Everything a job does, it
// does through this object; nothing of it may leave the job.
//
// Nothing is written into a file known to be damaged, whichever road the write takes: SQLite asks
// the connection before it commits any write (a statement on its own, a transaction, a raw one), and
// the connection turns the commit into a rollback while it knows of damage, failing the statement
// with the damage. What it knows comes from the quick check start-up runs (a write waits for the
// check's answer while one is under way) and from any statement that met damage SQLite reports; no
// write starts a check of its own. What never commits is never refused: the start-up write check
// (which rolls back), the backup's reads, and the restore, which closes this connection first.
class Connection : private StatementWatcher
{
public:
    explicit Connection(sqlite3 *handle);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

#define ZEMBIRA_TABLE_ACCESSOR(Record, Companion, accessor, sql, COLUMNS)                                              \
    Table<Record> &accessor()                                                                                          \
    {                                                                                                                  \
        return table<Record>();                                                                                        \
    }
    ZEMBIRA_TABLES(ZEMBIRA_TABLE_ACCESSOR)
#undef ZEMBIRA_TABLE_ACCESSOR

    template <class R> Table<R> &table()
    {
        auto &slot = m_tables[int(R::tableId)];
        if (!slot)
            slot = std::make_shared<Table<R>>(*this);
        return *std::static_pointer_cast<Table<R>>(slot);
    }

    // A prepared statement from the cache (prepared on first use of this SQL text).
    Statement prepare(const QString &sql);
    template <class... A> Statement query(const QString &sql, const A &...args)
    {
        Statement s = prepare(sql);
        s.bindAll(args...);
        return s;
    }
    // Runs raw SQL that returns no rows; reports nothing to watchers. Returns the rows changed.
    template <class... A> int execute(const QString &sql, const A &...args)
    {
        return query(sql, args...).exec();
    }

    // Runs fn inside a transaction (a savepoint when one is already open): committed when fn
    // returns, rolled back when it throws, the exception passed on. The changes it reported reach
    // watchers once, after the outermost commit; rolled-back ones never.
    template <class F> auto transaction(F &&fn) -> decltype(fn())
    {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                commit();
            } else {
                auto result = fn();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    bool inTransaction() const
    {
        return m_depth > 0;
    }

    qint64 lastInsertRowId() const;
    int changes() const;
    sqlite3 *handle() const
    {
        return m_db;
    }

    // Records that a write touched a table; delivered to watchers when the job or the outermost
    // transaction ends.
    void reportUpdate(TableId table, UpdateKind kind);
    // The changes reported since the last call, closed under the cascades (the worker delivers them).
    TableUpdates takeUpdates();
    // Hands the changes committed so far to watchers now rather than when the job ends: for a job
    // that goes on writing after a commit its caller's screens should not wait behind. Outside a
    // transaction only; without an announcer (a connection no worker owns) they wait for the end.
    void announceUpdates();
    void setAnnouncer(std::function<void(TableUpdates)> announce);

    // What is known of the file's soundness (DatabaseFailure keeps it): none until SQLite's quick
    // check has answered, then empty for a sound file or the damage found. A restored file comes
    // with a new connection, so nothing noted here outlives the file it was noted of.
    std::optional<QString> &knownDamage()
    {
        return m_knownDamage;
    }
    // A quick check of this file is under way on a connection of its own: the next write waits for
    // its answer and takes it (unless damage is known by then), and so does settleFileCheck.
    void expectFileCheck(std::shared_ptr<FileCheckAnswer> check);
    // Takes the answer of the check under way, waiting for it, unless damage is known already.
    void settleFileCheck();
    // Throws the damage known of the file, as a DatabaseException SQLite's damage code names.
    [[noreturn]] void throwDamage() const;

private:
    // A write waits for the answer of the file check under way.
    void beforeWrite() override;
    // Damage SQLite reports is kept for the connection's life, and a commit refused for damage is
    // thrown as that damage.
    void statementFailed(int extendedCode, const QString &message) override;
    static int onCommit(void *self);

    void begin();
    void commit();
    void rollback();
    // The pending changes as watchers get them; leaves the pending lists as they are.
    TableUpdates gatherPending() const;
    static void onRowChanged(void *self, int op, const char *database, const char *table, long long rowid);

    sqlite3 *m_db;
    std::unique_ptr<StatementCache> m_cache;
    std::shared_ptr<void> m_tables[tableCount];
    QList<TableUpdate> m_pending;
    // Rows changed in followed tables since the last delivery, with the table they belong to.
    std::vector<std::pair<TableId, qint64>> m_pendingRows;
    std::vector<std::pair<qsizetype, size_t>> m_savepointMarks;
    int m_depth = 0;
    // The changes of the last outermost commit, gathered just before its COMMIT while they were
    // still in cache, and the sizes of the pending lists they cover. takeUpdates hands them out
    // as they are while nothing was reported after that commit.
    std::optional<TableUpdates> m_committed;
    std::pair<qsizetype, size_t> m_committedCovers;
    std::optional<QString> m_knownDamage;
    std::shared_ptr<FileCheckAnswer> m_fileCheck;
    // The last commit was turned into a rollback for the file's damage.
    bool m_commitRefused = false;
    std::function<void(TableUpdates)> m_announce;
};

// ---- implementation of the templates ----

namespace dbdetail {

template <class T> T readColumn(const Statement &s, int column);
template <> inline qint64 readColumn<qint64>(const Statement &s, int c)
{
    return s.getInt64(c);
}
template <> inline double readColumn<double>(const Statement &s, int c)
{
    return s.getDouble(c);
}
template <> inline QString readColumn<QString>(const Statement &s, int c)
{
    return s.getText(c);
}
template <> inline bool readColumn<bool>(const Statement &s, int c)
{
    return s.getInt64(c) != 0;
}
template <> inline QDateTime readColumn<QDateTime>(const Statement &s, int c)
{
    return s.getDateTime(c);
}

template <class T> struct IsOptional : std::false_type
{
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type
{
};

template <class T> void bindColumn(Statement &s, int index, const ColumnValue<T> &v)
{
    if (v.isNull())
        s.bind(index, std::nullopt);
    else
        s.bind(index, *v.value());
}

// Column positions of `table`'s columns in the result of `row`, under the prefix.
const std::vector<int> &resolveColumns(Statement &row, const TableInfo &table, QStringView prefix);

} // namespace dbdetail

template <class R>
std::vector<IntegrityProblem> Table<R>::validateIntegrity(const Companion &companion, bool isInserting) const
{
    constexpr int n = int(std::size(R::columnDefs));
    SqlValue storage[n];
    const SqlValue *values[n] = {};
    companion.forEachField([&](int i, const auto &cv) {
        if (cv.isPresent()) {
            storage[i] = cv.isNull() ? SqlValue() : SqlValue(*cv.value());
            values[i] = &storage[i];
        }
    });
    return checkIntegrity(values, isInserting);
}

template <class R> bool Table<R>::passesIntegrity(const Companion &companion, bool isInserting) const
{
    bool ok = true;
    companion.forEachField([&](int i, const auto &cv) {
        const ColumnDef &c = R::columnDefs[i];
        if (cv.isAbsent()) {
            if (isInserting && c.requiredOnInsert())
                ok = false;
        } else if (cv.isNull()) {
            if (!c.nullable)
                ok = false;
        } else if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*cv.value())>, QString>) {
            const qsizetype len = cv.value()->size();
            if (c.maxLength > 0 && (len < c.minLength || len > c.maxLength))
                ok = false;
        }
    });
    return ok;
}

template <class R> R Table<R>::map(Statement &row, QStringView tablePrefix) const
{
    const std::vector<int> &idx = dbdetail::resolveColumns(row, *this, tablePrefix);
    R r;
    r.forEachField([&](int i, auto &field) {
        using F = std::remove_cvref_t<decltype(field)>;
        const int c = idx[i];
        if constexpr (dbdetail::IsOptional<F>::value) {
            if (c < 0 || row.isNull(c))
                field = std::nullopt;
            else
                field = dbdetail::readColumn<typename F::value_type>(row, c);
        } else {
            if (c < 0 || row.isNull(c))
                throwNullValue(i, tablePrefix);
            field = dbdetail::readColumn<F>(row, c);
        }
    });
    return r;
}

template <class R> Statement Table<R>::cachedInsert(quint32 mask)
{
    auto it = m_insertSql.find(mask);
    if (it == m_insertSql.end())
        it = m_insertSql.emplace(mask, insertSql(mask)).first;
    return m_connection.prepare(it->second);
}

template <class R> Statement Table<R>::cachedUpdate(quint32 mask, const QString &where)
{
    const auto key = std::make_pair(mask, where);
    auto it = m_updateSql.constFind(key);
    if (it == m_updateSql.constEnd())
        it = m_updateSql.insert(key, updateSql(mask, where));
    return m_connection.prepare(*it);
}

template <class R> qint64 Table<R>::insert(const Companion &companion)
{
    if (!passesIntegrity(companion, true))
        throwInvalid(companion.toString(), validateIntegrity(companion, true));
    quint32 mask = 0;
    companion.forEachField([&](int i, const auto &cv) {
        if (cv.isPresent())
            mask |= 1u << i;
    });
    Statement s = cachedInsert(mask);
    int param = 0;
    companion.forEachField([&](int, const auto &cv) {
        if (cv.isPresent())
            dbdetail::bindColumn(s, ++param, cv);
    });
    s.exec();
    const qint64 id = m_connection.lastInsertRowId();
    m_connection.reportUpdate(R::tableId, UpdateKind::Insert);
    return id;
}

template <class R> int Table<R>::update(const Companion &companion, const Where &where)
{
    if (!passesIntegrity(companion, false))
        throwInvalid(companion.toString(), validateIntegrity(companion, false));
    quint32 mask = 0;
    companion.forEachField([&](int i, const auto &cv) {
        if (cv.isPresent())
            mask |= 1u << i;
    });
    if (mask == 0)
        return 0;
    Statement s = cachedUpdate(mask, where.sql());
    int param = 0;
    companion.forEachField([&](int, const auto &cv) {
        if (cv.isPresent())
            dbdetail::bindColumn(s, ++param, cv);
    });
    for (const SqlValue &v : where.args())
        s.bind(++param, v);
    const int changed = s.exec();
    if (changed > 0)
        m_connection.reportUpdate(R::tableId, UpdateKind::Update);
    return changed;
}

template <class R> int Table<R>::deleteWhere(const Where &where)
{
    QString sql = QStringLiteral("DELETE FROM \"") + actualTableName() + u'"';
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql();
    sql += u';';
    Statement s = m_connection.prepare(sql);
    s.bindAll(where.args());
    const int changed = s.exec();
    if (changed > 0)
        m_connection.reportUpdate(R::tableId, UpdateKind::Delete);
    return changed;
}

template <class R> bool Table<R>::replace(const R &record) requires std::same_as<R, Customer>
{
    Companion c;
    // Every column present, so the check is the one an insert gets and every column is written.
    c.id = record.id;
    c.name = record.name;
    c.phone = record.phone;
    c.email = record.email;
    c.address = record.address;
    c.notes = record.notes;
    c.totalSpend = record.totalSpend;
    c.visitCount = record.visitCount;
    c.createdAt = record.createdAt;
    const auto problems = validateIntegrity(c, true);
    if (!problems.empty())
        throwInvalid(c.toString(), problems);
    c.id = ColumnValue<qint64>();
    return update(c, Where::byId(record.id)) > 0;
}

template <class R> Statement SelectQuery<R>::prepare()
{
    QString sql = QStringLiteral("SELECT * FROM \"") + m_table.actualTableName() + u'"';
    if (!m_where.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_where.sql();
    if (!m_orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_orderBy;
    if (m_limit)
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
    Statement s = m_table.connection().prepare(sql);
    s.bindAll(m_where.args());
    if (m_limit) {
        const int n = int(m_where.args().size());
        s.bind(n + 1, *m_limit);
        s.bind(n + 2, m_offset);
    }
    return s;
}

template <class R> QList<R> SelectQuery<R>::get()
{
    QList<R> rows;
    each([&rows](R row) { rows.append(std::move(row)); });
    return rows;
}

template <class R> template <class F> void SelectQuery<R>::each(F &&take)
{
    Statement s = prepare();
    while (s.executeStep())
        take(m_table.map(s));
}

template <class R> std::optional<R> SelectQuery<R>::getSingleOrNull()
{
    Statement s = prepare();
    if (!s.executeStep())
        return std::nullopt;
    R r = m_table.map(s);
    if (s.executeStep())
        throw DatabaseException(QStringLiteral("Expected at most one row from ") + m_table.actualTableName() +
                                QStringLiteral(", found more"));
    return r;
}

template <class R> R SelectQuery<R>::getSingle()
{
    auto r = getSingleOrNull();
    if (!r)
        throw DatabaseException(QStringLiteral("Expected one row from ") + m_table.actualTableName() +
                                QStringLiteral(", found none"));
    return std::move(*r);
}
