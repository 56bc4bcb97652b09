#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"
#include "features/billing/domain/billnumberservice.h"

// The numbering mode setting that the settings screen edits: continuous until "bill_number_mode"
// has loaded (missing or unknown names stay continuous).
class BillNumberModeNotifier : public PreferenceSetting<BillNumberMode>
{
    Q_OBJECT
public:
    explicit BillNumberModeNotifier(std::shared_ptr<Preferences> prefs);

    // Writes the member name, then publishes. A failed write throws and leaves the mode as it was,
    // in the store's copy too, which numbering reads.
    QCoro::Task<> setMode(BillNumberMode mode) { return set(mode); }
};

extern const Provider<BillNumberModeNotifier> billNumberModeProvider;
