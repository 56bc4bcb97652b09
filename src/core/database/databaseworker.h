#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

class AppDatabase;
namespace dbdetail {
class Job;
}

// The thread that owns the database's one connection: it opens the file (creating or upgrading
// the schema) before its first job, then runs jobs one at a time in arrival order and hands each
// back to the database's thread together with the changes it reported.
class DatabaseWorker : public QThread
{
public:
    DatabaseWorker(AppDatabase *db, QString path);
    ~DatabaseWorker() override;

    void push(std::shared_ptr<dbdetail::Job> job);
    // After the jobs already queued: closes the connection; later jobs fail.
    void pushClose(std::shared_ptr<dbdetail::Job> job);
    // Lets the queued jobs finish and ends the thread.
    void stop();
    // A job follows shortly: the thread wakes now and watches its queue for a moment instead of
    // sleeping, so the job does not also wait for the thread to be woken.
    void expect();

protected:
    void run() override;

private:
    struct Entry
    {
        std::shared_ptr<dbdetail::Job> job;
        bool close = false;
        bool stop = false;
    };
    void enqueue(Entry e);

    AppDatabase *m_db;
    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Entry> m_queue;
    bool m_expecting = false;
    // Set with every entry, so the watching thread need not take the lock to see one arrive.
    std::atomic<bool> m_arrived = false;
};
