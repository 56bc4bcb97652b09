/*
 * Implements the statement cache and the handles it lends. acquire looks up the SQL text and
 * either reuses an idle prepared statement or prepares a new persistent one, then marks it in use.
 * A handle's destructor or move-assignment returns the statement through release, which resets it
 * and clears its bindings. Entries stay in the cache until the cache is destroyed and finalizes
 * every statement, so a handle must not outlive its cache. Every SQLite error goes through fail,
 * which tells the watcher and then throws.
 */
#include "core/database/statement.h"

#include <sqlite3.h>

#include <QHash>

#include <memory>
#include <vector>

#include "core/database/databaseexception.h"

// Owned by the cache. inUse marks the entry as lent to a handle, and mapKey, mapPrefix and map
// remember the column positions last resolved for row mapping.
struct Statement::Entry
{
    sqlite3_stmt *stmt = nullptr;
    StatementCache *cache = nullptr;
    QString sql;
    bool inUse = false;
    const void *mapKey = nullptr;
    QString mapPrefix;
    std::vector<int> map;
};

// ---- StatementCache ----

StatementCache::StatementCache(sqlite3 *db, StatementWatcher *watcher) : m_db(db), m_watcher(watcher)
{
}

void StatementCache::fail(int rc, const QString &context)
{
    // Without a database handle, the raw code and its generic text stand in for the extended code
    // and the connection's message.
    const int ext = m_db ? sqlite3_extended_errcode(m_db) : rc;
    const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int systemErrno = m_db ? sqlite3_system_errno(m_db) : 0;
    if (m_watcher)
        m_watcher->statementFailed(ext, msg);
    // context is appended to the message, for example " in: SELECT ..." when a prepare fails.
    throw DatabaseException(msg + QStringLiteral(" (SQLite code %1)").arg(ext) + context, ext, systemErrno);
}

StatementCache::~StatementCache()
{
    for (auto &list : m_entries)
        for (auto *e : list) {
            sqlite3_finalize(e->stmt);
            delete e;
        }
}

Statement StatementCache::acquire(const QString &sql)
{
    // operator[] adds an empty list for unseen SQL, so the first acquire of a text always prepares
    // a new statement.
    auto &list = m_entries[sql];
    for (auto *e : list) {
        if (!e->inUse) {
            e->inUse = true;
            return Statement(e);
        }
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused. No tail
    // pointer is requested, so only the first statement in the text is prepared.
    const int rc =
        sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral(" in: ") + sql);
    auto *e = new Statement::Entry;
    e->stmt = stmt;
    e->cache = this;
    e->sql = sql;
    e->inUse = true;
    list.push_back(e);
    return Statement(e);
}

void StatementCache::release(Statement::Entry *e)
{
    // Resetting makes the statement idle again. The entry stays in its list, ready for the next
    // acquire of the same text.
    sqlite3_reset(e->stmt);
    sqlite3_clear_bindings(e->stmt);
    e->inUse = false;
}

// ---- Statement ----

Statement::Statement(Statement &&other) noexcept : m_entry(std::exchange(other.m_entry, nullptr))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // A self-move is skipped, because releasing first would hand back the entry this handle is
    // meant to keep.
    if (this != &other) {
        release();
        m_entry = std::exchange(other.m_entry, nullptr);
    }
    return *this;
}

Statement::~Statement()
{
    release();
}

void Statement::release()
{
    // A moved-from handle has no entry, so destroying it returns nothing to the cache.
    if (m_entry) {
        m_entry->cache->release(m_entry);
        m_entry = nullptr;
    }
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        m_entry->cache->fail(rc);
}

sqlite3_stmt *Statement::handle() const
{
    return m_entry->stmt;
}
QString Statement::sql() const
{
    return m_entry->sql;
}

