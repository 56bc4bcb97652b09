#include "host/plugins/share/shareplugin.h"

#include <QFileInfo>

#include "core/platform/channels.h"
#include "host/pluginregistry.h"
#include "host/plugins/share/sharedialog.h"

using namespace Qt::Literals::StringLiterals;

SharePlugin::SharePlugin(BinaryMessenger *messenger, QWidget *window)
    : HostPlugin(Channels::share, messenger), m_window(window)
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
    if (paths.isEmpty())
        throw ArgumentError("paths: at least one file is needed");
    for (const QString &p : paths) {
        if (!QFileInfo(p).isFile())
            throw ArgumentError("paths: no such file: " + p.toStdString());
    }
    auto *dialog = new ShareDialog(paths, call.args().value(u"text"_s).toString(), m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &ShareDialog::outcomeReady, dialog, [result](const QString &outcome) {
        if (!result->answered())
            result->success(outcome);
    });
    dialog->open();
}
