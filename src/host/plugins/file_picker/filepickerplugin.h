#pragma once

#include <QPointer>
#include <QWidget>

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Lets the user choose one existing file in the system's open panel (pickFile {title, nameFilters,
// initialDirectory (optional: where the panel opens)} → path, or null when cancelled), or where to
// save one (saveFile {title, suggestedName, allowedExtensions} → path, or null). The panel is
// window-modal over the application's view and answers when it closes, so the caller's wait never
// blocks the interface.
class FilePickerPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    FilePickerPlugin(BinaryMessenger *messenger, QWidget *view);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    void pickFile(const MethodCall &call, const std::shared_ptr<MethodResult> &result);
    void saveFile(const MethodCall &call, const std::shared_ptr<MethodResult> &result);

    QPointer<QWidget> m_view;
};
