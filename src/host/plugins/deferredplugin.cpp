#include "host/plugins/deferredplugin.h"

#include "host/hostmodule.h"

using namespace Qt::Literals::StringLiterals;

DeferredPlugin::DeferredPlugin(const QString &channel, BinaryMessenger *messenger, QWidget *view, QString module,
                               QHash<QString, QVariant> unusedAnswers)
    : HostPlugin(channel, messenger), m_messenger(messenger), m_view(view), m_module(std::move(module)),
      m_unusedAnswers(std::move(unusedAnswers))
{
}

// The plug-in goes first, while the module's code is still there (modules are never closed).
DeferredPlugin::~DeferredPlugin() = default;

HostPlugin *DeferredPlugin::plugin()
{
    if (m_plugin || !m_failure.isEmpty())
        return m_plugin.get();
    using Create = HostPlugin *(*)(BinaryMessenger *, QWidget *);
    if (const auto create = reinterpret_cast<Create>(HostModule::symbol(m_module, "zembiraCreatePlugin", &m_failure)))
        m_plugin.reset(create(m_messenger, m_view));
    return m_plugin.get();
}

void DeferredPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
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
