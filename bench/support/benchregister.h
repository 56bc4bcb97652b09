/*
 * Builds the application's provider container over an in-process messenger, and answers the
 * preferences channel from a map held in memory, so the billing controller it hands out reads and
 * writes settings without any plug-in behind the channel.
 */
#pragma once

#include <QObject>
#include <QVariantMap>

#include <memory>

#include "core/platform/binarymessenger.h"
#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"
#include "features/billing/domain/billingcontroller.h"

// The app-wide container over an in-process messenger whose preferences plug-in keeps its store
// in memory, as the host's does between writes.
struct BenchRegister
{
    BenchRegister()
    {
        // getAll returns the whole map. A method that starts with "set", whatever type follows,
        // stores args "value" under args "key". remove drops the key. Any other method reports not
        // implemented.
        prefsChannel.setMethodCallHandler([this](const MethodCall &call, std::shared_ptr<MethodResult> result) {
            const QVariantMap args = call.args();
            const QString key = args.value(QStringLiteral("key")).toString();
            if (call.method == u"getAll") {
                result->success(store);
            } else if (call.method == u"remove") {
                store.remove(key);
                result->success(true);
            } else if (call.method.startsWith(u"set")) {
                store.insert(key, args.value(QStringLiteral("value")));
                result->success(true);
            } else {
                result->notImplemented();
            }
        });
    }

    std::shared_ptr<BillingController> controller() { return container.watch(billingControllerProvider, &watcher); }

    // Declared first, so it is built before the channel and container that take its address, and
    // destroyed after them.
    BinaryMessenger messenger;
    MethodChannel prefsChannel{Channels::preferences, &messenger};
    QVariantMap store;
    ProviderContainer container{&messenger};
    QObject watcher;
};
