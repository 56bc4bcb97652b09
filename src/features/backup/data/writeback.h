#pragma once

#include <QString>

#include <functional>

// Keeps the unwritten part of a file that a backup is writing small. Each window of new bytes is
// sent to the disk as soon as it is complete, and the window before it is waited for, so at most
// two windows are ever dirty: a sale's commit, whose sync waits for whatever the file system has
// queued, never queues behind gigabytes of the backup's pages. The waits block: advance() and
// finish() belong on a pool thread, never on the database worker or the UI thread.
class WriteBack
{
public:
    static constexpr qint64 kWindow = qint64(4) << 20;

    // Follows the file at `path` through a descriptor of its own; a file that cannot be opened is
    // not followed (the backup goes on, unpaced).
    explicit WriteBack(const QString &path, qint64 window = kWindow);
    ~WriteBack();
    WriteBack(const WriteBack &) = delete;
    WriteBack &operator=(const WriteBack &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The file's length now.
    qint64 size() const;
    // Starts write-back of every complete window below `end` and waits for the window before the
    // newest one started.
    void advance(qint64 end);
    // Starts write-back of everything up to the file's end and waits for all of it.
    void finish();

    qint64 started() const { return m_started; }
    qint64 waited() const { return m_waited; }

    // Test seam: sees every range started (wait false) and every range waited for (wait true).
    using Observer = std::function<void(const QString &path, qint64 from, qint64 to, bool wait)>;
    static void setObserverForTests(Observer observer);

private:
    void start(qint64 from, qint64 to);
    void wait(qint64 to);

    QString m_path;
    int m_fd = -1;
    qint64 m_window;
    qint64 m_started = 0;
    qint64 m_waited = 0;
};

// Removes a large scratch file so that the file system frees its blocks in many short steps (the
// file is shortened 8 MB at a time, then unlinked) instead of one long one that a sale's commit,
// syncing meanwhile, would wait for. A link is removed, never followed. Blocks: pool thread only.
// Answers the bytes freed: what the file was shortened by, all of it once it is unlinked.
qint64 removeScratchFile(const QString &path);
// The same for every file under `folder`, then the folder itself; answers the bytes freed.
qint64 removeScratchFolder(const QString &folder);
