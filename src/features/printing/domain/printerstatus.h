#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

enum class PrinterConnectionType { none, bluetooth, usb };

// The connected printer as the shell, the register and the settings see it.
struct PrinterStatus
{
    PrinterConnectionType type = PrinterConnectionType::none;
    // The saved printer's display name.
    std::optional<QString> savedName;
    // A printer session is active.
    bool isConnected = false;
    // The running or last print job's label.
    std::optional<QString> printActivity;
    bool isPrinting = false;

    bool operator==(const PrinterStatus &) const = default;
};

// Holder of the current printer status, kept for the life of the process. Until printers can be
// connected it reports none.
class PrinterStatusNotifier : public StateNotifier<PrinterStatus>
{
    Q_OBJECT
public:
    PrinterStatusNotifier() = default;

    // Re-opens the USB print session of a USB printer marked connected. Never throws.
    virtual QCoro::Task<> ensureUsbSessionActive();
    // Drops the connection and publishes a status of no printer. Never throws.
    virtual QCoro::Task<> disconnect();
};

extern const Provider<PrinterStatusNotifier> printerStatusProvider;
