#pragma once

#include <QString>

#include <sqlite3.h>

#include <utility>

// Another program's connection to a database file (a second Zembira on the same data folder),
// holding a lock on it until it lets go.
class OtherProgram
{
public:
    ~OtherProgram() { letGo(); }
    bool lock(const QString &path, const char *begin)
    {
        return sqlite3_open_v2(path.toUtf8().constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
               sqlite3_exec(m_handle, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void letGo()
    {
        if (!m_handle)
            return;
        sqlite3_exec(m_handle, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close_v2(std::exchange(m_handle, nullptr));
    }

private:
    sqlite3 *m_handle = nullptr;
};
