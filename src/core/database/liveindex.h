#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include "core/database/failurecause.h"
#include "core/database/records.h"

class AppDatabase;
class TableUpdates;

// Keeps an in-memory index of one table for searches while typing: the rows are read whole once
// (on the database worker; the index is built on a pool thread), then the index is patched by the
// rows each write changed, read back in one small job. Reads and patches run one at a time, each
// on the index the one before left; a search only ever reads the newest index. A whole read that
// fails leaves no index but its failure, which searches show; the next ask or write reads again.
class LiveIndexBase : public QObject
{
    Q_OBJECT
public:
    ~LiveIndexBase() override;

    // How often the table was read whole.
    int wholeReads() const { return m_wholeReads; }
    // Whether a read or a patch is under way or waiting.
    bool isBusy() const { return m_running; }
    // Why the last whole read failed, as the shop is told it (DatabaseFailure::describe); empty
    // while an index is in place or none was read yet. It is kept while a new read runs, until that
    // read's answer replaces it.
    QString failure() const;
    // After a failed whole read, reads the table whole again; nothing otherwise.
    void readAgain();

signals:
    // A new index is in place.
    void changed();
    // Every read and patch asked for so far is in place.
    void settled();

protected:
    LiveIndexBase(std::shared_ptr<AppDatabase> db, TableId table, QObject *parent);
    // Starts the first read when nothing is there yet (not again after a failure: see readAgain).
    const std::shared_ptr<const void> &current();
    // Reads again after a failure; throws the failure of the read it waited for.
    QCoro::Task<std::shared_ptr<const void>> whenReady();

    // Both give the index they read; a failed read throws.
    virtual QCoro::Task<std::shared_ptr<const void>> readWhole() = 0;
    virtual QCoro::Task<std::shared_ptr<const void>> readPatched(std::shared_ptr<const void> before,
                                                                 QList<qint64> ids) = 0;

private:
    void onTablesUpdated(const TableUpdates &updates);
    void readFailed(std::exception_ptr error);
    QCoro::Task<> pump();

    std::shared_ptr<AppDatabase> m_db;
    TableId m_table;
    std::shared_ptr<const void> m_index;
    QList<qint64> m_pendingIds;
    bool m_wantWhole = false;
    bool m_running = false;
    int m_wholeReads = 0;
    // The last whole read failed: the next change is not patched in but read whole.
    bool m_readAgain = false;
    // Why the last whole read failed; none once a read succeeds.
    std::exception_ptr m_failure;
};

// The live index of one table. `Index` is built on a pool thread from what the whole read gives
// (`Index(Whole)`: the rows, or a form of them the read fills row by row so that a large table is
// never held as a list of records) and patched by `patched(ids, rowsNow)`, where an id missing from
// the rows was deleted.
template <class Index, class Row, class Whole = QList<Row>> class LiveIndex : public LiveIndexBase
{
public:
    using ReadAll = std::function<QCoro::Task<Whole>()>;
    using ReadRows = std::function<QCoro::Task<QList<Row>>(QList<qint64>)>;

    LiveIndex(std::shared_ptr<AppDatabase> db, TableId table, ReadAll readAll, ReadRows readRows,
              QObject *parent = nullptr)
        : LiveIndexBase(std::move(db), table, parent), m_readAll(std::move(readAll)), m_readRows(std::move(readRows))
    {
    }
    // The same from a whole read that gives the rows as records.
    LiveIndex(std::shared_ptr<AppDatabase> db, TableId table, std::function<QCoro::Task<QList<Row>>()> readRecords,
              ReadRows readRows, QObject *parent = nullptr)
        requires(!std::is_same_v<Whole, QList<Row>>)
        : LiveIndex(std::move(db), table, [readRecords] { return wholeOf(readRecords); }, std::move(readRows), parent)
    {
    }

    // The newest index; none until the first read is done (asking starts it), nor after a whole read
    // failed (failure() says why).
    std::shared_ptr<const Index> index() { return std::static_pointer_cast<const Index>(current()); }
    // The newest index once every write reported so far is in it: what a caller reads after its
    // own write includes that write. After a failed whole read it reads again, and throws that
    // read's failure when it fails too. None only when the index was dropped meanwhile.
    QCoro::Task<std::shared_ptr<const Index>> ready()
    {
        std::shared_ptr<const void> index = co_await whenReady();
        co_return std::static_pointer_cast<const Index>(index);
    }

    // What ready() answered, or the failure it threw as the shop is told it, for a view that shows
    // the failure in place of the rows. Neither when the index was dropped meanwhile.
    struct Readiness
    {
        std::shared_ptr<const Index> index;
        QString failure;
    };
    QCoro::Task<Readiness> readyOrFailure()
    {
        Readiness answer;
        try {
            answer.index = co_await ready();
        } catch (const std::exception &e) {
            answer.failure = DatabaseFailure::describe(e);
        }
        co_return answer;
    }

protected:
    QCoro::Task<std::shared_ptr<const void>> readWhole() override
    {
        // The index can be dropped while its read is on the worker (a restore, the end of the run):
        // the read then fails or answers into nothing, and must not touch the index.
        QPointer<LiveIndexBase> self(this);
        ReadAll read = m_readAll;
        Whole whole = co_await read();
        if (!self)
            co_return std::shared_ptr<const void>();
        // What was read moves into the index: the index may keep it, and nothing holds a second copy.
        auto build = [whole = std::move(whole)]() mutable -> std::shared_ptr<const void> {
            return std::make_shared<const Index>(std::move(whole));
        };
        QFuture<std::shared_ptr<const void>> built = QtConcurrent::run(std::move(build));
        std::shared_ptr<const void> index = co_await built;
        co_return index;
    }
    QCoro::Task<std::shared_ptr<const void>> readPatched(std::shared_ptr<const void> before, QList<qint64> ids) override
    {
        ReadRows read = m_readRows;
        QList<Row> rows = co_await read(ids);
        auto build = [before = std::static_pointer_cast<const Index>(before), ids = std::move(ids),
                      rows = std::move(rows)]() -> std::shared_ptr<const void> {
            return std::make_shared<const Index>(before->patched(ids, rows));
        };
        QFuture<std::shared_ptr<const void>> built = QtConcurrent::run(std::move(build));
        std::shared_ptr<const void> index = co_await built;
        co_return index;
    }

private:
    static QCoro::Task<Whole> wholeOf(std::function<QCoro::Task<QList<Row>>()> readRecords)
    {
        QList<Row> rows = co_await readRecords();
        co_return Whole(rows);
    }

    ReadAll m_readAll;
    ReadRows m_readRows;
};
