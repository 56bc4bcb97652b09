/*
 * Answers getAll with one map of the application's name, package identifier, version and build
 * number. The first two come from the class's constants and the last two from macros fixed at
 * build time; every other method is answered as not implemented.
 */
#include "host/plugins/package_info/packageinfoplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

using namespace Qt::Literals::StringLiterals;

void PackageInfoPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new PackageInfoPlugin(registrar.messenger()));
}

PackageInfoPlugin::PackageInfoPlugin(BinaryMessenger *messenger) : HostPlugin(Channels::packageInfo, messenger)
{
}

void PackageInfoPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (call.method != u"getAll") {
        result->notImplemented();
        return;
    }
    QVariantMap m;
    m.insert(u"appName"_s, QString::fromLatin1(kAppName));
    m.insert(u"packageName"_s, QString::fromLatin1(kPackageName));
    m.insert(u"version"_s, QStringLiteral(ZEMBIRA_VERSION));
    m.insert(u"buildNumber"_s, QStringLiteral(ZEMBIRA_BUILD_NUMBER));
    result->success(m);
}
