// Entry of the Google sign-in module, opened by the host on the plug-in's first call.

#include "host/plugins/google_sign_in/googlesigninplugin.h"
#include "host/plugins/deferredplugin.h"

namespace {
HostPlugin *create(BinaryMessenger *messenger, QWidget *)
{
    return new GoogleSignInPlugin(messenger);
}

const PluginModuleEntries entries{create};
} // namespace

const PluginModuleEntries *zembiraPluginModule()
{
    return &entries;
}
