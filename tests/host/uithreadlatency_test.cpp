#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "host/uithreadlatency.h"

namespace {
// Linux takes a slice request for a thread of the default policy from 6.12 on.
bool kernelTakesSliceRequests()
{
    utsname name{};
    int major = 0, minor = 0;
    return ::uname(&name) == 0 && std::sscanf(name.release, "%d.%d", &major, &minor) == 2 &&
           (major > 6 || (major == 6 && minor >= 12));
}
} // namespace

// Each case runs in a thread of its own: the request stays with the thread that makes it.
TEST(UiThreadLatency, TheThreadAndThoseItStartsRunWithTheShortSliceAtTheirNiceness)
{
    std::thread([] {
        ASSERT_EQ(::setpriority(PRIO_PROCESS, ::gettid(), 3), 0);
        EXPECT_EQ(UiThreadLatency::requestShortSlice(), kernelTakesSliceRequests());
        EXPECT_EQ(::getpriority(PRIO_PROCESS, ::gettid()), 3);
        EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER);
        if (!kernelTakesSliceRequests())
            return;
        EXPECT_EQ(UiThreadLatency::currentSliceNanoseconds(), UiThreadLatency::sliceNanoseconds);
        // As Qt's pool threads and the database worker are, when the UI thread starts them.
        std::uint64_t started = 0;
        std::thread([&started] { started = UiThreadLatency::currentSliceNanoseconds(); }).join();
        EXPECT_EQ(started, UiThreadLatency::sliceNanoseconds);
    }).join();
}

TEST(UiThreadLatency, AThreadUnderAnotherPolicyIsLeftAsItIs)
{
    std::thread([] {
        const sched_param none{};
        ASSERT_EQ(::sched_setscheduler(0, SCHED_BATCH, &none), 0);
        const std::uint64_t before = UiThreadLatency::currentSliceNanoseconds();
        EXPECT_FALSE(UiThreadLatency::requestShortSlice());
        EXPECT_EQ(::sched_getscheduler(0), SCHED_BATCH);
        EXPECT_EQ(UiThreadLatency::currentSliceNanoseconds(), before);
    }).join();
}

TEST(UiThreadLatency, AThreadWhoseChildrenStartAfreshKeepsThatFlag)
{
    std::thread([] {
        const sched_param none{};
        ASSERT_EQ(::sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &none), 0);
        EXPECT_EQ(UiThreadLatency::requestShortSlice(), kernelTakesSliceRequests());
        EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER | SCHED_RESET_ON_FORK);
    }).join();
}
