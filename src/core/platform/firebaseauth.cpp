/*
 * Implements FirebaseAuth over the auth channel. currentUser maps the host's reply to an AuthUser
 * through userFrom. getIdToken sends the forceRefresh flag and returns the reply as text. Errors
 * raised by the channel are not caught here.
 */
#include "core/platform/firebaseauth.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

namespace {
std::optional<AuthUser> userFrom(const QVariant &reply)
{
    // Any reply that is not a map, null included, means no signed-in user. Keys missing from the
    // map become empty strings, so a user may come back with an empty email or photoUrl.
    if (reply.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap m = reply.toMap();
    return AuthUser{m.value(u"uid"_s).toString(), m.value(u"email"_s).toString(), m.value(u"displayName"_s).toString(),
                    m.value(u"photoUrl"_s).toString()};
}

QVariantMap refreshArgument(bool forceRefresh)
{
    QVariantMap m;
    m.insert(u"forceRefresh"_s, forceRefresh);
    return m;
}
} // namespace

const Provider<FirebaseAuth> firebaseAuthProvider(u"firebaseAuthProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<FirebaseAuth>(c.messenger());
});

FirebaseAuth::FirebaseAuth(BinaryMessenger *messenger) : m_channel(Channels::firebaseAuth, messenger)
{
}

QCoro::Task<std::optional<AuthUser>> FirebaseAuth::currentUser()
{
    co_return userFrom(co_await m_channel.invokeMethod(u"currentUser"_s));
}

QCoro::Task<QString> FirebaseAuth::getIdToken(bool forceRefresh)
{
    const QVariant reply = co_await m_channel.invokeMethod(u"getIdToken"_s, refreshArgument(forceRefresh));
    // A reply that is not a string yields an empty token, not an error.
    co_return reply.toString();
}
