#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/providers/providercontainer.h"

// Installs a keyboard-wedge listener over `scope`: it calls onScan with every complete code typed
// fast and ended with Enter while no text field has the focus, and lives as long as `scope`.
// Answers the listener, or null when none could be installed.
struct ScannerListenerHook
{
    using OnScan = std::function<void(const QString &code)>;
    std::function<QObject *(QWidget *scope, OnScan onScan)> install;
};

// Installs a ScannerListener. In the quick-entry and scanner layouts the entry field holds the
// focus, so the listener leaves the scanner's keys to it.
extern const Provider<ScannerListenerHook> scannerListenerHookProvider;
