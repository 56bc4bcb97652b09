/*
 * Runs every database statement on one dedicated DatabaseWorker thread that owns the connection.
 * AppDatabase lives on the caller's thread; it resolves the file path lazily and routes jobs
 * through a small state machine: Created, then Resolving, then Open, or else Failed or Closed.
 * Jobs submitted before the path is known wait in m_waiting and are pushed in their original order
 * once the worker starts. The worker takes entries from a mutex-guarded queue and posts each job's
 * completion, together with the table updates it caused, back to AppDatabase through queued calls,
 * so answers arrive in submission order. close() queues a close entry behind any pending jobs and
 * awaits it before stopping the thread.
 */
#include "core/database/appdatabase.h"

#include <QDir>
#include <QPointer>

#include <chrono>
#include <thread>

#include "core/database/databaseworker.h"
#include "core/database/localzone.h"
#include "core/database/schema.h"
#include "core/platform/pathprovider.h"

// The path source runs only when the first job is submitted, because resolveAndStart calls it; the
// file is named AppDatabase::fileName inside the documents directory.
const Provider<AppDatabase> appDatabaseProvider(QStringLiteral("appDatabaseProvider"), [](ProviderContainer &c) {
    std::shared_ptr<PathProvider> paths = c.read(pathProviderProvider);
    return std::make_shared<AppDatabase>([paths]() -> QCoro::Task<QString> {
        const QString dir = co_await paths->applicationDocumentsDirectory();
        co_return QDir(dir).filePath(QString::fromLatin1(AppDatabase::fileName));
    });
});

namespace {
std::exception_ptr closedError()
{
    return std::make_exception_ptr(DatabaseException(QStringLiteral("The database has been closed")));
}

// Completes close(): the connection is gone once it runs.
class CloseJob final : public dbdetail::Job
{
public:
    // Nothing runs on the connection: the worker's close branch has already reset the connection
    // before posting complete(), so the resumed close() continues only after the connection is
    // gone.
    void run(Connection &) override {}
    void fail(std::exception_ptr) override {}
    void complete() override { handle.resume(); }
    std::coroutine_handle<> handle;
};

struct CloseAwaiter
{
    AppDatabase *db;
    std::shared_ptr<CloseJob> job;
    std::function<void(std::shared_ptr<CloseJob>)> submit;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        // The handle is stored before submitting, because the completion posted by the worker
        // reads it.
        job->handle = h;
        submit(job);
    }
    void await_resume() {}
};
} // namespace

// ---- DatabaseWorker ----

DatabaseWorker::DatabaseWorker(AppDatabase *db, QString path) : m_db(db), m_path(std::move(path))
{
    setObjectName(QStringLiteral("AppDatabaseWorker"));
}

DatabaseWorker::~DatabaseWorker()
{
    stop();
}

void DatabaseWorker::enqueue(Entry e)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(e));
    }
    // The flag lets a worker spinning after expect() see the new entry without taking the mutex.
    m_arrived.store(true, std::memory_order_release);
    m_wake.notify_one();
}

// Wakes the worker ahead of a job so it spins briefly instead of sleeping; see run().
void DatabaseWorker::expect()
{
    {
        std::lock_guard lock(m_mutex);
        m_expecting = true;
    }
    m_wake.notify_one();
}

void DatabaseWorker::push(std::shared_ptr<dbdetail::Job> job)
{
    enqueue(Entry{std::move(job), false, false});
}
void DatabaseWorker::pushClose(std::shared_ptr<dbdetail::Job> job)
{
    enqueue(Entry{std::move(job), true, false});
}

void DatabaseWorker::stop()
{
    // The stop entry is queued behind the existing entries, so those run first; wait() then blocks
    // until run() returns.
    if (!isRunning())
        return;
    enqueue(Entry{nullptr, false, true});
    wait();
}

void DatabaseWorker::run()
{
    std::unique_ptr<Connection> connection;
    std::exception_ptr error;
    try {
        // If opening throws, the error is kept and every later job fails with it instead of
        // running.
        connection = Schema::open(m_path);
        // Delivered in order with the jobs' answers: the same queue, the same receiver.
        connection->setAnnouncer([this](TableUpdates updates) {
            QMetaObject::invokeMethod(
                m_db, [db = m_db, updates = std::move(updates)] { emit db->tablesUpdated(updates); },
                Qt::QueuedConnection);
        });
    } catch (...) {
        // Every statement of this database fails with it until the process starts again.
        error = std::current_exception();
    }
    for (;;) {
        Entry e;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_expecting; });
            // Woken only by expect(), with no entry yet.
            if (m_queue.empty()) {
                // Woken ahead of a job: watch for it a little while (a cashier's sale is handed
                // over within tens of microseconds), then sleep again if it has not come.
                m_expecting = false;
                m_arrived.store(false, std::memory_order_relaxed);
                lock.unlock();
                // Example: expect() at time t makes the worker yield in a loop until an entry sets
                // m_arrived or t plus 500 µs passes, then it goes back to waiting on the
                // condition.
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(500);
                while (!m_arrived.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
                continue;
            }
            e = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Entries queued behind the stop entry are never processed.
        if (e.stop)
            break;
        TableUpdates updates;
        // Close drops the connection and, unless an opening error already exists, makes "closed"
        // the error for any job that follows.
        if (e.close) {
            connection.reset();
            if (!error)
                error = closedError();
        } else if (error) {
            e.job->fail(error);
        } else {
            e.job->run(*connection);
            // Updates are taken after each job, so each completion carries only the changes made
            // by that job.
            updates = connection->takeUpdates();
        }
        // Queued calls to one receiver, posted from one thread, run in order, so update signals
        // and completions follow the queue.
        QMetaObject::invokeMethod(
            m_db,
            [db = m_db, job = std::move(e.job), updates = std::move(updates)] {
                // A job that changed no table emits no signal.
                if (!updates.isEmpty())
                    emit db->tablesUpdated(updates);
                job->complete();
            },
            Qt::QueuedConnection);
    }
}

