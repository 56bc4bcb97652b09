/*
 * Stands in on a channel whose facility the build lacks: each call is logged at debug level with
 * its channel and method, then answered as the Answer given at construction says.
 */
#include "host/plugins/unavailableplugin.h"

#include "core/logging/applog.h"

using namespace Qt::Literals::StringLiterals;

UnavailablePlugin::UnavailablePlugin(const QString &channel, BinaryMessenger *messenger, Answer answer)
    : HostPlugin(channel, messenger), m_answer(answer)
{
}

void UnavailablePlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    AppLog::d(LogTag::plugins, channelName() + u" asked for "_s + call.method + u", which this build lacks"_s);
    if (m_answer == Answer::Unavailable)
        result->error(u"unavailable"_s, u"This service is not available in this build."_s);
    else
        result->notImplemented();
}
