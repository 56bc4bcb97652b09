#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QList>
#include <QString>

#include <chrono>
#include <stdexcept>

#include "awaittask.h"
#include "features/reports/presentation/sharedread.h"

namespace {

template <class T> QCoro::Task<T> answerLater(T value, bool fail)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    if (fail)
        throw std::runtime_error("read failed");
    co_return value;
}

} // namespace

// Every card waiting on one read gets its answer, or its failure, and so does a card that asks
// after the answer is in.
TEST(SharedReadTest, EveryWaiterGetsTheAnswerOrTheFailure)
{
    SharedRead<int> read(answerLater(7, false));
    QCoro::Task<int> first = read.get();
    QCoro::Task<int> second = read.get();
    EXPECT_EQ(await(std::move(second)), 7);
    EXPECT_EQ(await(std::move(first)), 7);
    EXPECT_EQ(await(read.get()), 7);

    SharedRead<int> failing(answerLater(7, true));
    QCoro::Task<int> waiting = failing.get();
    EXPECT_THROW(await(std::move(waiting)), std::runtime_error);
    EXPECT_THROW(await(failing.get()), std::runtime_error);
}

// An answer that owns its contents (a list of rows): every waiter gets all of it, not only the
// first one resumed.
TEST(SharedReadTest, EveryWaiterGetsTheWholeList)
{
    const QList<QString> rows{QStringLiteral("Tea"), QStringLiteral("Cola")};
    SharedRead<QList<QString>> read(answerLater(rows, false));
    QCoro::Task<QList<QString>> first = read.get();
    QCoro::Task<QList<QString>> second = read.get();
    QCoro::Task<QList<QString>> third = read.get();
    EXPECT_EQ(await(std::move(first)), rows);
    EXPECT_EQ(await(std::move(second)), rows);
    EXPECT_EQ(await(std::move(third)), rows);
    EXPECT_EQ(await(read.get()), rows);
}
