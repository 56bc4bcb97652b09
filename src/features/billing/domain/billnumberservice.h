#pragma once

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/providercontainer.h"

class Preferences;
struct BillingClock;

// How bill numbers run: restarting at 1 each local day, or on for ever. Stored by member name.
enum class BillNumberMode { daily, continuous };

namespace BillNumberKeys {
inline const QString mode = QStringLiteral("bill_number_mode");
inline const QString counter = QStringLiteral("bill_number_counter");
inline const QString lastDate = QStringLiteral("bill_number_last_date");
} // namespace BillNumberKeys

QString billNumberModeName(BillNumberMode mode);
// The member whose name equals the text exactly; continuous for any other text or none.
BillNumberMode billNumberModeFromPref(const std::optional<QString> &text);

// Hands out bill numbers from a counter in the preference store. Not atomic across calls: the
// checkout runs one at a time, which is what keeps two bills from sharing a number.
class BillNumberService
{
public:
    BillNumberService(std::shared_ptr<Preferences> prefs, std::shared_ptr<BillingClock> clock);

    // The next number (1 or more), recorded before it is returned. A failed read or write of the
    // store throws; the number may then already be used up.
    QCoro::Task<qint64> nextNumber();

    // The local calendar day as the store keeps it: unpadded year, two-digit month and day.
    static QString dateKey(const QDate &date);

private:
    std::shared_ptr<Preferences> m_prefs;
    std::shared_ptr<BillingClock> m_clock;
};

extern const Provider<BillNumberService> billNumberServiceProvider;
