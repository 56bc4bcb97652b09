// Entry of the Google sign-in module, opened by the host on the plug-in's first call.

#include "host/plugins/google_sign_in/googlesigninplugin.h"

extern "C" Q_DECL_EXPORT HostPlugin *zembiraCreatePlugin(BinaryMessenger *messenger, QWidget *)
{
    return new GoogleSignInPlugin(messenger);
}
