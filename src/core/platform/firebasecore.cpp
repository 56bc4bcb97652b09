/*
 * Implements FirebaseCore. initializeApp turns any answer that is not a map into a
 * "not-configured" PlatformException. hasApps and appId convert the host's reply directly, so an
 * unexpected reply becomes false or an empty string.
 */
#include "core/platform/firebasecore.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

const Provider<FirebaseCore> firebaseCoreProvider(u"firebaseCoreProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<FirebaseCore>(c.messenger());
});

FirebaseCore::FirebaseCore(BinaryMessenger *messenger) : m_channel(Channels::firebaseCore, messenger)
{
}

QCoro::Task<> FirebaseCore::initializeApp()
{
    const QVariant app = co_await m_channel.invokeMethod(u"initializeApp"_s);
    if (app.typeId() != QMetaType::QVariantMap)
        throw PlatformException(u"not-configured"_s, u"Firebase answered no app"_s);
}

QCoro::Task<bool> FirebaseCore::hasApps()
{
    const QVariant reply = co_await m_channel.invokeMethod(u"hasApps"_s);
    co_return reply.toBool();
}

QCoro::Task<QString> FirebaseCore::appId()
{
    const QVariant reply = co_await m_channel.invokeMethod(u"appId"_s);
    co_return reply.toString();
}
