#pragma once

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// The local time zone's IANA name (getLocalTimezone), as the system (or TZ) sets it.
class TimezonePlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit TimezonePlugin(BinaryMessenger *messenger);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;
};
