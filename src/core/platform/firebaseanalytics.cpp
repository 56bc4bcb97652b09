/*
 * Implements FirebaseAnalytics as thin calls on the analytics channel. Each method wraps its
 * arguments in a map of one or two entries built by mapOf, awaits the host and discards the reply.
 * Nothing here catches errors, so a rejection from the plug-in reaches the caller as thrown by the
 * channel.
 */
#include "core/platform/firebaseanalytics.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Outside the coroutines: GCC 12 cannot place a braced initializer list in a coroutine frame.
QVariantMap mapOf(const QString &k1, const QVariant &v1, const QString &k2 = {}, const QVariant &v2 = {})
{
    QVariantMap m;
    m.insert(k1, v1);
    // The second pair is added only when k2 is non-empty, so the one-argument form sends a single
    // key.
    if (!k2.isEmpty())
        m.insert(k2, v2);
    return m;
}
} // namespace

const Provider<FirebaseAnalytics> firebaseAnalyticsProvider(u"firebaseAnalyticsProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<FirebaseAnalytics>(c.messenger());
});

FirebaseAnalytics::FirebaseAnalytics(BinaryMessenger *messenger) : m_channel(Channels::firebaseAnalytics, messenger)
{
}

QCoro::Task<> FirebaseAnalytics::setAnalyticsCollectionEnabled(bool enabled)
{
    // The bool is stored as a QVariant boolean under "enabled".
    co_await m_channel.invokeMethod(u"setAnalyticsCollectionEnabled"_s, mapOf(u"enabled"_s, enabled));
}

QCoro::Task<> FirebaseAnalytics::setDefaultEventParameters(QVariantMap parameters)
{
    co_await m_channel.invokeMethod(u"setDefaultEventParameters"_s, mapOf(u"parameters"_s, parameters));
}

QCoro::Task<> FirebaseAnalytics::setUserProperty(QString name, QString value)
{
    co_await m_channel.invokeMethod(u"setUserProperty"_s, mapOf(u"name"_s, name, u"value"_s, value));
}

QCoro::Task<> FirebaseAnalytics::logEvent(QString name, QVariantMap parameters)
{
    // parameters is sent even when empty, as it is with logEvent's default. The map therefore
    // always carries both "name" and "parameters".
    co_await m_channel.invokeMethod(u"logEvent"_s, mapOf(u"name"_s, name, u"parameters"_s, parameters));
}

QCoro::Task<> FirebaseAnalytics::logScreenView(QString screenName, QString screenClass)
{
    co_await m_channel.invokeMethod(u"logScreenView"_s,
                                    mapOf(u"screenName"_s, screenName, u"screenClass"_s, screenClass));
}

QCoro::Task<> FirebaseAnalytics::logAppOpen()
{
    // No argument map is built; invokeMethod is called with the method name only.
    co_await m_channel.invokeMethod(u"logAppOpen"_s);
}
