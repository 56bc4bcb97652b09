#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>

#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"

// How many days of bills stay in the live tables; older ones may be archived. 365 until the stored
// value loads. A stored value is used as it is, also outside the range the setter allows, so a
// snapshot imported from elsewhere keeps its window.
class BillArchiveRetentionDaysNotifier : public PreferenceSetting<int>
{
    Q_OBJECT
public:
    static constexpr int kDefaultDays = 365;
    static constexpr int kMinDays = 30;
    static constexpr int kMaxDays = 3650;

    explicit BillArchiveRetentionDaysNotifier(std::shared_ptr<Preferences> prefs);
    // Clamps to 30..3650, writes, then publishes; a failed write is logged and the value is
    // published all the same, so the window follows the user's choice until the next start.
    QCoro::Task<> setDays(int days) { return set(std::clamp(days, kMinDays, kMaxDays)); }
};

namespace BillArchiveKeys {
inline const PreferenceKey<int> retentionDays{QStringLiteral("bill_archive_retention_days"),
                                              BillArchiveRetentionDaysNotifier::kDefaultDays};
}

extern const Provider<BillArchiveRetentionDaysNotifier> billArchiveRetentionDaysProvider;
