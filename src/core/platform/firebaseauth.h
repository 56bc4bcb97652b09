#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

struct AuthUser
{
    QString uid;
    QString email;
    QString displayName;
    QString photoUrl;
};

// The signed-in user of Firebase Authentication through the host's plug-in (methods currentUser →
// user map or null, getIdToken {forceRefresh} → string, or the error "no-current-user").
class FirebaseAuth
{
public:
    explicit FirebaseAuth(BinaryMessenger *messenger);

    // Nothing when no user is signed in. Throws PlatformException when the plug-in fails.
    QCoro::Task<std::optional<AuthUser>> currentUser();
    // The current user's identity token; throws PlatformException ("no-current-user") without one.
    QCoro::Task<QString> getIdToken(bool forceRefresh = false);

private:
    MethodChannel m_channel;
};

extern const Provider<FirebaseAuth> firebaseAuthProvider;
