#pragma once

#include <QString>

// One line of a kitchen ticket as printing sees it: what to make and how many. Callers map their
// own lines to it, so printing knows nothing of the cart.
struct TicketLine
{
    QString itemName;
    qint64 quantity = 1;

    bool operator==(const TicketLine &) const = default;
};
