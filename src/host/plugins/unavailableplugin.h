#pragma once

#include "host/plugins/hostplugin.h"

// A plug-in whose facility this build does not provide yet: every call is logged and answered
// "not implemented", or with the error "unavailable" for services that cannot exist here.
class UnavailablePlugin : public HostPlugin
{
public:
    enum class Answer { NotImplemented, Unavailable };
    UnavailablePlugin(const QString &channel, BinaryMessenger *messenger, Answer answer);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    Answer m_answer;
};
