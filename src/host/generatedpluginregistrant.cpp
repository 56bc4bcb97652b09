#include "host/generatedpluginregistrant.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"
#include "host/plugins/deferredplugin.h"
#include "host/plugins/device_info/deviceinfoplugin.h"
#include "host/plugins/file_picker/filepickerplugin.h"
#include "host/plugins/file_selector/fileselectorplugin.h"
#include "host/plugins/firebase_analytics/firebaseanalyticsplugin.h"
#include "host/plugins/firebase_auth/firebaseauthplugin.h"
#include "host/plugins/firebase_core/firebasecoreplugin.h"
#include "host/plugins/firebase_firestore/firebasefirestoreplugin.h"
#include "host/plugins/firebase_storage/firebasestorageplugin.h"
#include "host/plugins/package_info/packageinfoplugin.h"
#include "host/plugins/path_provider/pathproviderplugin.h"
#include "host/plugins/preferences/preferencesplugin.h"
#include "host/plugins/printing/printingplugin.h"
#include "host/plugins/screen_retriever/screenretrieverplugin.h"
#include "host/plugins/secure_storage/securestorageplugin.h"
#include "host/plugins/share/shareplugin.h"
#include "host/plugins/timezone/timezoneplugin.h"
#include "host/plugins/url_launcher/urllauncherplugin.h"
#include "host/plugins/window_manager/windowmanagerplugin.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Registration = void (*)(PluginRegistrar &);

// Bluetooth LE and Google sign-in live in modules opened on their first call, so that start-up does
// not load Qt Bluetooth and Qt Network. The printer status asks which devices are connected while
// the first frame is being built; nothing can be connected before the plug-in's first call, so that
// answer needs no module.
void registerBleCentral(PluginRegistrar &registrar)
{
    registrar.addPlugin(new DeferredPlugin(Channels::bleCentral, registrar.messenger(), registrar.view(),
                                           QStringLiteral(ZEMBIRA_BLUETOOTH_MODULE),
                                           {{u"connectedDevices"_s, QVariantList()}}));
}

void registerGoogleSignIn(PluginRegistrar &registrar)
{
    registrar.addPlugin(new DeferredPlugin(Channels::googleSignIn, registrar.messenger(), registrar.view(),
                                           QStringLiteral(ZEMBIRA_GOOGLE_SIGN_IN_MODULE)));
}

struct Entry
{
    QString key;
    Registration registration; // null: the registrar is only asked for
};

const QList<Entry> &entries()
{
    static const QList<Entry> list{
        {u"FirebaseFirestorePlugin"_s, &FirebaseFirestorePlugin::registerWithRegistrar},
        {u"DeviceInfoPlugin"_s, &DeviceInfoPlugin::registerWithRegistrar},
        {u"FilePickerPlugin"_s, &FilePickerPlugin::registerWithRegistrar},
        {u"FileSelectorPlugin"_s, &FileSelectorPlugin::registerWithRegistrar},
        {u"FirebaseAnalyticsPlugin"_s, &FirebaseAnalyticsPlugin::registerWithRegistrar},
        {u"FirebaseAuthPlugin"_s, &FirebaseAuthPlugin::registerWithRegistrar},
        {u"FirebaseCorePlugin"_s, &FirebaseCorePlugin::registerWithRegistrar},
        {u"FirebaseStoragePlugin"_s, &FirebaseStoragePlugin::registerWithRegistrar},
        {u"BleCentralPlugin"_s, &registerBleCentral},
        {u"SecureStoragePlugin"_s, &SecureStoragePlugin::registerWithRegistrar},
        {u"TimezonePlugin"_s, &TimezonePlugin::registerWithRegistrar},
        {u"GoogleSignInPlugin"_s, &registerGoogleSignIn},
        {u"PackageInfoPlugin"_s, &PackageInfoPlugin::registerWithRegistrar},
        {u"PathProviderPlugin"_s, &PathProviderPlugin::registerWithRegistrar},
        {u"PrintingPlugin"_s, &PrintingPlugin::registerWithRegistrar},
        {u"ScreenRetrieverPlugin"_s, &ScreenRetrieverPlugin::registerWithRegistrar},
        {u"SharePlugin"_s, &SharePlugin::registerWithRegistrar},
        {u"PreferencesPlugin"_s, &PreferencesPlugin::registerWithRegistrar},
        // The SQLite library is opened by the application library itself; this plug-in only
        // carries it, so its registrar is asked for and let go.
        {u"SqliteLibrariesPlugin"_s, nullptr},
        {u"UrlLauncherPlugin"_s, &UrlLauncherPlugin::registerWithRegistrar},
        {u"WindowManagerPlugin"_s, &WindowManagerPlugin::registerWithRegistrar},
    };
    return list;
}

} // namespace

void RegisterGeneratedPlugins(PluginRegistry *registry)
{
    for (const Entry &e : entries()) {
        PluginRegistrar registrar = registry->registrarForPlugin(e.key);
        if (e.registration)
            e.registration(registrar);
    }
}

QStringList generatedPluginKeys()
{
    QStringList keys;
    for (const Entry &e : entries())
        keys << e.key;
    return keys;
}
