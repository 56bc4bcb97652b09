#include "host/plugins/file_picker/filepickerplugin.h"

#include <QFileDialog>

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

using namespace Qt::Literals::StringLiterals;

FilePickerPlugin::FilePickerPlugin(BinaryMessenger *messenger, QWidget *view)
    : HostPlugin(Channels::filePicker, messenger), m_view(view)
{
}

void FilePickerPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new FilePickerPlugin(registrar.messenger(), registrar.view()));
}

void FilePickerPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (call.method != u"pickFile") {
        result->notImplemented();
        return;
    }
    const QString title = PluginArgs::string(call, u"title"_s);
    QStringList filters;
    const QVariant raw = call.args().value(u"nameFilters"_s);
    if (!raw.isNull() && raw.typeId() != QMetaType::QVariantList && raw.typeId() != QMetaType::QStringList)
        throw ArgumentError("argument nameFilters must be a list of strings");
    for (const QVariant &f : raw.toList()) {
        if (f.typeId() != QMetaType::QString)
            throw ArgumentError("argument nameFilters must be a list of strings");
        filters.append(f.toString());
    }

    auto *dialog = new QFileDialog(m_view, title);
    dialog->setObjectName(u"filePickerDialog"_s);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, this, [dialog, result](int code) {
        const QStringList chosen = dialog->selectedFiles();
        if (code == QDialog::Accepted && !chosen.isEmpty())
            result->success(chosen.first());
        else
            result->success(QVariant());
    });
    dialog->open();
}
