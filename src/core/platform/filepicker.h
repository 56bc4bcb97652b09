#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// Asks the host's file-picker plug-in to let the user choose one existing file (method pickFile
// {title: string, nameFilters: list of strings, initialDirectory: optional string} → the chosen
// path, or null when cancelled). The name filters are the usual "Images (*.png *.jpg)" form, one
// entry per choice in the panel.
// saveFile {title, suggestedName, allowedExtensions: list of strings} asks where to save a file.
class FilePicker
{
public:
    explicit FilePicker(BinaryMessenger *messenger);
    virtual ~FilePicker() = default;

    // The chosen file's path, or none when the user cancelled. The panel opens in
    // `initialDirectory` when one is given. Throws PlatformException when the plug-in fails.
    virtual QCoro::Task<std::optional<QString>> pickFile(QString title, QStringList nameFilters,
                                                         QString initialDirectory = {});
    // The path the user chose in the save panel, which proposes `suggestedName` and offers only the
    // given extensions ("zip", "csv"; none: any file); none when the user cancelled. The path may
    // name an existing file (the panel asked before replacing it). Throws PlatformException when
    // the plug-in fails.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                         QStringList allowedExtensions);

private:
    MethodChannel m_channel;
};

extern const Provider<FilePicker> filePickerProvider;
