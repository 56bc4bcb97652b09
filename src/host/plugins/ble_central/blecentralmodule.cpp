// Entry of the Bluetooth LE module, opened by the host on the plug-in's first call.

#include "host/plugins/ble_central/blecentralplugin.h"
#include "host/plugins/deferredplugin.h"

namespace {
HostPlugin *create(BinaryMessenger *messenger, QWidget *)
{
    return new BleCentralPlugin(messenger);
}

const PluginModuleEntries entries{create};
} // namespace

const PluginModuleEntries *zembiraPluginModule()
{
    return &entries;
}
