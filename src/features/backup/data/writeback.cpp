#include "features/backup/data/writeback.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace {

std::mutex g_observerLock;
WriteBack::Observer g_observer;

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

qint64 WriteBack::size() const
{
    struct stat st;
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
}

void WriteBack::start(qint64 from, qint64 to)
{
    observe(m_path, from, to, false);
    ::sync_file_range(m_fd, from, to - from, SYNC_FILE_RANGE_WRITE);
    m_started = to;
}

void WriteBack::wait(qint64 to)
{
    if (to <= m_waited)
        return;
    observe(m_path, m_waited, to, true);
    ::sync_file_range(m_fd, m_waited, to - m_waited,
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    m_waited = to;
}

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
