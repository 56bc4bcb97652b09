#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <optional>

#include "dbtestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The answer of a small query, waited for a bounded while: none when it never came.
std::optional<qint64> answerWithin(AppDatabase &db, QDeadlineTimer deadline)
{
    std::optional<qint64> got;
    auto ask = [&db, &got]() -> QCoro::Task<> {
        auto job = [](Connection &c) {
            Statement q = c.query(u"SELECT 41 + 1"_s);
            q.executeStep();
            return q.getInt64(0);
        };
        got = co_await db.run(std::move(job));
    };
    auto asking = ask();
    while (!got && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return got;
}

} // namespace

// A worker woken ahead of a job runs the job that follows, whether it comes while the worker still
// watches for it or after the worker has gone back to sleep; a wake before the file is open, or two
// wakes for one job, change nothing.
TEST(DatabaseWorker, AJobAfterAnEarlyWakeIsAnswered)
{
    struct Case
    {
        const char *name;
        bool openFirst;
        int wakes;
        int pauseMs;
    };
    const Case cases[] = {
        {"at once", true, 1, 0},
        {"after the worker went back to sleep", true, 1, 20},
        {"two wakes", true, 2, 0},
        {"before the file is open", false, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DbFixture f;
        if (c.openFirst)
            f.open();
        for (int i = 0; i < c.wakes; ++i)
            f.db->expectJob();
        if (c.pauseMs > 0)
            QThread::msleep(c.pauseMs);
        EXPECT_EQ(answerWithin(*f.db, QDeadlineTimer(10000)), 42);
        // And the worker still sleeps and wakes as before for the job after it.
        EXPECT_EQ(answerWithin(*f.db, QDeadlineTimer(10000)), 42);
    }
}
