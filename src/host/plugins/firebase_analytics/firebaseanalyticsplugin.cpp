/*
 * Keeps Firebase Analytics on the machine. handle first requires a default Firebase app, then
 * validates names with isValidName and parameter maps with checkedParameters, and hands events to
 * record. record puts the event's parameters over the stored defaults and appends the merged event
 * to a list capped at recentEventLimit. It also logs each event as compact JSON.
 * setAnalyticsCollectionEnabled and setDefaultEventParameters change the state that record reads,
 * so they affect only events recorded after them.
 */
#include "host/plugins/firebase_analytics/firebaseanalyticsplugin.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/logging/applog.h"
#include "core/platform/channels.h"
#include "host/firebase/firebaseapp.h"
#include "host/pluginregistry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// User property names are shorter in the real service than event and parameter names.
constexpr int kUserPropertyNameLength = 24;

// A missing or null argument gives an empty map. Otherwise the value must be a map whose keys pass
// isValidName with its default length and whose values are strings, 64-bit integers or doubles. A
// bool or nested-map value throws ArgumentError.
QVariantMap checkedParameters(const MethodCall &call, const QString &key)
{
    const QVariant raw = call.args().value(key);
    if (!raw.isValid() || raw.isNull())
        return {};
    if (raw.typeId() != QMetaType::QVariantMap)
        throw ArgumentError("parameters must be a map");
    const QVariantMap parameters = raw.toMap();
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (!FirebaseAnalyticsPlugin::isValidName(it.key()))
            throw ArgumentError("invalid parameter name " + it.key().toStdString());
        const int type = it.value().typeId();
        if (type != QMetaType::QString && type != QMetaType::LongLong && type != QMetaType::Double)
            throw ArgumentError("parameter " + it.key().toStdString() + " must be a string, integer or double");
    }
    return parameters;
}

QString eventName(const MethodCall &call)
{
    const QString name = PluginArgs::string(call, u"name"_s);
    if (!FirebaseAnalyticsPlugin::isValidName(name))
        throw ArgumentError("invalid event name " + name.toStdString());
    return name;
}

} // namespace

void FirebaseAnalyticsPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new FirebaseAnalyticsPlugin(registrar.messenger()));
}

FirebaseAnalyticsPlugin::FirebaseAnalyticsPlugin(BinaryMessenger *messenger)
    : HostPlugin(Channels::firebaseAnalytics, messenger)
{
}

bool FirebaseAnalyticsPlugin::isValidName(const QString &name, int maxLength)
{
    // Empty names, and names longer than maxLength, fail first: with the default 40, a
    // 41-character name is rejected.
    if (name.isEmpty() || name.size() > maxLength)
        return false;
    // Only ASCII letters count, so an accented letter fails even though QChar::isLetter would
    // accept it.
    auto asciiLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (!asciiLetter(name.front()))
        return false;
    for (QChar c : name)
        if (!asciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'_')
            return false;
    return true;
}

void FirebaseAnalyticsPlugin::record(const QString &name, const QVariantMap &parameters)
{
    // With collection off, the event is neither stored in the list nor logged as an event, only
    // noted.
    if (!m_collectionEnabled) {
        AppLog::d(LogTag::analytics, u"collection off, not recorded: "_s + name);
        return;
    }
    // Defaults are copied first and the event's parameters inserted over them, so the event wins
    // on a shared key: defaults {a:1} with event {a:2, b:3} give {a:2, b:3}.
    QVariantMap all = m_defaults;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        all.insert(it.key(), it.value());
    // Dropping the oldest before appending keeps the list at most recentEventLimit long: the 501st
    // event removes the first.
    if (m_events.size() >= recentEventLimit)
        m_events.removeFirst();
    m_events.append({name, all});
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(all)).toJson(QJsonDocument::Compact);
    AppLog::d(LogTag::analytics, u"event "_s + name + u' ' + QString::fromUtf8(json));
}

void FirebaseAnalyticsPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    // Checked before every method, so even the collection and default settings fail with no-app
    // until an app is configured.
    if (!FirebaseApp::defaultApp()) {
        result->error(u"no-app"_s, u"No Firebase app is configured."_s);
        return;
    }
    const QString &m = call.method;
    if (m == u"logEvent") {
        const QString name = eventName(call);
        record(name, checkedParameters(call, u"parameters"_s));
    } else if (m == u"logScreenView") {
        QVariantMap p;
        p.insert(u"screen_name"_s, PluginArgs::string(call, u"screenName"_s));
        p.insert(u"screen_class"_s, PluginArgs::string(call, u"screenClass"_s));
        record(u"screen_view"_s, p);
    } else if (m == u"logAppOpen") {
        record(u"app_open"_s, {});
    } else if (m == u"setAnalyticsCollectionEnabled") {
        // Affects only events recorded afterwards; events already in the list stay.
        m_collectionEnabled = PluginArgs::boolean(call, u"enabled"_s);
    } else if (m == u"setDefaultEventParameters") {
        // Replaces the defaults rather than merging with them; a missing or null parameters
        // argument clears them.
        m_defaults = checkedParameters(call, u"parameters"_s);
    } else if (m == u"setUserProperty") {
        const QString name = PluginArgs::string(call, u"name"_s);
        if (!isValidName(name, kUserPropertyNameLength))
            throw ArgumentError("invalid user property name " + name.toStdString());
        // The value is checked and logged, but this plug-in keeps no user properties.
        const QVariant value = call.args().value(u"value"_s);
        // None clears the property; anything else must be text.
        if (!value.isNull() && value.isValid() && value.typeId() != QMetaType::QString)
            throw ArgumentError("a user property value must be a string");
        AppLog::d(LogTag::analytics, u"user property "_s + name + u" = "_s + value.toString());
    } else {
        result->notImplemented();
        return;
    }
    // Every recognised method that did not throw ends here with an empty success; a thrown
    // ArgumentError leaves before this line.
    result->success();
}
