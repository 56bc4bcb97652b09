/*
 * Replaces fsync and fdatasync with versions that note the calling thread while a probe is
 * recording, then call the next definition found through dlsym with RTLD_NEXT. One mutex guards
 * both the flag and the list.
 */
#include "syncprobe.h"

#include <dlfcn.h>

#include <mutex>

namespace {
std::mutex g_mutex;
bool g_recording = false;
std::vector<std::thread::id> g_threads;

void record()
{
    const std::lock_guard lock(g_mutex);
    if (g_recording)
        g_threads.push_back(std::this_thread::get_id());
}

using SyncCall = int (*)(int);

SyncCall next(const char *name)
{
    return reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int fsync(int fd)
{
    // Looked up once, on the first call.
    static const SyncCall real = next("fsync");
    record();
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const SyncCall real = next("fdatasync");
    record();
    return real(fd);
}

SyncProbe::SyncProbe()
{
    const std::lock_guard lock(g_mutex);
    g_threads.clear();
    g_recording = true;
}

SyncProbe::~SyncProbe()
{
    const std::lock_guard lock(g_mutex);
    g_recording = false;
    g_threads.clear();
}

std::vector<std::thread::id> SyncProbe::threads() const
{
    const std::lock_guard lock(g_mutex);
    return g_threads;
}
