#pragma once

#include <QList>
#include <QVariantMap>

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Firebase Analytics kept on this machine: events and screen views are checked the way the real
// service checks them, recorded, and written to the log at debug level. Nothing is sent anywhere.
// Every method answers "no-app" while no default Firebase app is configured, and
// "invalid-argument" for a malformed name or a parameter that is not a string, integer or double.
class FirebaseAnalyticsPlugin : public HostPlugin
{
public:
    struct Event
    {
        QString name;
        QVariantMap parameters;
    };

    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit FirebaseAnalyticsPlugin(BinaryMessenger *messenger);

    // Letters, digits and underscores, starting with a letter, at most maxLength characters.
    static bool isValidName(const QString &name, int maxLength = 40);

    // The most recent events, oldest first: at most recentEventLimit, so a long shift does not
    // grow the process without bound.
    static constexpr qsizetype recentEventLimit = 500;
    const QList<Event> &events() const { return m_events; }
    const QVariantMap &defaultParameters() const { return m_defaults; }

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    void record(const QString &name, const QVariantMap &parameters);

    bool m_collectionEnabled = true;
    QVariantMap m_defaults;
    QList<Event> m_events;
};
