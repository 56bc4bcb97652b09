#pragma once

#include <QDateTime>

// A local date and time, as the shop's clock shows it.
inline QDateTime localAt(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}
