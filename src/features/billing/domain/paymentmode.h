#pragma once

#include <QString>

// The one form in which a payment mode is stored: trimmed; empty becomes "Cash"; cash, card and upi
// in any letter case become "Cash", "Card" and "UPI"; any other mode stays as the shop typed it.
QString normalizePaymentModeForDatabase(const QString &mode);
