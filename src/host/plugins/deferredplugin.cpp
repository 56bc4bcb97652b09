/*
 * Answers a plug-in's channel for code kept in a module opened only when needed: until then calls
 * listed in m_unusedAnswers get their fixed answer, and the first other call loads the module from
 * the application's folder or the configured module folder and forwards to the plug-in it creates.
 */
#include "host/plugins/deferredplugin.h"

#include <QCoreApplication>

#include "core/logging/applog.h"
#include "core/platform/latemodule.h"

using namespace Qt::Literals::StringLiterals;

QStringList hostModuleFolders()
{
    return {QCoreApplication::applicationDirPath(), QStringLiteral(ZEMBIRA_HOST_MODULE_DIR)};
}

DeferredPlugin::DeferredPlugin(const QString &channel, BinaryMessenger *messenger, QWidget *view, QString module,
                               QHash<QString, QVariant> unusedAnswers)
    : HostPlugin(channel, messenger), m_messenger(messenger), m_view(view), m_module(std::move(module)),
      m_unusedAnswers(std::move(unusedAnswers))
{
}

// The plug-in goes first, while the module's code is still there (modules are never closed).
DeferredPlugin::~DeferredPlugin() = default;

// The first attempt's outcome is kept: a failed load is not retried, and later calls get the same
// failure text.
HostPlugin *DeferredPlugin::plugin()
{
    if (m_plugin || !m_failure.isEmpty())
        return m_plugin.get();
    const auto *module =
        LateModule::entries<PluginModuleEntries>(hostModuleFolders(), m_module, "zembiraPluginModule", &m_failure);
    if (module)
        m_plugin.reset(module->create(m_messenger, m_view));
    else
        AppLog::e(LogTag::plugins, u"Cannot load "_s + m_module, m_failure);
    return m_plugin.get();
}

void DeferredPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    // Fixed answers serve only before loading; afterwards every call goes to the real plug-in.
    if (!m_plugin) {
        if (const auto it = m_unusedAnswers.constFind(call.method); it != m_unusedAnswers.constEnd()) {
            result->success(*it);
            return;
        }
    }
    if (HostPlugin *const real = plugin())
        real->call(call, result);
    else
        result->error(u"unavailable"_s, channelName() + u" could not be loaded: "_s + m_failure);
}
