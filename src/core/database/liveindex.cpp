#include "core/database/liveindex.h"

#include <QThreadPool>

#include <qcoro/qcorosignal.h>

#include "core/database/appdatabase.h"
#include "core/logging/applog.h"

using namespace Qt::Literals::StringLiterals;

LiveIndexBase::LiveIndexBase(std::shared_ptr<AppDatabase> db, TableId table, QObject *parent)
    : QObject(parent), m_db(std::move(db)), m_table(table)
{
    connect(m_db.get(), &AppDatabase::tablesUpdated, this, &LiveIndexBase::onTablesUpdated);
}

LiveIndexBase::~LiveIndexBase() = default;

const std::shared_ptr<const void> &LiveIndexBase::current()
{
    if (!m_index && !m_running && !m_failure) {
        m_wantWhole = true;
        pump();
    }
    return m_index;
}

QString LiveIndexBase::failure() const
{
    return DatabaseFailure::describe(m_failure);
}

void LiveIndexBase::readAgain()
{
    if (m_index || m_running || !m_failure)
        return;
    m_wantWhole = true;
    pump();
}

QCoro::Task<std::shared_ptr<const void>> LiveIndexBase::whenReady()
{
    QPointer self(this);
    // Whoever asks after a failed read asks for a new one: the failure is not the table's answer.
    readAgain();
    while (self && (!self->current() || self->m_running)) {
        if (!self->m_running) {
            if (self->m_failure)
                std::rethrow_exception(self->m_failure);
            break;
        }
        co_await qCoro(self.data(), &LiveIndexBase::settled);
    }
    co_return self ? self->m_index : nullptr;
}

void LiveIndexBase::readFailed(std::exception_ptr error)
{
    AppLog::w(LogTag::database, u"Search index of %1 could not be read"_s.arg(QLatin1StringView(tableName(m_table))),
              AppLog::describe(error));
}

void LiveIndexBase::onTablesUpdated(const TableUpdates &updates)
{
    // Before the first read nothing is kept: the read will see these rows. After a failed one, a
    // write is the moment to read again.
    if (!m_index && !m_running && !m_failure)
        return;
    const std::optional<QList<qint64>> rows = updates.changedRows(m_table);
    if (!rows || (m_readAgain && !rows->isEmpty())) {
        m_wantWhole = true;
        m_pendingIds.clear();
    } else if (rows->isEmpty() || m_wantWhole) {
        return;
    } else {
        m_pendingIds.append(*rows);
    }
    if (m_running)
        return;
    // Busy from now on, so a search that waits for the index after this write waits for the patch;
    // the patch itself starts from the event loop, after the writer (a checkout) has resumed.
    m_running = true;
    QMetaObject::invokeMethod(
        this, [this] { pump(); }, Qt::QueuedConnection);
}

QCoro::Task<> LiveIndexBase::pump()
{
    QPointer self(this);
    m_running = true;
    while (self && (self->m_wantWhole || !self->m_pendingIds.isEmpty())) {
        const bool whole = self->m_wantWhole || !self->m_index;
        QList<qint64> ids = std::exchange(self->m_pendingIds, {});
        self->m_wantWhole = false;
        std::shared_ptr<const void> next;
        std::exception_ptr failure;
        try {
            if (whole) {
                ++self->m_wholeReads;
                self->m_readAgain = false;
                next = co_await self->readWhole();
            } else {
                std::shared_ptr<const void> before = self->m_index;
                next = co_await self->readPatched(std::move(before), std::move(ids));
            }
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            self->readFailed(failure);
            // A failed patch is made good by a whole read.
            if (!whole) {
                self->m_wantWhole = true;
                continue;
            }
            // A failed whole read is no answer: no index stands for the table (an empty one would
            // say that nothing matches), and the next change or ask reads it whole again.
            self->m_readAgain = true;
        }
        self->m_failure = failure;
        std::shared_ptr<const void> previous = std::exchange(self->m_index, std::move(next));
        emit self->changed();
        // The index replaced may hold the last copy of a whole table's rows: they are freed on a pool
        // thread, not between two keys on this one.
        if (previous)
            QThreadPool::globalInstance()->start([previous = std::move(previous)]() mutable { previous.reset(); });
    }
    if (!self)
        co_return;
    self->m_running = false;
    emit self->settled();
}
