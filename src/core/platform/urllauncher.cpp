/*
 * Sends launch and canLaunch requests for one address to the URL-opening plug-in. Both go through
 * one shared ask, which wraps the address in a {url} map and reads the reply as a truth value.
 */
#include "core/platform/urllauncher.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QVariantMap urlArgument(const QUrl &url)
{
    QVariantMap m;
    // FullyEncoded percent-encodes the address, so the plug-in receives it in ASCII form.
    m.insert(u"url"_s, url.toString(QUrl::FullyEncoded));
    return m;
}
} // namespace

const Provider<UrlLauncher> urlLauncherProvider(u"urlLauncherProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<UrlLauncher>(c.messenger());
});

UrlLauncher::UrlLauncher(BinaryMessenger *messenger) : m_channel(Channels::urlLauncher, messenger)
{
}

QCoro::Task<bool> UrlLauncher::ask(QString method, QUrl url)
{
    const QVariant reply = co_await m_channel.invokeMethod(method, urlArgument(url));
    // A null or non-boolean reply reads as false here, unlike the strict check in the window
    // control.
    co_return reply.toBool();
}

QCoro::Task<bool> UrlLauncher::launch(QUrl url)
{
    return ask(u"launch"_s, std::move(url));
}
QCoro::Task<bool> UrlLauncher::canLaunch(QUrl url)
{
    return ask(u"canLaunch"_s, std::move(url));
}
