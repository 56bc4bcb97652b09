#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The one form in which a payment mode is stored: trimmed; empty becomes "Cash"; cash, card and upi
// in any letter case become "Cash", "Card" and "UPI"; any other mode stays as the shop typed it.
QString normalizePaymentModeForDatabase(const QString &mode);

// The mode, trimmed and lower-cased, is "cash" / "upi".
bool isCashPaymentMode(const QString &mode);
bool isUpiPaymentMode(const QString &mode);
// The shop's country names India: trimmed and lower-cased it is "india" or "in", or contains "india".
bool isIndianRegion(const QString &country);

// The entry of the list that stands for the wanted method (none counts as cash), spelled as the
// list spells it: the first entry equal to it once trimmed and lower-cased, else the first cash
// entry, else the first entry; "Cash" for an empty list.
QString matchPaymentMethodToList(const QStringList &methods, const std::optional<QString> &wanted);

// The methods a payment chooser shows: the given list with "UPI" appended for a shop in India when
// no entry is "upi" in any letter case (entries are not trimmed for that test).
QStringList withRegionalPaymentMethods(QStringList methods, const QString &country);

// An amount as the payment page writes it: exactly two decimals, no symbol ("101.39" for 101.3936).
QString paymentAmountText(double amount);
// Whether a cash tender covers the bill, compared at the precision the payment page shows (whole
// paise, as paymentAmountText rounds): the "Exact" tender of any total covers it, and a tender a
// paisa short of the shown total does not.
bool tenderCoversTotal(double tendered, double total);