// ---- AppDatabase ----

AppDatabase::AppDatabase(PathSource path, QObject *parent) : QObject(parent), m_pathSource(std::move(path))
{
    // Every date-time a query reads converts to local time.
    LocalZone::pin();
}

AppDatabase::AppDatabase(const QString &filePath, QObject *parent)
    : AppDatabase([filePath]() -> QCoro::Task<QString> { co_return filePath; }, parent)
{
}

AppDatabase::~AppDatabase()
{
    // Jobs already queued still run; their answers are dropped with this object.
    if (m_worker)
        m_worker->stop();
}

void AppDatabase::submit(std::shared_ptr<dbdetail::Job> job)
{
    switch (m_state) {
    case State::Open:
        m_worker->push(std::move(job));
        return;
    // The first submit starts resolving the path; jobs that arrive while it resolves are collected
    // in m_waiting.
    case State::Created:
        m_state = State::Resolving;
        m_waiting.push_back(std::move(job));
        resolveAndStart();
        return;
    case State::Resolving:
        m_waiting.push_back(std::move(job));
        return;
    case State::Failed:
        failJob(job, m_error);
        return;
    case State::Closed:
        failJob(job, closedError());
        return;
    }
}

void AppDatabase::expectJob()
{
    // Only an open database has a worker to wake; in any other state this does nothing.
    if (m_state == State::Open)
        m_worker->expect();
}

void AppDatabase::failJob(const std::shared_ptr<dbdetail::Job> &job, std::exception_ptr error)
{
    job->fail(std::move(error));
    // Answer through the event loop, never inside the caller's own co_await.
    QMetaObject::invokeMethod(
        this, [job] { job->complete(); }, Qt::QueuedConnection);
}

QCoro::Task<> AppDatabase::resolveAndStart()
{
    QPointer<AppDatabase> self = this;
    // The copy keeps the source alive for as long as its coroutine runs.
    const PathSource source = m_pathSource;
    QString path;
    std::exception_ptr error;
    try {
        path = co_await source();
    } catch (...) {
        error = std::current_exception();
    }
    // self is null if this object was destroyed during the await. A state other than Resolving
    // means close() ran meanwhile and already failed the waiting jobs.
    if (!self || m_state != State::Resolving)
        co_return;
    auto waiting = std::exchange(m_waiting, {});
    if (error) {
        m_state = State::Failed;
        m_error = error;
        for (auto &job : waiting)
            failJob(job, error);
        co_return;
    }
    // Once the state is Open, later submits go straight to the worker. The waiting jobs are pushed
    // first, in their original order.
    m_worker = std::make_unique<DatabaseWorker>(this, path);
    m_worker->start();
    m_state = State::Open;
    for (auto &job : waiting)
        m_worker->push(std::move(job));
}

QCoro::Task<> AppDatabase::customStatement(QString sql)
{
    // A plain function, like run(): the text never becomes a coroutine parameter.
    return run([sql = std::move(sql)](Connection &c) { c.execute(sql); });
}

QCoro::Task<> AppDatabase::close()
{
    const State before = m_state;
    if (before == State::Closed)
        co_return;
    // closing is emitted while the state is still the previous one.
    emit closing();
    m_state = State::Closed;
    auto waiting = std::exchange(m_waiting, {});
    for (auto &job : waiting)
        failJob(job, closedError());
    // Without an open worker, as in Created, Resolving or Failed, there is nothing to drain; a
    // close during Resolving makes resolveAndStart discard its result through its state check.
    if (before != State::Open || !m_worker)
        co_return;
    DatabaseWorker *worker = m_worker.get();
    CloseAwaiter awaiter{this, std::make_shared<CloseJob>(),
                         [worker](std::shared_ptr<CloseJob> job) { worker->pushClose(std::move(job)); }};
    // Resumes once the worker has run every job queued before the close and dropped the
    // connection.
    co_await awaiter;
    // Ends the worker thread after the close entry has been handled.
    if (m_worker)
        m_worker->stop();
}
