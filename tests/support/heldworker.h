#pragma once

#include <QSemaphore>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/database/appdatabase.h"
#include "testenv.h"

// Keeps the database worker busy until released. The worker runs one job at a time, in order, so
// every job asked of it meanwhile (a screen's read, a save's write) waits behind this one.
struct HeldWorker
{
    explicit HeldWorker(TestEnv &env) : db(env.container().read(appDatabaseProvider))
    {
        auto hold = [gate = gate](Connection &) {
            gate->acquire();
            return true;
        };
        held = db->run(std::move(hold));
    }
    // A test that stops early still lets the worker go before its database does.
    ~HeldWorker()
    {
        release();
        pollUntil([&] { return held.isReady(); });
    }
    HeldWorker(const HeldWorker &) = delete;
    HeldWorker &operator=(const HeldWorker &) = delete;

    void release()
    {
        if (!released)
            gate->release();
        released = true;
    }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    bool released = false;
    QCoro::Task<bool> held;
};
