#include "failingdisk.h"

#include <cerrno>

namespace {
sqlite3_vfs *s_real = nullptr;
const sqlite3_io_methods *s_realMethods = nullptr;
sqlite3_io_methods s_methods{};
FailingDisk::Fault s_fault = FailingDisk::Fault::none;
} // namespace

FailingDisk::FailingDisk()
{
    s_real = sqlite3_vfs_find(nullptr);
    m_vfs = *s_real;
    m_vfs.zName = "failing_disk";
    m_vfs.xOpen = &FailingDisk::open;
    m_vfs.xGetLastError = &FailingDisk::lastError;
    sqlite3_vfs_register(&m_vfs, 1);
}

FailingDisk::~FailingDisk()
{
    sqlite3_vfs_unregister(&m_vfs);
    sqlite3_vfs_register(s_real, 1);
    s_fault = Fault::none;
}

void FailingDisk::set(Fault fault)
{
    s_fault = fault;
}

int FailingDisk::open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    if (s_fault == Fault::journalRefused && (flags & SQLITE_OPEN_MAIN_JOURNAL))
        return SQLITE_CANTOPEN;
    const int rc = s_real->xOpen(s_real, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods)
        return rc;
    // Every file of the real layer shares its method table: one patched copy serves them all.
    if (!s_realMethods) {
        s_realMethods = file->pMethods;
        s_methods = *file->pMethods;
        s_methods.xWrite = &FailingDisk::write;
    }
    if (file->pMethods == s_realMethods)
        file->pMethods = &s_methods;
    return rc;
}

int FailingDisk::write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    if (s_fault == Fault::full)
        return SQLITE_FULL;
    return s_realMethods->xWrite(file, data, amount, offset);
}

int FailingDisk::lastError(sqlite3_vfs *, int, char *)
{
    return s_fault == Fault::journalRefused ? EACCES : 0;
}
