#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "core/database/connection.h"
#include "core/database/failurecause.h"
#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class AppDatabase;
class DatabaseWorker;

namespace dbdetail {

// One unit of work for the worker. run() happens on the worker and must not throw; complete()
// happens afterwards on the database's (UI) thread.
class Job
{
public:
    virtual ~Job() = default;
    virtual void run(Connection &connection) = 0;
    virtual void fail(std::exception_ptr error) = 0;
    virtual void complete() = 0;
};

template <class R> struct Outcome
{
    std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
    std::exception_ptr error;

    template <class F> void capture(F &fn, Connection &c)
    {
        try {
            if constexpr (std::is_void_v<R>) {
                fn(c);
                value = true;
            } else {
                value.emplace(fn(c));
            }
        } catch (...) {
            error = std::current_exception();
        }
    }
};

template <class R, class F> class CoroutineJob final : public Job
{
public:
    CoroutineJob(F fn, bool inTransaction) : m_fn(std::move(fn)), m_inTransaction(inTransaction) {}
    void run(Connection &c) override
    {
        if (m_inTransaction) {
            auto wrapped = [this](Connection &conn) -> R {
                return conn.transaction([&]() -> R { return m_fn(conn); });
            };
            outcome.capture(wrapped, c);
        } else {
            outcome.capture(m_fn, c);
        }
    }
    void fail(std::exception_ptr error) override { outcome.error = std::move(error); }
    void complete() override { handle.resume(); }

    Outcome<R> outcome;
    std::coroutine_handle<> handle;

private:
    F m_fn;
    bool m_inTransaction;
};

template <class R, class J> struct JobAwaiter
{
    AppDatabase *db;
    std::shared_ptr<J> job;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    R await_resume()
    {
        if (job->outcome.error)
            std::rethrow_exception(job->outcome.error);
        if constexpr (!std::is_void_v<R>)
            return std::move(*job->outcome.value);
    }
};

// The coroutine behind run() and transaction(). Its awaiter is a named local: GCC 12 destroys an
// aggregate temporary of a co_await expression twice.
template <class R, class J> QCoro::Task<R> awaitJob(AppDatabase *db, std::shared_ptr<J> job);

} // namespace dbdetail

// The latest result of a query that re-runs whenever a write reports one of the tables it reads.
// Starts loading; emits changed() after each fresh result (or failure, said as the shop is told it:
// DatabaseFailure::describe). Lives on the UI thread.
template <class R> class QueryWatcher : public Notifier
{
public:
    const AsyncValue<R> &value() const { return m_value; }
    // After a failed run, runs the query again (a view's Retry): now, or after the run under way.
    // Nothing otherwise.
    void readAgain()
    {
        if (!m_value.hasError())
            return;
        if (m_running)
            m_dirty = true;
        else
            start();
    }

private:
    friend class AppDatabase;
    QueryWatcher(AppDatabase *db, std::function<R(Connection &)> query, TableSet tables);
    void onTablesUpdated(const TableUpdates &updates);
    void start();
    void finished(std::optional<R> value, std::exception_ptr error);

    QPointer<AppDatabase> m_db;
    std::function<R(Connection &)> m_query;
    TableSet m_tables;
    AsyncValue<R> m_value;
    bool m_running = false;
    bool m_dirty = false;
};

// The one database of the application: the file "pos_zembira.sqlite" in the documents
// directory, opened on the first statement by a worker thread that owns the only connection and
// runs jobs one at a time in the order they arrive. A fresh file gets the version-14 schema, an
// older one is upgraded, each in one transaction with its version stamp; a file of a newer
// version is refused and left as it is. Call it from the thread that created it (the UI thread).
class AppDatabase : public QObject
{
    Q_OBJECT
public:
    static constexpr int schemaVersion = 14;
    static constexpr const char *fileName = "pos_zembira.sqlite";

    // Answers the absolute path of the file; asked once, on the first statement.
    using PathSource = std::function<QCoro::Task<QString>()>;
    explicit AppDatabase(PathSource path, QObject *parent = nullptr);
    // A database on a known file (tools, tests, benchmarks).
    explicit AppDatabase(const QString &filePath, QObject *parent = nullptr);
    ~AppDatabase() override;

    // Runs fn(Connection &) on the worker and hands back its result, or rethrows its exception.
    // The changes its writes reported reach watchers once, when it has finished (those it
    // announced on the connection ahead of that, at the announcement).
    // Inside a coroutine, do not write a capturing lambda as a temporary of the co_await
    // expression: GCC 12 destroys it twice. Name it first:
    //     auto job = [name](Connection &c) { ... };
    //     const auto id = co_await db.run(std::move(job));
    template <class F> auto run(F fn) -> QCoro::Task<std::invoke_result_t<F &, Connection &>>
    {
        using R = std::invoke_result_t<F &, Connection &>;
        return dbdetail::awaitJob<R>(this, std::make_shared<dbdetail::CoroutineJob<R, F>>(std::move(fn), false));
    }

