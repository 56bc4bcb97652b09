#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// What the user did with a share: closed it, saved a copy somewhere, or opened the folder that
// holds the files.
enum class ShareResult { dismissed, saved, openedFolder };

// Hands files to the share plug-in (shareFiles {paths: [string], text: string} → "dismissed",
// "saved" or "openedFolder"), which shows the one share dialog of the application.
class ShareSheet
{
public:
    explicit ShareSheet(BinaryMessenger *messenger);

    // Throws PlatformException when the plug-in refuses (a missing file) or cannot answer.
    QCoro::Task<ShareResult> shareFiles(QStringList paths, QString text = {});
    // Writes the bytes under the file name (its last path element only) into a private folder of
    // its own below the temporary directory, then shares that file. Throws std::runtime_error when
    // the file cannot be written.
    QCoro::Task<ShareResult> shareBytes(QByteArray bytes, QString fileName, QString text = {});

private:
    MethodChannel m_channel;
    BinaryMessenger *m_messenger;
};

extern const Provider<ShareSheet> shareSheetProvider;
