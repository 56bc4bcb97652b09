#pragma once

#include <QString>

#include <stdexcept>

// A failure of the data store: SQLite's own error (with its result code), a row that lacks a
// required value, a statement on a closed database, or a file the store refuses to open.
class DatabaseException : public std::runtime_error
{
public:
    explicit DatabaseException(const QString &message, int sqliteCode = 0, int systemErrno = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_sqliteCode(sqliteCode),
          m_systemErrno(systemErrno)
    {
    }
    const QString &message() const { return m_message; }
    // SQLite's extended result code; 0 when the failure did not come from SQLite.
    int sqliteCode() const { return m_sqliteCode; }
    // The operating system's error behind an I/O failure (ENOSPC, EACCES…); 0 when none is known.
    int systemErrno() const { return m_systemErrno; }

private:
    QString m_message;
    int m_sqliteCode;
    int m_systemErrno;
};

// A companion failed the integrity check; nothing was written. The message names the companion
// and lists each problem on its own line.
class InvalidDataException : public DatabaseException
{
public:
    using DatabaseException::DatabaseException;
};
