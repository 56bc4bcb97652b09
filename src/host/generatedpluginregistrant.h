#pragma once

#include <QStringList>

class PluginRegistry;

// Registers the host's 21 plug-ins on the registry, each under its class name, in a fixed order.
void RegisterGeneratedPlugins(PluginRegistry *registry);

// The plug-in keys in registration order.
QStringList generatedPluginKeys();
