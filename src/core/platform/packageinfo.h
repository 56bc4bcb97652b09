#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// The platform this build runs on, as texts for the user name it ("Download for Linux").
inline constexpr const char *kZembiraDesktopPlatformLabel = "Linux";

struct PackageInfoData
{
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
};

// The application's name, version and build number as the package-information plug-in reports
// them (method getAll → {appName, packageName, version, buildNumber}). Throws PlatformException.
class PackageInfo
{
public:
    explicit PackageInfo(BinaryMessenger *messenger);
    QCoro::Task<PackageInfoData> fromPlatform();

private:
    MethodChannel m_channel;
};

extern const Provider<PackageInfo> packageInfoProvider;
