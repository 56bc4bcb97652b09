#pragma once

#include <QString>

// The avatar's initials: the first character of each of the first two parts of the trimmed name
// split at single blanks (an empty part gives nothing), upper-cased.
QString customerInitials(const QString &name);

// The amount grouped the Indian way ("12,34,567.5"): threes for the last group, twos above it, at
// most two decimals and no trailing zeros.
QString formatIndianGrouping(double amount);

// "1 visit", "0 visits", "2 visits".
QString visitsText(qint64 count);
