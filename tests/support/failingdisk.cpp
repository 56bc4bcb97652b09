/*
 * Wraps the process's default SQLite file layer in a copy named failing_disk and makes that copy
 * the default while this object lives. Opens go through the real layer. Each opened file's method
 * table is then swapped for a patched copy whose write checks the shared fault first. The fault
 * lives in one atomic that the test sets and the database thread reads. The destructor unregisters
 * the wrapper and makes the real layer the default again.
 */
#include "failingdisk.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace {
// The default layer found at construction; open and write forward to it.
sqlite3_vfs *s_real = nullptr;
// Set by the test, read (and a one-write fault spent) on the database worker.
std::atomic<FailingDisk::Fault> s_fault{FailingDisk::Fault::none};

// The real layer gives files of different kinds method tables of their own (a journal takes no
// locks, so it has another than its database): each table gets one patched copy, kept beside it.
struct PatchedMethods
{
    const sqlite3_io_methods *real = nullptr;
    sqlite3_io_methods patched{};
};
// Fixed storage keeps each patched copy at a stable address while files point at it. Once eight
// tables are taken, a further kind of table stays unpatched and its files write for real.
std::array<PatchedMethods, 8> s_tables{};
std::atomic<size_t> s_tableCount{0};
std::mutex s_patching;

const sqlite3_io_methods *realMethodsOf(const sqlite3_file *file)
{
    // The acquire load pairs with the release store in open, so a copy found here is already
    // filled in and the lookup needs no lock.
    for (size_t i = 0; i < s_tableCount.load(std::memory_order_acquire); ++i)
        if (&s_tables[i].patched == file->pMethods)
            return s_tables[i].real;
    return nullptr;
}
} // namespace

FailingDisk::FailingDisk()
{
    // Copying the whole default layer keeps all its other methods; only opening and the last-error
    // query are replaced.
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
    // Registering with makeDflt 1 puts the real layer back as the default for databases opened
    // afterwards.
    sqlite3_vfs_register(s_real, 1);
    s_fault = Fault::none;
}

void FailingDisk::set(Fault fault)
{
    s_fault = fault;
}

int FailingDisk::open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    // Only the main journal is refused, so the database itself still opens and the failure shows
    // when a write needs its journal.
    if (s_fault == Fault::journalRefused && (flags & SQLITE_OPEN_MAIN_JOURNAL))
        return SQLITE_CANTOPEN;
    const int rc = s_real->xOpen(s_real, name, file, flags, outFlags);
    // A failed open or one without a method table leaves nothing to patch.
    if (rc != SQLITE_OK || !file->pMethods)
        return rc;
    const std::lock_guard lock(s_patching);
    const size_t count = s_tableCount.load(std::memory_order_relaxed);
    // Files that share a real table also share its single patched copy.
    for (size_t i = 0; i < count; ++i) {
        if (s_tables[i].real == file->pMethods) {
            file->pMethods = &s_tables[i].patched;
            return rc;
        }
    }
    if (count == s_tables.size())
        return rc;
    s_tables[count].real = file->pMethods;
    s_tables[count].patched = *file->pMethods;
    s_tables[count].patched.xWrite = &FailingDisk::write;
    s_tableCount.store(count + 1, std::memory_order_release);
    file->pMethods = &s_tables[count].patched;
    return rc;
}

int FailingDisk::write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    if (s_fault == Fault::full)
        return SQLITE_FULL;
    Fault once = Fault::fullForOneWrite;
    // The swap turns fullForOneWrite into none, so only one write fails; a write after it sees
    // none and goes through.
    if (s_fault.compare_exchange_strong(once, Fault::none))
        return SQLITE_FULL;
    return realMethodsOf(file)->xWrite(file, data, amount, offset);
}

int FailingDisk::lastError(sqlite3_vfs *, int, char *)
{
    return s_fault == Fault::journalRefused ? EACCES : 0;
}
