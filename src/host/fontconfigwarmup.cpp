#include "host/fontconfigwarmup.h"

#include <dlfcn.h>

#include <clocale>
#include <thread>

namespace {
// Joined at exit too, should the process end before the window is shown.
struct Loader
{
    std::thread thread;
    ~Loader()
    {
        if (thread.joinable())
            thread.join();
    }
};
Loader g_loader;
} // namespace

namespace FontconfigWarmUp {

void start()
{
    if (g_loader.thread.joinable())
        return;
    // Qt's font database loads the configuration through the same library, which the GUI library
    // has already loaded: it is found there rather than linked, and where the platform has none
    // nothing is warmed. Loading it twice at once is safe (the library keeps the first), so Qt
    // never waits on this thread for correctness, only to skip a second load.
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init)
        return;
    // The configuration's numbers are read through the C locale, which the application sets from
    // the environment as its first step: set it here first, so that step replaces nothing while
    // the thread reads it.
    std::setlocale(LC_ALL, "");
    g_loader.thread = std::thread(init);
}

void finish()
{
    if (g_loader.thread.joinable())
        g_loader.thread.join();
}

} // namespace FontconfigWarmUp
