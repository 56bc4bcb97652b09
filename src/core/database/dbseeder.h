#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

class AppDatabase;

// Writes the sample catalogue (five categories, forty-two items) into a database whose categories
// table is empty, in one transaction, then runs the sample-image backfill.
struct DbSeeder
{
    static QCoro::Task<> seed(AppDatabase &db);

    // Gives the sample items their pictures. The catalogue-image area installs it at start-up;
    // until then it does nothing.
    using SampleImageBackfill = std::function<QCoro::Task<>(AppDatabase &)>;
    static void setSampleImageBackfill(SampleImageBackfill backfill);
    // Runs the installed backfill (nothing when none is installed); its errors reach the caller.
    static QCoro::Task<> backfillSampleItems(AppDatabase &db);
};
