/*
 * Serves the file-picker channel. handle sends pickFile and saveFile to their own methods and
 * answers any other method "not implemented". Each of the two methods checks its arguments, builds
 * a QFileDialog parented to the view, and leaves the reply to answerWhenClosed, which answers once
 * when the dialog finishes. Argument checks throw ArgumentError before any dialog is made, so a
 * malformed call opens nothing. The plug-in is the connection context for the finished handler, so
 * that handler is disconnected if the plug-in is destroyed first.
 */
#include "host/plugins/file_picker/filepickerplugin.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/platform/channels.h"
#include "host/pluginregistry.h"
#include "host/plugins/savedialog.h"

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
    if (call.method == u"pickFile")
        pickFile(call, result);
    else if (call.method == u"saveFile")
        saveFile(call, result);
    else
        result->notImplemented();
}

namespace {
// Reads an optional list of strings. A missing or null argument gives an empty list. A value that
// is not a list throws ArgumentError, and so does a list holding anything but strings: ["*.zip",
// 3] fails on the 3.
QStringList stringList(const MethodCall &call, const QString &key)
{
    QStringList out;
    const QVariant raw = call.args().value(key);
    if (!raw.isNull() && raw.typeId() != QMetaType::QVariantList && raw.typeId() != QMetaType::QStringList)
        throw ArgumentError("argument " + key.toStdString() + " must be a list of strings");
    for (const QVariant &f : raw.toList()) {
        if (f.typeId() != QMetaType::QString)
            throw ArgumentError("argument " + key.toStdString() + " must be a list of strings");
        out.append(f.toString());
    }
    return out;
}

// The dialog's one answer: the chosen path, or null.
void answerWhenClosed(QFileDialog *dialog, QObject *context, const std::shared_ptr<MethodResult> &result)
{
    // WA_DeleteOnClose frees the dialog once it closes, so no other code owns or deletes it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda copies the shared result so it outlives this call, and it runs only while the
    // plug-in, its context, exists.
    QObject::connect(dialog, &QFileDialog::finished, context, [dialog, result](int code) {
        const QStringList chosen = dialog->selectedFiles();
        // Cancelling, or accepting with no selection, answers null rather than an error.
        if (code == QDialog::Accepted && !chosen.isEmpty())
            result->success(chosen.first());
        else
            result->success(QVariant());
    });
    // open() shows the dialog window-modal and returns at once, so handle returns before the user
    // has chosen.
    dialog->open();
}
} // namespace

void FilePickerPlugin::pickFile(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    const QString title = PluginArgs::string(call, u"title"_s);
    const QStringList filters = stringList(call, u"nameFilters"_s);
    auto *dialog = new QFileDialog(m_view, title);
    dialog->setObjectName(u"filePickerDialog"_s);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // An empty filter list keeps the dialog's default filter.
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    // initialDirectory is read only when the key is present, so leaving it out keeps the dialog's
    // default directory.
    if (call.args().contains(u"initialDirectory"_s))
        dialog->setDirectory(PluginArgs::string(call, u"initialDirectory"_s));
    answerWhenClosed(dialog, this, result);
}

void FilePickerPlugin::saveFile(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    const QString title = PluginArgs::string(call, u"title"_s);
    // Only the last element of the proposed name: the caller chooses a name, not a folder.
    const QString suggested = QFileInfo(PluginArgs::string(call, u"suggestedName"_s)).fileName();
    const QStringList extensions = stringList(call, u"allowedExtensions"_s);
    // Each extension must be 1 to 10 ASCII letters or digits: zip passes, while .zip or tar.gz
    // throws, and the whole call fails before any dialog is made.
    static const QRegularExpression plainExtension(u"^[A-Za-z0-9]{1,10}$"_s);
    for (const QString &e : extensions) {
        if (!plainExtension.match(e).hasMatch())
            throw ArgumentError("argument allowedExtensions must hold plain extensions such as zip");
    }
    QFileDialog *dialog = makeSaveDialog(m_view, title, suggested, extensions);
    dialog->setObjectName(u"fileSaveDialog"_s);
    answerWhenClosed(dialog, this, result);
}
