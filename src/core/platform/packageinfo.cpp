/*
 * Reads the package facts through the package-information channel: fromPlatform calls getAll once,
 * and fromMap turns the answer into PackageInfoData.
 */
#include "core/platform/packageinfo.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

namespace {
PackageInfoData fromMap(const QVariant &reply)
{
    // Any other answer, a null one included, is a failure; keys missing from the map just give
    // empty strings.
    if (reply.typeId() != QMetaType::QVariantMap)
        throw PlatformException(u"invalid_reply"_s, u"getAll did not answer a map"_s);
    const QVariantMap m = reply.toMap();
    return PackageInfoData{m.value(u"appName"_s).toString(), m.value(u"packageName"_s).toString(),
                           m.value(u"version"_s).toString(), m.value(u"buildNumber"_s).toString()};
}
} // namespace

const Provider<PackageInfo> packageInfoProvider(u"packageInfoProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<PackageInfo>(c.messenger());
});

PackageInfo::PackageInfo(BinaryMessenger *messenger) : m_channel(Channels::packageInfo, messenger)
{
}

// Channel errors pass through unchanged.
QCoro::Task<PackageInfoData> PackageInfo::fromPlatform()
{
    co_return fromMap(co_await m_channel.invokeMethod(u"getAll"_s));
}
