#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// The installation's secrets through the host's secure-storage plug-in (methods read {key} → text
// or null, write {key, value}, delete {key}). Secrets are kept apart from the preferences, so they
// never reach the preference snapshot of a backup; callers never log them.
class SecureStorage
{
public:
    static constexpr const char *kAccountSigningKey = "account_signing_key";

    explicit SecureStorage(BinaryMessenger *messenger);

    // Nothing when the secret is absent. Throws PlatformException when the plug-in fails.
    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<> remove(QString key);

private:
    MethodChannel m_channel;
};

extern const Provider<SecureStorage> secureStorageProvider;
