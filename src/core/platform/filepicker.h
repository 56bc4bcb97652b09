#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// Asks the host's file-picker plug-in to let the user choose one existing file (method pickFile
// {title: string, nameFilters: list of strings} → the chosen path, or null when cancelled). The
// name filters are the usual "Images (*.png *.jpg)" form, one entry per choice in the panel.
class FilePicker
{
public:
    explicit FilePicker(BinaryMessenger *messenger);
    virtual ~FilePicker() = default;

    // The chosen file's path, or none when the user cancelled. Throws PlatformException when the
    // plug-in fails.
    virtual QCoro::Task<std::optional<QString>> pickFile(QString title, QStringList nameFilters);

private:
    MethodChannel m_channel;
};

extern const Provider<FilePicker> filePickerProvider;
