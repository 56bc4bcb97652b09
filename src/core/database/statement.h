#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/database/sqlvalue.h"

struct sqlite3;
struct sqlite3_stmt;
class StatementCache;

// What the owner of a connection's statements hears from them, on the worker.
class StatementWatcher
{
public:
    // A statement is about to write (its first step).
    virtual void beforeWrite() = 0;
    // A statement failed with SQLite's extended code and message; may throw in place of the error.
    virtual void statementFailed(int extendedCode, const QString &message) = 0;

protected:
    ~StatementWatcher() = default;
};

// One prepared SQL statement on the worker's connection, borrowed from the connection's cache and
// handed back (reset, bindings cleared) when this handle goes. Parameters are 1-based, columns
// 0-based, as in SQLite. Every failure throws DatabaseException.
//     auto q = c.prepare("SELECT * FROM bills WHERE id = ?");
//     q.bind(1, id);
//     if (q.executeStep()) ... c.bills().map(q) ...
class Statement
{
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    void bind(int index, const SqlValue &value);
    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, qint64(value)); }
    void bind(int index, double value);
    void bind(int index, bool value) { bind(index, qint64(value ? 1 : 0)); }
    void bind(int index, const QString &value);
    void bind(int index, const QDateTime &value) { bind(index, qint64(value.toSecsSinceEpoch())); }
    void bind(int index, std::nullopt_t);
    template <class T> void bind(int index, const std::optional<T> &value)
    {
        if (value)
            bind(index, *value);
        else
            bind(index, std::nullopt);
    }
    // Binds every argument in order, starting at parameter 1.
    template <class... A> void bindAll(const A &...args)
    {
        int i = 0;
        (bind(++i, args), ...);
    }
    void bindAll(const std::vector<SqlValue> &args);

    // Steps once: true when a row is available, false when the statement is done.
    bool executeStep();
    // Runs to completion, ignoring rows; returns the number of rows changed.
    int exec();
    // Back to the start with the bindings kept.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // -1 when no result column has that name.
    int columnIndex(QStringView name) const;

    bool isNull(int column) const;
    qint64 getInt64(int column) const;
    double getDouble(int column) const;
    QString getText(int column) const;
    // The UTF-8 bytes of a text column, valid until the next step or reset; for hot loops that
    // only look a value up.
    std::string_view getTextView(int column) const;
    bool getBool(int column) const { return getInt64(column) != 0; }
    // Unix seconds read as a local date-time.
    QDateTime getDateTime(int column) const { return QDateTime::fromSecsSinceEpoch(getInt64(column)); }

    QString sql() const;
    sqlite3_stmt *handle() const;

    // Row mapping keeps the column positions it looked up for one (table, prefix) here, so a query
    // resolves names once and then reads every row by position. `fresh` says they must be filled.
    std::vector<int> &mappingCache(const void *key, QStringView prefix, bool &fresh);

private:
    friend class StatementCache;
    struct Entry;
    explicit Statement(Entry *entry) : m_entry(entry) {}
    void release();
    void check(int rc) const;

    Entry *m_entry = nullptr;
};

// A filter for updates, deletes and selects: a fixed SQL condition written in code with "?"
// placeholders, and the values bound to them. Outside text only ever travels as a value.
//     Where("category_id = ? AND is_active = 1", categoryId)
class Where
{
public:
    // Every row.
    Where() = default;
    template <class... A> explicit Where(QString sql, A &&...args) : m_sql(std::move(sql))
    {
        m_args.reserve(sizeof...(A));
        (m_args.push_back(SqlValue(std::forward<A>(args))), ...);
    }
    static Where byId(qint64 id) { return Where(QStringLiteral("\"id\" = ?"), id); }

    bool isEmpty() const { return m_sql.isEmpty(); }
    const QString &sql() const { return m_sql; }
    const std::vector<SqlValue> &args() const { return m_args; }

private:
    QString m_sql;
    std::vector<SqlValue> m_args;
};

// Prepared statements of one connection, kept by SQL text and lent out one handle at a time, so a
// repeated query is prepared once. A text in use by two handles at once gets a second statement.
// Their watcher hears of each statement that is about to write and of each failure.
class StatementCache
{
public:
    StatementCache(sqlite3 *db, StatementWatcher *watcher);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    Statement acquire(const QString &sql);
    void release(Statement::Entry *entry);

private:
    friend class Statement;
    // Tells the owner of a failure, then throws it (or what the owner throws in its place).
    [[noreturn]] void fail(int rc, const QString &context = {});

    sqlite3 *m_db;
    StatementWatcher *m_watcher;
    QHash<QString, std::vector<Statement::Entry *>> m_entries;
};
