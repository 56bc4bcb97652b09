#pragma once

#include <functional>
#include <memory>

class AppDatabase;

// The shop's database as backups and restores reach it. A restore replaces it, so it is read
// afresh at each use and never kept; the restore drops it once closed, and the next read opens the
// restored file.
struct LiveDatabase
{
    std::function<std::shared_ptr<AppDatabase>()> read;
    std::function<void()> drop;
};
