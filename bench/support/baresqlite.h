#pragma once

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <string>

// The same statements as the store runs, straight through the sqlite3 API: the "bare" side of
// every ours-versus-bare benchmark. Opened like the store's connection (no per-call locking,
// since one thread uses it), with prepared statements kept for reuse.
class BareSqlite
{
public:
    explicit BareSqlite(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open");
    }
    BareSqlite(const BareSqlite &) = delete;
    BareSqlite &operator=(const BareSqlite &) = delete;
    ~BareSqlite()
    {
        for (auto &[sql, s] : m_cache)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }

    // The cached statement for sql, reset and with its bindings cleared.
    sqlite3_stmt *stmt(const char *sql)
    {
        auto &s = m_cache[sql];
        if (!s && sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }
    // Steps once: true on a row, false when done; an error throws.
    bool step(sqlite3_stmt *s)
    {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return false;
    }
    // Runs a statement to its end.
    void run(sqlite3_stmt *s)
    {
        while (step(s)) {
        }
        sqlite3_reset(s);
    }
    void exec(const char *sql) { run(stmt(sql)); }
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    std::map<std::string, sqlite3_stmt *> m_cache;
};
