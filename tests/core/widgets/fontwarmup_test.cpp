#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QThread>

#include "core/widgets/fontwarmup.h"
#include "testenv.h"

// What follows the warm-up runs on the UI thread, in a turn of its own (never inside the caller's),
// after the pool's part; a later start queues it the same way; and none of it runs once its
// context is gone.
TEST(FontWarmUp, WhatFollowsRunsOnTheUiThreadInALaterTurnWhileItsContextLives)
{
    QObject context;
    QList<QThread *> ranOn;
    FontWarmUp::start(&context, [&] { ranOn << QThread::currentThread(); });
    EXPECT_TRUE(ranOn.isEmpty());
    ASSERT_TRUE(pollUntil([&] { return !ranOn.isEmpty(); }));
    EXPECT_EQ(ranOn, QList<QThread *>{QCoreApplication::instance()->thread()});

    bool ranForGone = false;
    {
        QObject gone;
        FontWarmUp::start(&gone, [&] { ranForGone = true; });
    }
    bool ranAgain = false;
    FontWarmUp::start(&context, [&] { ranAgain = true; });
    EXPECT_FALSE(ranAgain);
    ASSERT_TRUE(pollUntil([&] { return ranAgain; }));
    EXPECT_FALSE(ranForGone);
    // The UI thread's own step answers on this thread and leaves nothing behind to wait for.
    FontWarmUp::meetPaymentSymbols();
}
