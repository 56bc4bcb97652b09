#include "host/pluginregistry.h"

#include <QWidget>

#include "core/platform/binarymessenger.h"

PluginRegistrar::PluginRegistrar(PluginRegistry *registry, QString key) : m_registry(registry), m_key(std::move(key))
{
}

BinaryMessenger *PluginRegistrar::messenger() const
{
    return m_registry->messenger();
}
QWidget *PluginRegistrar::view() const
{
    return m_registry->view();
}
void PluginRegistrar::addPlugin(QObject *plugin)
{
    m_registry->adopt(m_key, plugin);
}

PluginRegistry::PluginRegistry(BinaryMessenger *messenger, QWidget *view, QObject *parent)
    : QObject(parent), m_messenger(messenger), m_view(view)
{
}

PluginRegistry::~PluginRegistry()
{
    // What was sent to the plug-ins still reaches them: a quit that ends the event loop right after
    // a sale would otherwise drop its bill counter with the queue. Nobody waits for the answers.
    if (m_messenger)
        m_messenger->deliverSent();
    // Last registered goes first: a plug-in may rely on one registered before it.
    while (!m_plugins.isEmpty())
        delete m_plugins.takeLast().second;
}

PluginRegistrar PluginRegistry::registrarForPlugin(const QString &key)
{
    m_keys << key;
    return PluginRegistrar(this, key);
}

QObject *PluginRegistry::plugin(const QString &key) const
{
    for (const auto &[k, p] : m_plugins)
        if (k == key)
            return p;
    return nullptr;
}

void PluginRegistry::adopt(const QString &key, QObject *plugin)
{
    plugin->setParent(nullptr);
    m_plugins.append({key, plugin});
}
