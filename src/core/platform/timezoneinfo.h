#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// The local time-zone name (an IANA identifier such as "Asia/Kolkata") from the time-zone plug-in
// (method getLocalTimezone → string). Throws PlatformException.
class TimeZoneInfo
{
public:
    explicit TimeZoneInfo(BinaryMessenger *messenger);
    QCoro::Task<QString> localTimezone();

private:
    MethodChannel m_channel;
};

extern const Provider<TimeZoneInfo> timeZoneInfoProvider;
