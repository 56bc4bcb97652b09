#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <memory>

#include "core/widgets/turnqueue.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A step that logs its name and posts a mark to the event queue: the mark lands between this step
// and the next only when the next runs in a later turn.
std::function<void()> logged(QStringList &log, const QString &name, std::function<void()> also = {})
{
    return [&log, name, also] {
        log << name;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&log] { log << u"|"_s; }, Qt::QueuedConnection);
        if (also)
            also();
    };
}

} // namespace

TEST(TurnQueue, RunsOneStepATurnWithStepsAheadInTheOrderAsked)
{
    QStringList log;
    TurnQueue turns;
    turns.add(logged(log, u"a"_s, [&] {
        turns.add(logged(log, u"c"_s));
        turns.add(logged(log, u"x"_s), true);
        turns.add(logged(log, u"y"_s), true);
    }));
    turns.add(logged(log, u"b"_s));
    const QStringList expected{u"a"_s, u"|"_s, u"x"_s, u"|"_s, u"y"_s, u"|"_s, u"b"_s, u"|"_s, u"c"_s, u"|"_s};
    QTRY_COMPARE(log.size(), expected.size());
    EXPECT_EQ(log, expected);
}

TEST(TurnQueue, PartsGoAheadOfWaitingStepsAndStopWhenNoLongerCurrent)
{
    QStringList log;
    TurnQueue turns;
    bool current = true;
    turns.add(logged(log, u"waiting"_s));
    turns.inParts(
        7, 3,
        [&](qsizetype from, qsizetype to) {
            log << u"%1-%2"_s.arg(from).arg(to);
            // A newer load takes over after the first part: the rest are dropped when their turn comes.
            current = false;
        },
        [&] { return current; });
    QTRY_COMPARE(log.size(), 3);
    EXPECT_EQ(log, (QStringList{u"0-3"_s, u"waiting"_s, u"|"_s}));

    current = true;
    log.clear();
    turns.inParts(
        5, 2, [&](qsizetype from, qsizetype to) { log << u"%1-%2"_s.arg(from).arg(to); }, [&] { return current; });
    QTRY_COMPARE(log.size(), 3);
    EXPECT_EQ(log, (QStringList{u"0-2"_s, u"2-4"_s, u"4-5"_s}));
}

TEST(TurnQueue, StepsOfAQueueThatWentNeverRun)
{
    QStringList log;
    auto owner = std::make_unique<QObject>();
    auto *gone = new TurnQueue(owner.get());
    gone->add(logged(log, u"gone"_s));
    gone->add(logged(log, u"gone too"_s), true);
    owner.reset();
    // A closed queue (its page is going) drops what waits and what is asked for after.
    TurnQueue closed;
    closed.add(logged(log, u"closed"_s));
    closed.close();
    closed.add(logged(log, u"after closing"_s));
    closed.inParts(
        2, 1, [&](qsizetype, qsizetype) { log << u"part after closing"_s; }, [] { return true; });

    // Another queue's steps mark turns going by.
    TurnQueue turns;
    for (const QString &name : {u"1"_s, u"2"_s, u"3"_s})
        turns.add(logged(log, name));
    QTRY_COMPARE(log.size(), 6);
    for (const QString &dropped : {u"gone"_s, u"gone too"_s, u"closed"_s, u"after closing"_s, u"part after closing"_s})
        EXPECT_FALSE(log.contains(dropped)) << dropped.toStdString();
}

TEST(TurnQueue, QueuesShareTheTurnsWithEachOtherAndWithAPageMadeInOne)
{
    QStringList log;
    TurnQueue first;
    TurnQueue second;
    for (const QString &name : {u"a1"_s, u"a2"_s, u"a3"_s})
        first.add(logged(log, name));
    for (const QString &name : {u"b1"_s, u"b2"_s})
        second.add(logged(log, name));
    // A page made in a turn of its own (posted, as a click is handled): a step due in the same pass
    // waits for the next one.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            log << u"page"_s;
            TurnQueue::takeThisTurn();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&log] { log << u"|"_s; }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    QTRY_COMPARE(log.count(u"|"_s), 6);
    // Everything ran, each queue in its own order, and no two of them in one turn.
    for (const QString &name : {u"a1"_s, u"a2"_s, u"a3"_s, u"b1"_s, u"b2"_s, u"page"_s})
        EXPECT_EQ(log.count(name), 1) << name.toStdString();
    EXPECT_LT(log.indexOf(u"a1"_s), log.indexOf(u"a2"_s));
    EXPECT_LT(log.indexOf(u"a2"_s), log.indexOf(u"a3"_s));
    EXPECT_LT(log.indexOf(u"b1"_s), log.indexOf(u"b2"_s));
    for (qsizetype i = 1; i < log.size(); ++i)
        EXPECT_FALSE(log[i] != u"|"_s && log[i - 1] != u"|"_s) << log.join(u' ').toStdString();
}
