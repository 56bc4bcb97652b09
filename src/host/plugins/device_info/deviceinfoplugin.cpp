/*
 * Registers a plug-in on the device-information channel, built with Answer::NotImplemented, which
 * its UnavailablePlugin base uses to answer calls.
 */
#include "host/plugins/device_info/deviceinfoplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

DeviceInfoPlugin::DeviceInfoPlugin(BinaryMessenger *messenger)
    : UnavailablePlugin(Channels::deviceInfo, messenger, Answer::NotImplemented)
{
}

void DeviceInfoPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new DeviceInfoPlugin(registrar.messenger()));
}
