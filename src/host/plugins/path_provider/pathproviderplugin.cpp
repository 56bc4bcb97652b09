/*
 * Maps each of three method names to one HostPaths folder and answers with its path; any other
 * method is answered as not implemented.
 */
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
    // `folder` and `location` are only used to word the error below.
    QString path;
    QString folder;
    QString location;
    if (call.method == u"getApplicationDocumentsDirectory") {
        path = HostPaths::documentsDirectory();
        folder = u"documents"_s;
        location = HostPaths::documentsLocation();
    } else if (call.method == u"getTemporaryDirectory") {
        path = HostPaths::temporaryDirectory();
        folder = u"temporary"_s;
        location = HostPaths::temporaryLocation();
    } else if (call.method == u"getDownloadsDirectory") {
        path = HostPaths::downloadsDirectory();
        folder = u"downloads"_s;
        location = HostPaths::downloadsLocation();
    } else {
        result->notImplemented();
        return;
    }
    // An empty path from HostPaths is taken as a folder that could not be made.
    // getTemporaryDirectory then answers "unavailable" with "The temporary folder cannot be
    // created: " followed by the location HostPaths reports.
    if (path.isEmpty())
        result->error(u"unavailable"_s, u"The "_s + folder + u" folder cannot be created: "_s + location);
    else
        result->success(path);
}
