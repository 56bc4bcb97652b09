/*
 * Answers getLocalTimezone with the system time zone's identifier as Qt reports it; other methods
 * answer not implemented.
 */
#include "host/plugins/timezone/timezoneplugin.h"

#include <QTimeZone>

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

using namespace Qt::Literals::StringLiterals;

void TimezonePlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new TimezonePlugin(registrar.messenger()));
}

TimezonePlugin::TimezonePlugin(BinaryMessenger *messenger) : HostPlugin(Channels::timezone, messenger)
{
}

void TimezonePlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (call.method != u"getLocalTimezone") {
        result->notImplemented();
        return;
    }
    const QByteArray id = QTimeZone::systemTimeZoneId();
    // An empty identifier means Qt could not find the zone, and it is answered as the error
    // "unavailable", not as an empty name.
    if (id.isEmpty())
        result->error(u"unavailable"_s, u"The local time zone is unknown."_s);
    else
        result->success(QString::fromUtf8(id));
}
