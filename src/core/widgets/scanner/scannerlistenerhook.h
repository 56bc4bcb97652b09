#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/providers/providercontainer.h"

// Installs a keyboard-wedge listener over `scope`: it calls onScan with each whole code a scanner
// types and ends with Enter, but for one typed into a field that takes it as typed (a text field on
// the scope, a field made for codes over a page or dialog that covers it), and lives as long as
// `scope`. Answers the listener, or null when none could be installed.
struct ScannerListenerHook
{
    using OnScan = std::function<void(const QString &code)>;
    std::function<QObject *(QWidget *scope, OnScan onScan)> install;
};

// Installs a ScannerListener. In the scanner layout the scan field holds the focus, and the
// listener leaves the scanner's keys to it.
extern const Provider<ScannerListenerHook> scannerListenerHookProvider;
