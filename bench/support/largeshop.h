#pragma once

#include <QDateTime>
#include <QString>

#include <utility>

// A realistic large shop for benchmarks: 20,000 items in 40 categories (every fifth with one of a
// few stored pictures) and 1,000,000 bills over three years with 1 to 15 lines each, the oldest
// third archived, none dated after the moment the file was made; 100,000 customers, one of them
// with about 10,000 bills (live, archived, some by phone only); 500 suppliers with 5,000 purchase
// orders; 2,000 open estimates and 3,000 returns; in a database file of the current schema. Generating takes a while,
// so the file is kept on disk (under $ZEMBIRA_BENCH_DIR, else /tmp/zembira-bench) keyed by the generator version and
// the size and the day it ends on, and reused by later runs that day. ZEMBIRA_BENCH_BILLS and ZEMBIRA_BENCH_ITEMS choose a smaller shop for quick runs.
struct LargeShop
{
    int items = 20000;
    int categories = 40;
    qint64 bills = 1000000;
    int years = 3;
    // Around the sale: customer 1 is the regular with about 10,000 bills.
    static constexpr int customers = 100000;
    static constexpr qint64 regularCustomerBills = 10000;
    static constexpr int suppliers = 500;
    static constexpr int purchaseOrders = 5000;
    static constexpr int openEstimates = 2000;
    static constexpr int returns = 3000;

    static LargeShop fromEnvironment();

    // The cached file, generated first when missing, with the schema the application opens it with.
    QString file() const;

    // The data ends on the day of the run, so "today" has bills (a cached file is keyed by its day
    // and remade on a later day); ranges are half-open [start, end) in local time.
    static QDate lastDay() { return QDate::currentDate(); }
    // The calendar month holding the last day, and the twelve months that end with it.
    static std::pair<QDateTime, QDateTime> lastMonth()
    {
        const QDate first(lastDay().year(), lastDay().month(), 1);
        return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))};
    }
    static std::pair<QDateTime, QDateTime> lastYear()
    {
        const QDate first(lastDay().year(), lastDay().month(), 1);
        return {QDateTime(first.addMonths(-11), QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))};
    }
};

// A fresh working copy of `file` (for benchmarks that write), replaced on every call.
QString scratchCopy(const QString &file, const QString &name);
