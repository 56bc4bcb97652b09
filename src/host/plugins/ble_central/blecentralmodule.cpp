// Entry of the Bluetooth LE module, opened by the host on the plug-in's first call.

#include "host/plugins/ble_central/blecentralplugin.h"

extern "C" Q_DECL_EXPORT HostPlugin *zembiraCreatePlugin(BinaryMessenger *messenger, QWidget *)
{
    return new BleCentralPlugin(messenger);
}
