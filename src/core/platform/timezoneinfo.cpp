/*
 * Asks the time-zone plug-in over its method channel for the local zone name and returns it as a
 * string.
 */
#include "core/platform/timezoneinfo.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

const Provider<TimeZoneInfo> timeZoneInfoProvider(u"timeZoneInfoProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<TimeZoneInfo>(c.messenger());
});

TimeZoneInfo::TimeZoneInfo(BinaryMessenger *messenger) : m_channel(Channels::timezone, messenger)
{
}

QCoro::Task<QString> TimeZoneInfo::localTimezone()
{
    const QVariant reply = co_await m_channel.invokeMethod(u"getLocalTimezone"_s);
    // A null reply, a non-string reply or an empty string all count as a broken reply, never as a
    // zone.
    if (reply.typeId() != QMetaType::QString || reply.toString().isEmpty())
        throw PlatformException(u"invalid_reply"_s, u"getLocalTimezone did not answer a name"_s);
    co_return reply.toString();
}
