#include "host/uithreadlatency.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The kernel's sched_attr in its first layout, which already holds the slice (sched_runtime);
// the C library of this platform has no wrapper for these two calls.
struct SchedAttr
{
    std::uint32_t size;
    std::uint32_t sched_policy;
    std::uint64_t sched_flags;
    std::int32_t sched_nice;
    std::uint32_t sched_priority;
    std::uint64_t sched_runtime;
    std::uint64_t sched_deadline;
    std::uint64_t sched_period;
};
static_assert(sizeof(SchedAttr) == 48);
// The one flag the thread may already carry: its children start with the default scheduling.
constexpr std::uint64_t kResetOnFork = 0x01;

bool readAttr(SchedAttr &attr)
{
    attr = SchedAttr{};
    return ::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0;
}
} // namespace

namespace UiThreadLatency {

bool requestShortSlice()
{
    SchedAttr attr;
    if (!readAttr(attr) || attr.sched_policy != SCHED_OTHER)
        return false;
    // Written back whole, so that the policy, the niceness and a reset on fork stay what they are.
    attr.size = sizeof attr;
    attr.sched_flags &= kResetOnFork;
    attr.sched_runtime = sliceNanoseconds;
    if (::syscall(SYS_sched_setattr, 0, &attr, 0) != 0)
        return false;
    return currentSliceNanoseconds() == sliceNanoseconds;
}

std::uint64_t currentSliceNanoseconds()
{
    SchedAttr attr;
    return readAttr(attr) && attr.sched_policy != SCHED_DEADLINE ? attr.sched_runtime : 0;
}

} // namespace UiThreadLatency
