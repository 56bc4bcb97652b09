#pragma once

#include <sqlite3.h>

// SQLite's own file layer for databases opened while it lives, failing on command the way a full
// disk fails a write (every write, or only the next one, as when another program frees space at
// once), or the way a folder the user may not write refuses a new journal.
class FailingDisk
{
public:
    enum class Fault { none, full, fullForOneWrite, journalRefused };

    FailingDisk();
    ~FailingDisk();
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;
    void set(Fault fault);

private:
    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags);
    static int write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset);
    static int lastError(sqlite3_vfs *, int, char *);

    sqlite3_vfs m_vfs{};
};