void Statement::bind(int index, const SqlValue &value)
{
    switch (value.m_v.index()) {
    case 0:
        bind(index, std::nullopt);
        break;
    case 1:
        bind(index, std::get<1>(value.m_v));
        break;
    case 2:
        bind(index, std::get<2>(value.m_v));
        break;
    case 3:
        bind(index, std::get<3>(value.m_v));
        break;
    case 4: {
        const QByteArray &b = std::get<4>(value.m_v);
        check(sqlite3_bind_blob64(m_entry->stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT));
        break;
    }
    }
}

void Statement::bind(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_entry->stmt, index, value));
}
void Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_entry->stmt, index, value));
}
void Statement::bind(int index, std::nullopt_t)
{
    check(sqlite3_bind_null(m_entry->stmt, index));
}

void Statement::bind(int index, const QString &value)
{
    // A null QString still binds as empty text: only std::nullopt writes NULL.
    static const char16_t empty = 0;
    // A null QString points at a static zero char instead of its own buffer. Its length of 0 still
    // binds empty text, not NULL. The length is in bytes, so "abc" passes 6.
    const void *data = value.isNull() ? static_cast<const void *>(&empty) : static_cast<const void *>(value.utf16());
    check(sqlite3_bind_text16(m_entry->stmt, index, data, int(value.size() * 2), SQLITE_TRANSIENT));
}

void Statement::bindAll(const std::vector<SqlValue> &args)
{
    int i = 0;
    // Pre-increment makes the first argument bind to parameter 1.
    for (const SqlValue &v : args)
        bind(++i, v);
}

bool Statement::executeStep()
{
    sqlite3_stmt *stmt = m_entry->stmt;
    StatementCache *cache = m_entry->cache;
    // The watcher hears of a write only on the first step of a statement that is not read-only.
    // After that step the statement stays busy until reset, so later steps of the same run do not
    // notify again.
    if (cache->m_watcher && !sqlite3_stmt_busy(stmt) && !sqlite3_stmt_readonly(stmt))
        cache->m_watcher->beforeWrite();
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Reset before throwing so the statement is not left mid-run.
    sqlite3_reset(stmt);
    cache->fail(rc);
}

int Statement::exec()
{
    // Steps through and discards any rows. sqlite3_changes then reports the rows changed by the
    // most recent completed insert, update or delete on the connection.
    while (executeStep()) {
    }
    return sqlite3_changes(sqlite3_db_handle(m_entry->stmt));
}

void Statement::reset()
{
    sqlite3_reset(m_entry->stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_entry->stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_entry->stmt, column));
}

int Statement::columnIndex(QStringView name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (QString::fromUtf8(sqlite3_column_name(m_entry->stmt, i)) == name)
            return i;
    return -1;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_entry->stmt, column) == SQLITE_NULL;
}
qint64 Statement::getInt64(int column) const
{
    return sqlite3_column_int64(m_entry->stmt, column);
}
double Statement::getDouble(int column) const
{
    return sqlite3_column_double(m_entry->stmt, column);
}

QString Statement::getText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_entry->stmt, column));
    // The byte count is read after the text call, so it measures the UTF-8 form just returned. A
    // NULL column gives a null pointer and 0 bytes, which makes an empty QString.
    const int bytes = sqlite3_column_bytes(m_entry->stmt, column);
    return QString::fromUtf8(text, bytes);
}

std::string_view Statement::getTextView(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_entry->stmt, column));
    // A NULL column gives an empty view rather than one built from a null pointer.
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(m_entry->stmt, column))) : std::string_view();
}

std::vector<int> &Statement::mappingCache(const void *key, QStringView prefix, bool &fresh)
{
    // The cached positions are reused only while the same key and prefix ask again. Any change
    // marks them fresh for the caller to refill, and the vector itself is not cleared here.
    fresh = m_entry->mapKey != key || m_entry->mapPrefix != prefix;
    if (fresh) {
        m_entry->mapKey = key;
        m_entry->mapPrefix = prefix.toString();
    }
    return m_entry->map;
}
