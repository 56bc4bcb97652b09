#pragma once

#include <QDateTime>

#include <memory>

#include "features/billing/domain/billingclock.h"
#include "testenv.h"

// A test world whose billing clock stands still until the test moves it.
struct BillingTestEnv : TestEnv
{
    BillingTestEnv()
    {
        clock->now = [this] { return now; };
        container().overrideWith(billingClockProvider, clock);
    }

    // Lets preference loads that holders started finish while the container is still there.
    ~BillingTestEnv() { processEvents(); }

    void advanceMs(qint64 ms) { now = now.addMSecs(ms); }

    QDateTime now = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
    std::shared_ptr<BillingClock> clock = std::make_shared<BillingClock>();
};
