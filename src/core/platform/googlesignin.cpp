/*
 * Implements GoogleSignIn over the sign-in channel. Every call first awaits ensureInitialized,
 * which sends the stored configuration with "init" once, and then makes its own call. The sign-in
 * and sign-out calls update m_current, the account of this process that currentUser returns.
 * configure clears the initialized flag, so the next call sends init again with the new
 * configuration.
 */
#include "core/platform/googlesignin.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

const Provider<GoogleSignIn> googleSignInProvider(u"googleSignInProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<GoogleSignIn>(c.messenger());
});

namespace {
std::optional<GoogleAccount> accountFrom(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap m = reply.toMap();
    return GoogleAccount{m.value(u"id"_s).toString(), m.value(u"email"_s).toString(),
                         m.value(u"displayName"_s).toString(), m.value(u"photoUrl"_s).toString()};
}
} // namespace

GoogleSignIn::GoogleSignIn(BinaryMessenger *messenger) : m_channel(Channels::googleSignIn, messenger)
{
}

void GoogleSignIn::configure(GoogleSignInConfig config)
{
    m_config = std::move(config);
    m_initialized = false;
}

QCoro::Task<> GoogleSignIn::ensureInitialized()
{
    // Without a configuration, init is skipped and the calls go to the host as they are.
    // m_initialized stays false, so a later configure still takes effect.
    if (m_initialized || !m_config)
        co_return;
    QVariantMap args{{u"clientId"_s, m_config->clientId},
                     {u"scopes"_s, m_config->scopes},
                     {u"authorizationEndpoint"_s, m_config->authorizationEndpoint.toString()},
                     {u"tokenEndpoint"_s, m_config->tokenEndpoint.toString()}};
    co_await m_channel.invokeMethod(u"init"_s, std::move(args));
    // The flag is set only after init returns, so if init throws, the next call tries init again.
    m_initialized = true;
}

QCoro::Task<std::optional<GoogleAccount>> GoogleSignIn::signIn()
{
    co_await ensureInitialized();
    const QVariant reply = co_await m_channel.invokeMethod(u"signIn"_s);
    // A reply that is not a map, read as a cancel, clears the current account.
    m_current = accountFrom(reply);
    // A copy: the task would move the account out of currentUser().
    co_return std::optional<GoogleAccount>(m_current);
}

QCoro::Task<std::optional<GoogleAccount>> GoogleSignIn::signInSilently()
{
    co_await ensureInitialized();
    try {
        const QVariant reply = co_await m_channel.invokeMethod(u"signInSilently"_s);
        m_current = accountFrom(reply);
    } catch (const PlatformException &e) {
        // Only "sign_in_required" is absorbed: it clears the account and yields none. Every other
        // error is rethrown and leaves m_current as it was.
        if (e.code() != u"sign_in_required")
            throw;
        m_current.reset();
    }
    co_return std::optional<GoogleAccount>(m_current);
}

QCoro::Task<QMap<QByteArray, QByteArray>> GoogleSignIn::authHeaders()
{
    co_await ensureInitialized();
    const QVariant reply = co_await m_channel.invokeMethod(u"getTokens"_s);
    // A reply without accessToken still produces a header, "Bearer " followed by an empty token.
    const QString token = reply.toMap().value(u"accessToken"_s).toString();
    co_return QMap<QByteArray, QByteArray>{{"Authorization", "Bearer " + token.toUtf8()}};
}

QCoro::Task<> GoogleSignIn::signOut()
{
    co_await ensureInitialized();
    co_await m_channel.invokeMethod(u"signOut"_s);
    // The account is cleared only after the host call returns, so a failed signOut keeps it.
    m_current.reset();
}
