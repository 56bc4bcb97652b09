#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

// What the update check found.
struct UpdateState
{
    bool checking = false;
    // A newer version is available.
    bool hasUpdate = false;
    // The user chose "Later" for that version and it is not mandatory.
    bool dismissed = false;
    QString error;

    bool operator==(const UpdateState &) const = default;
};

// Holder of the update state. Until the update check exists it reports no update.
class UpdateNotifier : public StateNotifier<UpdateState>
{
    Q_OBJECT
public:
    UpdateNotifier() = default;
    // Asks the update server and publishes the result. Never throws.
    virtual QCoro::Task<> checkForUpdate();
};

extern const Provider<UpdateNotifier> updateProvider;
