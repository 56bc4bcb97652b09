#pragma once

#include <QHash>
#include <QString>

#include <vector>

#include "core/database/statement.h"

struct sqlite3;

// Prepared statements of one connection, kept by SQL text and lent out one handle at a time, so a
// repeated query is prepared once. A text in use by two handles at once gets a second statement.
class StatementCache
{
public:
    explicit StatementCache(sqlite3 *db);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    Statement acquire(const QString &sql);
    void release(Statement::Entry *entry);

private:
    sqlite3 *m_db;
    QHash<QString, std::vector<Statement::Entry *>> m_entries;
};
