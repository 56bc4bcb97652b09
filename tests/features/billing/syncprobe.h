#pragma once

#include <thread>
#include <vector>

// Records the threads that sync a file to disk while a probe lives. This test binary defines fsync
// and fdatasync itself, and an executable's own definitions take the place of the C library's for
// every library it loads, so each sync that Qt or SQLite makes passes here on its way.
class SyncProbe
{
public:
    SyncProbe();
    ~SyncProbe();
    // The threads of the syncs so far, one entry per sync.
    std::vector<std::thread::id> threads() const;
};