    // As run, inside BEGIN ... COMMIT; an exception rolls everything back and is rethrown.
    template <class F> auto transaction(F fn) -> QCoro::Task<std::invoke_result_t<F &, Connection &>>
    {
        using R = std::invoke_result_t<F &, Connection &>;
        return dbdetail::awaitJob<R>(this, std::make_shared<dbdetail::CoroutineJob<R, F>>(std::move(fn), true));
    }

    // Runs one raw statement that returns no rows ("PRAGMA wal_checkpoint(FULL);"); reports nothing.
    QCoro::Task<> customStatement(QString sql);

    // Watches a query: it runs now and again after every write that reports one of `tables`.
    template <class F>
    auto watch(F query, TableSet tables) -> std::unique_ptr<QueryWatcher<std::invoke_result_t<F &, Connection &>>>
    {
        using R = std::invoke_result_t<F &, Connection &>;
        std::unique_ptr<QueryWatcher<R>> w(new QueryWatcher<R>(this, std::move(query), tables));
        w->start();
        return w;
    }

    // Stops the watchers, lets the jobs already queued finish, then closes the connection and ends
    // the worker. Every later statement fails.
    QCoro::Task<> close();
    bool isClosed() const { return m_state == State::Closed; }

    // Hands a job to the worker (or fails it when the database cannot serve it).
    void submit(std::shared_ptr<dbdetail::Job> job);
    // A job that the caller must answer quickly follows: an open database's worker wakes now, so
    // it is awake when the job arrives. Does nothing otherwise.
    void expectJob();

signals:
    // Writes reported these changes (after the job or transaction that made them ended).
    void tablesUpdated(const TableUpdates &updates);
    void closing();

private:
    enum class State { Created, Resolving, Open, Failed, Closed };
    QCoro::Task<> resolveAndStart();
    void failJob(const std::shared_ptr<dbdetail::Job> &job, std::exception_ptr error);

    PathSource m_pathSource;
    State m_state = State::Created;
    std::exception_ptr m_error;
    std::deque<std::shared_ptr<dbdetail::Job>> m_waiting;
    std::unique_ptr<DatabaseWorker> m_worker;
};

// The app-wide database, over the documents directory of the paths plug-in. Kept for the life
// of the process; a restore invalidates it (after close()) so the next read opens the new file.
extern const Provider<AppDatabase> appDatabaseProvider;

template <class R, class J> void dbdetail::JobAwaiter<R, J>::await_suspend(std::coroutine_handle<> h)
{
    job->handle = h;
    db->submit(job);
}

template <class R, class J> QCoro::Task<R> dbdetail::awaitJob(AppDatabase *db, std::shared_ptr<J> job)
{
    JobAwaiter<R, J> awaiter{db, std::move(job)};
    if constexpr (std::is_void_v<R>)
        co_await awaiter;
    else
        co_return co_await awaiter;
}

template <class R>
QueryWatcher<R>::QueryWatcher(AppDatabase *db, std::function<R(Connection &)> query, TableSet tables)
    : m_db(db), m_query(std::move(query)), m_tables(tables)
{
    QObject::connect(db, &AppDatabase::tablesUpdated, this, [this](const TableUpdates &u) { onTablesUpdated(u); });
    QObject::connect(db, &AppDatabase::closing, this, [this] {
        m_dirty = false;
        m_db = nullptr;
    });
}

template <class R> void QueryWatcher<R>::onTablesUpdated(const TableUpdates &updates)
{
    if (!updates.tables().intersects(m_tables))
        return;
    if (m_running)
        m_dirty = true;
    else
        start();
}

namespace dbdetail {
template <class R> class WatchJob final : public Job
{
public:
    WatchJob(QueryWatcher<R> *watcher, std::function<R(Connection &)> query,
             std::function<void(QueryWatcher<R> *, std::optional<R>, std::exception_ptr)> done)
        : m_watcher(watcher), m_query(std::move(query)), m_done(std::move(done))
    {
    }
    void run(Connection &c) override { m_outcome.capture(m_query, c); }
    void fail(std::exception_ptr error) override { m_outcome.error = std::move(error); }
    void complete() override
    {
        if (m_watcher)
            m_done(m_watcher.data(), std::move(m_outcome.value), m_outcome.error);
    }

private:
    QPointer<QueryWatcher<R>> m_watcher;
    std::function<R(Connection &)> m_query;
    std::function<void(QueryWatcher<R> *, std::optional<R>, std::exception_ptr)> m_done;
    Outcome<R> m_outcome;
};
} // namespace dbdetail

template <class R> void QueryWatcher<R>::start()
{
    if (!m_db)
        return;
    m_running = true;
    m_db->submit(std::make_shared<dbdetail::WatchJob<R>>(
        this, m_query,
        [](QueryWatcher<R> *w, std::optional<R> v, std::exception_ptr e) { w->finished(std::move(v), std::move(e)); }));
}

template <class R> void QueryWatcher<R>::finished(std::optional<R> value, std::exception_ptr error)
{
    m_running = false;
    if (error) {
        m_value = AsyncValue<R>::failure(DatabaseFailure::describe(error));
    } else {
        m_value = AsyncValue<R>::data(std::move(*value));
    }
    emit changed();
    if (m_dirty) {
        m_dirty = false;
        start();
    }
}
