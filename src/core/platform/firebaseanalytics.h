#pragma once

#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// Analytics events and screen views through the host's Firebase Analytics plug-in. Parameter values
// are strings, integers (qint64) or doubles; the plug-in rejects other values and malformed names
// with PlatformException "invalid-argument", and answers "no-app" without a Firebase app.
//
// Methods: setAnalyticsCollectionEnabled {enabled}, setDefaultEventParameters {parameters},
// setUserProperty {name, value}, logEvent {name, parameters}, logScreenView {screenName, screenClass},
// logAppOpen.
class FirebaseAnalytics
{
public:
    explicit FirebaseAnalytics(BinaryMessenger *messenger);

    QCoro::Task<> setAnalyticsCollectionEnabled(bool enabled);
    QCoro::Task<> setDefaultEventParameters(QVariantMap parameters);
    QCoro::Task<> setUserProperty(QString name, QString value);
    QCoro::Task<> logEvent(QString name, QVariantMap parameters = {});
    QCoro::Task<> logScreenView(QString screenName, QString screenClass);
    QCoro::Task<> logAppOpen();

private:
    MethodChannel m_channel;
};

extern const Provider<FirebaseAnalytics> firebaseAnalyticsProvider;
