#pragma once

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

#include "features/printing/presentation/receiptlayoutsection.h"

class BluetoothManager;
class PrinterService;
class ProviderContainer;
class QWidget;
class SettingsRegistry;
struct PrinterStatus;

// Printing's sections of the settings page: how receipts are printed and laid out, kitchen tickets,
// and the printer connection with its test print.
namespace PrintingSettingsSections {

QWidget *billPrintOutput(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *receiptPrintPreferences(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *kot(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *printer(ProviderContainer &c, bool dark, QWidget *parent = nullptr);

// The receipt layout section's values and saver, from the app's holders.
ReceiptLayoutDeps receiptLayoutDeps(ProviderContainer &c);

// Prints the test page on the printer of the status given (as shown when the button was pressed)
// and, while `shownBy` is still there, tells the user how it went.
QCoro::Task<> printTestReceipt(std::shared_ptr<PrinterService> service, std::shared_ptr<BluetoothManager> bluetooth,
                               PrinterStatus status, QPointer<QWidget> shownBy);

} // namespace PrintingSettingsSections

// Adds "Receipt output", "Receipt layout" and "Kitchen order (KOT)" to the Preferences tab and
// "Printer connection" to the Hardware tab.
void registerPrintingSettingsSections(SettingsRegistry &registry);
