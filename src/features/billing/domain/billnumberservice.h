#pragma once

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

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

// The bill counter or its day is in the store but cannot be read: numbering from nothing would
// reissue numbers, so no bill is numbered until it reads again.
class BillCounterUnreadableError : public std::runtime_error
{
public:
    BillCounterUnreadableError()
        : std::runtime_error("The bill counter could not be read, so the bill was not saved. Check the "
                             "preference file, then try again.")
    {
    }
};

// Hands out bill numbers from a counter in the preference store. Not atomic across calls: the
// checkout runs one at a time, which is what keeps two bills from sharing a number.
class BillNumberService
{
public:
    BillNumberService(std::shared_ptr<Preferences> prefs, std::shared_ptr<BillingClock> clock);

    // The next number (1 or more), recorded before it is returned. A store, counter or day that
    // cannot be read throws BillCounterUnreadableError and records nothing; a failed write throws
    // and the number may then already be used up.
    QCoro::Task<qint64> nextNumber();

    // The local calendar day as the store keeps it: unpadded year, two-digit month and day.
    static QString dateKey(const QDate &date);

private:
    std::shared_ptr<Preferences> m_prefs;
    std::shared_ptr<BillingClock> m_clock;
};

extern const Provider<BillNumberService> billNumberServiceProvider;
