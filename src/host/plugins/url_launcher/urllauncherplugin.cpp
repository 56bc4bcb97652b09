/*
 * Opens addresses with the desktop's default handler once they pass a check of scheme and form.
 * canLaunch answers the check alone; launch goes through open(), which checks again before handing
 * the address on. The url argument is parsed in strict mode, so malformed text is invalid and
 * refused.
 */
#include "host/plugins/url_launcher/urllauncherplugin.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "core/logging/applog.h"
#include "core/platform/channels.h"
#include "host/pluginregistry.h"

using namespace Qt::Literals::StringLiterals;

void UrlLauncherPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new UrlLauncherPlugin(registrar.messenger()));
}

UrlLauncherPlugin::UrlLauncherPlugin(BinaryMessenger *messenger) : HostPlugin(Channels::urlLauncher, messenger)
{
}

bool UrlLauncherPlugin::isExistingFolder(const QUrl &url)
{
    // A local folder only: a file could be a program or a document that runs macros, and a bundle
    // is a program that looks like a folder.
    if (!url.isLocalFile() || !url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    // A relative path would resolve against the working directory, so only an absolute one is
    // accepted.
    const QFileInfo info(url.toLocalFile());
    return info.isAbsolute() && info.isDir() && !info.isBundle();
}

bool UrlLauncherPlugin::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    // For mailto and tel the target is the path, so "mailto:" alone is refused.
    if (scheme == u"mailto" || scheme == u"tel")
        return !url.path().isEmpty();
    if (scheme == u"file")
        return isExistingFolder(url);
    return false;
}

bool UrlLauncherPlugin::open(const QUrl &url)
{
    if (!isAllowed(url)) {
        AppLog::w(LogTag::plugins, u"UrlLauncherPlugin: refused an address of scheme "_s + url.scheme());
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void UrlLauncherPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (call.method != u"launch" && call.method != u"canLaunch") {
        result->notImplemented();
        return;
    }
    const QUrl url(PluginArgs::string(call, u"url"_s), QUrl::StrictMode);
    if (call.method == u"canLaunch") {
        result->success(isAllowed(url));
        return;
    }
    result->success(open(url));
}
