#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"
#include "features/billing/domain/billnumberservice.h"

class Preferences;

// The numbering mode setting that the settings screen edits: continuous until "bill_number_mode"
// has loaded (missing or unknown names stay continuous).
class BillNumberModeNotifier : public LoadedStateNotifier<BillNumberMode>
{
    Q_OBJECT
public:
    explicit BillNumberModeNotifier(std::shared_ptr<Preferences> prefs);

    // Writes the member name, then publishes. A failed write throws and leaves the mode as it was.
    QCoro::Task<> setMode(BillNumberMode mode);

private:

    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<BillNumberModeNotifier> billNumberModeProvider;
