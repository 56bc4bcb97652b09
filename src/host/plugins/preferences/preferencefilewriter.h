#pragma once

#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/plugins/preferences/preferencestore.h"

// Writes the preference file on a thread of its own, so that no sync to disk holds the thread that
// owns the store. A state handed in while a write is under way replaces any other still waiting:
// the newest state is always the one written last. Each finished write is reported on the owner's
// thread through `done`, with the number the state was handed in with; after a failed write the
// states still waiting are dropped, for the owner to hand in again what it still holds.
class PreferenceFileWriter
{
public:
    using Done = std::function<void(quint64 number, const QString &failure)>;

    // `context` is the object on whose thread `done` runs.
    PreferenceFileWriter(QString path, QObject *context, Done done);
    // Finishes the waiting write first.
    ~PreferenceFileWriter();

    void write(quint64 number, PreferenceStore::State state);
    // Waits until every state handed in is written (or has failed) and reports it before returning.
    void finish();

private:
    struct Job
    {
        quint64 number = 0;
        PreferenceStore::State state;
    };
    struct Outcome
    {
        quint64 number = 0;
        QString failure;
    };
    void run();
    // Reports the finished writes to `done`, on the owner's thread.
    void report();

    QString m_path;
    QObject *m_context;
    Done m_done;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Job> m_waiting;
    bool m_writing = false;
    bool m_stopping = false;
    std::vector<Outcome> m_outcomes;
    std::thread m_thread;
};
