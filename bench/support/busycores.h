#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "benchutil.h"

// Cores busy while it lives, as when another program on the shop's computer works flat out: one
// spinning process pinned to each of `count` cores of those this benchmark may run on (all of them
// by default), at the default scheduling (not the short slice a benchmark's thread may have asked
// for, which children would otherwise inherit). Each child replaces itself with a shell's empty
// loop at once, so the benchmark's own memory is not shared with it: the benchmark's writes pay no
// copy-on-write faults, however large its heap. The children are this object's own: it stops them
// by their process ids, and they die with the benchmark should it die first.
class BusyCores
{
public:
    explicit BusyCores(int count = -1)
    {
        const pid_t parent = getpid();
        for (const int cpu : cores(count)) {
            const pid_t pid = fork();
            if (pid == 0)
                spin(cpu, parent);
            if (pid > 0)
                m_children.push_back(pid);
        }
    }
    ~BusyCores()
    {
        for (const pid_t pid : m_children)
            kill(pid, SIGKILL);
        for (const pid_t pid : m_children)
            waitpid(pid, nullptr, 0);
    }
    BusyCores(const BusyCores &) = delete;
    BusyCores &operator=(const BusyCores &) = delete;

    int count() const { return int(m_children.size()); }

private:
    // The first `count` cores this process may run on (every one for a negative count).
    static std::vector<int> cores(int count)
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        std::vector<int> chosen;
        const bool known = sched_getaffinity(0, sizeof allowed, &allowed) == 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && (count < 0 || int(chosen.size()) < count); ++cpu) {
            if (known ? CPU_ISSET(cpu, &allowed) : cpu < coresOnline())
                chosen.push_back(cpu);
        }
        return chosen;
    }

    // The child: only system calls, then the shell's loop (or its own, should the shell not start),
    // as a child forked from a threaded process may.
    [[noreturn]] static void spin(int cpu, pid_t parent)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(0);
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
        // The kernel's sched_attr in its first layout; a runtime of 0 is the default slice.
        struct
        {
            std::uint32_t size, policy;
            std::uint64_t flags;
            std::int32_t nice;
            std::uint32_t priority;
            std::uint64_t runtime, deadline, period;
        } attr{48, SCHED_OTHER, 0, 0, 0, 0, 0, 0};
        syscall(SYS_sched_setattr, 0, &attr, 0);
        execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char *>(nullptr));
        volatile std::uint64_t turns = 0;
        for (;;)
            turns = turns + 1;
    }

    std::vector<pid_t> m_children;
};
