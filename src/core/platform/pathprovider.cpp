/*
 * Asks the paths plug-in for directories: each public getter names one channel method, and ask()
 * calls it and checks the answer.
 */
#include "core/platform/pathprovider.h"

#include "core/platform/channels.h"

const Provider<PathProvider> pathProviderProvider(QStringLiteral("pathProviderProvider"), [](ProviderContainer &c) {
    return std::make_shared<PathProvider>(c.messenger());
});

PathProvider::PathProvider(BinaryMessenger *messenger) : m_channel(Channels::pathProvider, messenger) {}

QCoro::Task<QString> PathProvider::ask(QString method) const
{
    const QVariant v = co_await m_channel.invokeMethod(method);
    const QString path = v.toString();
    // A null or non-text answer converts to an empty string, so it also ends as unavailable;
    // errors from invokeMethod pass through.
    if (path.isEmpty())
        throw PlatformException(QStringLiteral("unavailable"), QStringLiteral("No directory for ") + method);
    co_return path;
}

QCoro::Task<QString> PathProvider::applicationDocumentsDirectory() const
{
    return ask(QStringLiteral("getApplicationDocumentsDirectory"));
}
QCoro::Task<QString> PathProvider::temporaryDirectory() const { return ask(QStringLiteral("getTemporaryDirectory")); }
QCoro::Task<QString> PathProvider::downloadsDirectory() const { return ask(QStringLiteral("getDownloadsDirectory")); }
