/*
 * Handles shareFiles: it checks every path, opens the share dialog over the main window and
 * answers with the dialog's outcome once it closes. The plug-in keeps an events channel of its
 * own. A copy that fails after its dialog has closed is reported there as "copyFailed" by a
 * coroutine that holds its own copy of that channel.
 */
#include "host/plugins/share/shareplugin.h"

#include <QFileInfo>

#include "core/logging/applog.h"
#include "core/platform/channels.h"
#include "core/platform/sharesheet.h"
#include "host/pluginregistry.h"
#include "host/plugins/share/sharedialog.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The channel comes by value: the copy may outlive the plug-in that started it.
QCoro::Task<> tellCopyFailed(MethodChannel events, QString target)
{
    const QVariant args = QVariantMap{{u"target"_s, target}};
    const QString method = u"copyFailed"_s;
    try {
        // Awaited only so that a failed delivery can be logged; what the application answers is
        // not used.
        co_await events.invokeMethod(method, args);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::plugins, u"Share: the application was not told of the failed copy to "_s + target,
                  AppLog::describe(e));
    }
}
} // namespace

SharePlugin::SharePlugin(BinaryMessenger *messenger, QWidget *window)
    : HostPlugin(Channels::share, messenger), m_window(window), m_events(kShareEventsChannel, messenger)
{
}

void SharePlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new SharePlugin(registrar.messenger(), registrar.view()));
}

void SharePlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (call.method != u"shareFiles") {
        result->notImplemented();
        return;
    }
    const QStringList paths = call.args().value(u"paths"_s).toStringList();
    // Every path is checked before the dialog is made, so one missing path leaves nothing shown; a
    // folder fails isFile too.
    if (paths.isEmpty())
        throw ArgumentError("paths: at least one file is needed");
    for (const QString &p : paths) {
        if (!QFileInfo(p).isFile())
            throw ArgumentError("paths: no such file: " + p.toStdString());
    }
    auto *dialog = new ShareDialog(paths, call.args().value(u"text"_s).toString(), m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The channel is captured by value, so the callback, which the dialog may run after closing,
    // does not reach back into the plug-in.
    dialog->onCopyFailedAfterClose = [events = m_events](const QString &target) { tellCopyFailed(events, target); };
    // Only the first outcome answers the call; any later one is dropped.
    QObject::connect(dialog, &ShareDialog::outcomeReady, dialog, [result](const QString &outcome) {
        if (!result->answered())
            result->success(outcome);
    });
    dialog->open();
}
