#pragma once

#include <QDate>

// One local calendar day's revenue: the totals of the bills made that day added together.
struct DailyRevenue
{
    QDate date;
    double totalRevenue = 0.0;
};
