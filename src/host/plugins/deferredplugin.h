#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>

#include "host/plugins/hostplugin.h"

// What a plug-in's module offers the host: the plug-in, made on the first call that needs it.
struct PluginModuleEntries
{
    HostPlugin *(*create)(BinaryMessenger *messenger, QWidget *view);
};

extern "C" Q_DECL_EXPORT const PluginModuleEntries *zembiraPluginModule();

// Where the host's modules are looked for (core/platform/latemodule.h): beside the executable, then
// in the build tree's folder of the host (tests and benchmarks run from elsewhere).
QStringList hostModuleFolders();

// Stands at start-up for a plug-in built as a module library: on the first call that needs the
// plug-in it opens the module, lets the plug-in made there take the channel over and hands it that
// call. Calls that a plug-in nobody has used yet answers the same way every time are answered here,
// so that asking them does not open the module. When the module cannot be opened, every call is
// answered with the error "unavailable".
class DeferredPlugin : public HostPlugin
{
public:
    DeferredPlugin(const QString &channel, BinaryMessenger *messenger, QWidget *view, QString module,
                   QHash<QString, QVariant> unusedAnswers = {});
    ~DeferredPlugin() override;

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    HostPlugin *plugin();

    BinaryMessenger *m_messenger;
    QPointer<QWidget> m_view;
    QString m_module;
    QHash<QString, QVariant> m_unusedAnswers;
    std::unique_ptr<HostPlugin> m_plugin;
    QString m_failure;
};
