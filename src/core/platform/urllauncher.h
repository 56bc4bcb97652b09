#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// Opens addresses in the user's default handler (browser, mail program) through the URL-opening
// plug-in (methods launch/canLaunch {url: string} → bool). The plug-in opens only web, mail and
// telephone addresses and existing local folders given as file URLs; anything else answers false.
class UrlLauncher
{
public:
    explicit UrlLauncher(BinaryMessenger *messenger);
    // True when the address was handed on. Throws PlatformException when the plug-in fails.
    QCoro::Task<bool> launch(QUrl url);
    QCoro::Task<bool> canLaunch(QUrl url);

private:
    QCoro::Task<bool> ask(QString method, QUrl url);
    MethodChannel m_channel;
};

extern const Provider<UrlLauncher> urlLauncherProvider;
