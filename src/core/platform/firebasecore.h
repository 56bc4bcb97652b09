#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// The default Firebase app through the host's Firebase core plug-in. The host configures it from a
// configuration file at start; no option is compiled into the application.
//
// Methods: initializeApp → {name, appId, projectId, ...} (the API key is never sent back), or the
// error "not-configured" when the installation has no Firebase configuration; hasApps → bool;
// appId → string ("" without an app).
class FirebaseCore
{
public:
    explicit FirebaseCore(BinaryMessenger *messenger);

    // Throws PlatformException when there is no configuration or it is unusable.
    QCoro::Task<> initializeApp();
    QCoro::Task<bool> hasApps();
    // The default app's application identifier; empty without an app.
    QCoro::Task<QString> appId();

private:
    MethodChannel m_channel;
};

extern const Provider<FirebaseCore> firebaseCoreProvider;
