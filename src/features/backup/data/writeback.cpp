/*
 * Paces a file's write-back with Linux sync_file_range, and frees large scratch files in steps.
 * WriteBack keeps two marks: m_started, the end of what has been handed to the kernel to write,
 * and m_waited, the end of what has been waited for. advance moves m_started forward in whole
 * windows and waits one window behind. finish flushes the tail and waits up to the end. A
 * process-wide observer, guarded by a mutex, sees every start and wait. removeScratchFile
 * truncates a file in 8 MB steps before unlinking it, and removeScratchFolder adds that up for
 * every non-link file.
 */
#include "features/backup/data/writeback.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace {

std::mutex g_observerLock;
WriteBack::Observer g_observer;

// The lock is held during the callback, so an observer must not call setObserverForTests.
void observe(const QString &path, qint64 from, qint64 to, bool wait)
{
    const std::lock_guard lock(g_observerLock);
    if (g_observer)
        g_observer(path, from, to, wait);
}

} // namespace

void WriteBack::setObserverForTests(Observer observer)
{
    const std::lock_guard lock(g_observerLock);
    g_observer = std::move(observer);
}

// A read-only descriptor is enough. On failure m_fd stays -1, and advance and finish then do
// nothing.
WriteBack::WriteBack(const QString &path, qint64 window) : m_path(path), m_window(window)
{
    // Write-back is asked for by range of the file, through any descriptor of it.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
}

WriteBack::~WriteBack()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Gives 0 when the file is not open or fstat fails.
qint64 WriteBack::size() const
{
    struct stat st;
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
}

// Only queues the range for writing without waiting. Callers reach this solely through advance and
// finish, which check the descriptor.
void WriteBack::start(qint64 from, qint64 to)
{
    observe(m_path, from, to, false);
    ::sync_file_range(m_fd, from, to - from, SYNC_FILE_RANGE_WRITE);
    m_started = to;
}

// The wait covers [m_waited, to), so waited ranges stay contiguous. Waiting before and after, with
// a write in between, includes pages dirtied since the start.
void WriteBack::wait(qint64 to)
{
    if (to <= m_waited)
        return;
    observe(m_path, m_waited, to, true);
    ::sync_file_range(m_fd, m_waited, to - m_waited,
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    m_waited = to;
}

// Example, 4 MB window, end at 9 MB: the first pass starts [0,4) and wait(0) returns at once. The
// second starts [4,8) and waits for [0,4). The last 1 MB stays unstarted.
void WriteBack::advance(qint64 end)
{
    if (m_fd < 0)
        return;
    while (end - m_started >= m_window) {
        const qint64 previous = m_started;
        start(m_started, m_started + m_window);
        // The window before has had the time this one took to fill: waiting for it seldom waits.
        wait(previous);
    }
}

// The tail smaller than a window is started here, and wait(m_started) then covers the whole file.
void WriteBack::finish()
{
    if (m_fd < 0)
        return;
    const qint64 end = size();
    advance(end);
    if (end > m_started)
        start(m_started, end);
    wait(m_started);
}

// O_NOFOLLOW makes a link fail to open, so it lands in the lstat branch. O_NONBLOCK keeps a FIFO
// from blocking the open. Only regular files are shortened.
qint64 removeScratchFile(const QString &path)
{
    constexpr qint64 slice = qint64(8) << 20;
    qint64 length = 0;
    qint64 left = 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            length = left = st.st_size;
            while (left > 0) {
                // Example, 20 MB: truncated to 12, then 4, then 0. A failed truncate stops early
                // with left above zero.
                const qint64 shorter = std::max<qint64>(0, left - slice);
                if (::ftruncate(fd, shorter) != 0)
                    break;
                left = shorter;
            }
        }
        ::close(fd);
    } else {
        // Not opened for writing (a link, or a file that refuses it): its length is freed only
        // with its removal.
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            length = left = st.st_size;
    }
    // Once removed, the whole length is counted as freed. Otherwise only what the truncation took
    // off counts.
    return QFile::remove(path) ? length : length - left;
}

qint64 removeScratchFolder(const QString &folder)
{
    qint64 freed = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Links are not counted. removeRecursively is left to take them and the folders.
        if (!it.fileInfo().isSymLink())
            freed += removeScratchFile(file);
    }
    QDir(folder).removeRecursively();
    return freed;
}
