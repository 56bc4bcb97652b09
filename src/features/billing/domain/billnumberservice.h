#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/state/enumnames.h"
#include "core/providers/providercontainer.h"
#include "features/billing/data/billrepository.h"

class Preferences;

// How bill numbers run: restarting at 1 each local day, or on for ever. Stored by member name.
enum class BillNumberMode { daily, continuous };

namespace BillNumberKeys {
inline const QString mode = QStringLiteral("bill_number_mode");
inline const QString counter = QStringLiteral("bill_number_counter");
inline const QString lastDate = QStringLiteral("bill_number_last_date");
} // namespace BillNumberKeys

template <> struct EnumNames<BillNumberMode>
{
    static constexpr std::pair<BillNumberMode, QStringView> members[] = {{BillNumberMode::daily, u"daily"},
                                                                         {BillNumberMode::continuous, u"continuous"}};
};

// The member whose name equals the text exactly; continuous for any other text or none.
BillNumberMode billNumberModeFromPref(const std::optional<QString> &text);

// Reads and records the bill counter of the preference store. The number itself is decided in the
// checkout's transaction (BillNumbering), as one more than the larger of this counter and the
// highest number stored, and the counter is written only once that bill is committed: a lost,
// stale or broken counter can skip numbers forward but never repeat one, and a failed sale uses
// none. Not atomic across calls: the checkout runs one at a time.
class BillNumberService
{
public:
    // The highest counter that is taken at its word; anything above it counts as 0.
    static constexpr qint64 maxCounter = 999'999'999;

    explicit BillNumberService(std::shared_ptr<Preferences> prefs);

    // How the bill made at `at` is numbered. A counter that is missing, unreadable, not an
    // integer, negative or above maxCounter counts as 0, as does (daily) one of another day or a
    // store that cannot be read; the bills then decide. Never throws for what the store holds.
    QCoro::Task<BillNumbering> numbering(QDateTime at);
    // Records a committed bill's number and day in one write, healing whatever the counter held.
    // Skipped while the store cannot be read (its counter may be a jump worth keeping). Throws when
    // a write fails.
    QCoro::Task<> record(qint64 number, QDateTime at);

    // The local calendar day as the store keeps it: unpadded year, two-digit month and day.
    static QString dateKey(const QDate &date);

private:
    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<BillNumberService> billNumberServiceProvider;
