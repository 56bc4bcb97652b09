#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// What the user did with a share: closed it, saved a copy somewhere, or opened the folder that
// holds the files.
enum class ShareResult { dismissed, saved, openedFolder };

// Hands files to the share plug-in (shareFiles {paths: [string], text: string} → "dismissed",
// "saved" or "openedFolder"), which shows the one share dialog of the application.
//
// A copy outlives its dialog: one that fails after the dialog closed, when the share has long
// answered, is told by the host calling "copyFailed" {target: string} on "zembira/share/events".
class ShareSheet
{
public:
    explicit ShareSheet(BinaryMessenger *messenger);
    ~ShareSheet();

    // Throws PlatformException when the plug-in refuses (a missing file) or cannot answer.
    QCoro::Task<ShareResult> shareFiles(QStringList paths, QString text = {});
    // Writes the bytes under the file name (its last path element only) into a private folder of
    // its own below the temporary directory, then shares that file. Throws std::runtime_error when
    // the file cannot be written.
    QCoro::Task<ShareResult> shareBytes(QByteArray bytes, QString fileName, QString text = {});

    // Called with the file a copy was to make, for each copy the host says failed after its dialog
    // closed; a null handler stops listening.
    void setLateCopyFailureHandler(std::function<void(const QString &target)> handler);

private:
    MethodChannel m_channel;
    MethodChannel m_events;
    BinaryMessenger *m_messenger;
    bool m_listening = false;
};

inline const QString kShareEventsChannel = QStringLiteral("zembira/share/events");

extern const Provider<ShareSheet> shareSheetProvider;
