#include "host/plugins/path_provider/pathproviderplugin.h"

#include "core/platform/channels.h"
#include "host/hostpaths.h"
#include "host/pluginregistry.h"

using namespace Qt::Literals::StringLiterals;

void PathProviderPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new PathProviderPlugin(registrar.messenger()));
}

PathProviderPlugin::PathProviderPlugin(BinaryMessenger *messenger) : HostPlugin(Channels::pathProvider, messenger)
{
}

void PathProviderPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    QString path;
    if (call.method == u"getApplicationDocumentsDirectory")
        path = HostPaths::documentsDirectory();
    else if (call.method == u"getTemporaryDirectory")
        path = HostPaths::temporaryDirectory();
    else if (call.method == u"getDownloadsDirectory")
        path = HostPaths::downloadsDirectory();
    else {
        result->notImplemented();
        return;
    }
    if (path.isEmpty())
        result->error(u"unavailable"_s, u"The folder cannot be created: "_s + call.method);
    else
        result->success(path);
}
