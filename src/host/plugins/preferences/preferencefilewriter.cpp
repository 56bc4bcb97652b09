/*
 * Runs one worker thread that takes the single waiting job under m_mutex and writes it with
 * PreferenceStore::write outside the lock. When the first outcome lands, it queues report() onto
 * the context object's thread. finish() and the destructor wait on m_idle until nothing is waiting
 * or being written.
 */
#include "host/plugins/preferences/preferencefilewriter.h"

PreferenceFileWriter::PreferenceFileWriter(QString path, QObject *context, Done done)
    : m_path(std::move(path)), m_context(context), m_done(std::move(done)), m_thread([this] { run(); })
{
}

PreferenceFileWriter::~PreferenceFileWriter()
{
    // finish() runs before m_stopping is set, so a job still waiting is written rather than
    // dropped by run()'s exit check.
    finish();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void PreferenceFileWriter::write(quint64 number, PreferenceStore::State state)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = Job{number, std::move(state)};
    }
    m_wake.notify_one();
}

void PreferenceFileWriter::finish()
{
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_waiting && !m_writing; });
    }
    report();
}

void PreferenceFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_waiting || m_stopping; });
        if (!m_waiting)
            return;
        Job job = std::move(*m_waiting);
        m_waiting.reset();
        m_writing = true;
        // The lock is released during the write so that write() can replace m_waiting meanwhile;
        // the newest state then goes next.
        lock.unlock();
        QString failure = PreferenceStore::write(m_path, job.state);
        lock.lock();
        m_writing = false;
        // What waits was built on the state that just failed to reach the disk.
        if (!failure.isEmpty())
            m_waiting.reset();
        const bool first = m_outcomes.empty();
        m_outcomes.push_back(Outcome{job.number, std::move(failure)});
        // Only the outcome that makes the list non-empty queues a report. One report() drains
        // every outcome gathered until it runs, and a queued one that finds the list already
        // emptied by finish() does nothing.
        if (first)
            QMetaObject::invokeMethod(
                m_context, [this] { report(); }, Qt::QueuedConnection);
        if (!m_waiting)
            m_idle.notify_all();
    }
}

void PreferenceFileWriter::report()
{
    std::vector<Outcome> outcomes;
    {
        const std::lock_guard lock(m_mutex);
        outcomes.swap(m_outcomes);
    }
    for (const Outcome &o : outcomes)
        m_done(o.number, o.failure);
}
