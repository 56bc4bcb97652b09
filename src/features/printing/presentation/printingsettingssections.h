#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/providers/live.h"
#include "features/printing/presentation/receiptlayoutsection.h"

class AppLanguageNotifier;
class AutoCutNotifier;
class ConnectedPrinter;
class KotEnabledNotifier;
class KotPrintOnCheckoutNotifier;
class PaperWidthNotifier;
class PrinterStatusNotifier;
class PrintModeNotifier;
class ProviderContainer;
class QWidget;
class SettingsRegistry;
class ShopProfileNotifier;
class ShopProfileSaver;
struct PrinterStatus;

// Print mode, paper width and auto-cut, and the profile whose tax column a narrow roll turns off.
struct ReceiptOutputDeps
{
    std::shared_ptr<PrintModeNotifier> printMode;
    std::shared_ptr<PaperWidthNotifier> paperWidth;
    std::shared_ptr<AutoCutNotifier> autoCut;
    std::shared_ptr<ShopProfileNotifier> profile;
    std::shared_ptr<ShopProfileSaver> saver;
};

struct KotSectionDeps
{
    std::shared_ptr<KotEnabledNotifier> enabled;
    std::shared_ptr<KotPrintOnCheckoutNotifier> onCheckout;
    std::shared_ptr<AppLanguageNotifier> language;
};

// The printer section's status holder, read when it is built, and the connected printer, read at
// each test print.
struct PrinterSectionDeps
{
    Live<PrinterStatusNotifier> status;
    Live<ConnectedPrinter> printer;
};

// What printing's settings sections are built with.
struct PrintingSettingsDeps
{
    ReceiptOutputDeps output;
    ReceiptLayoutDeps layout;
    KotSectionDeps kot;
    PrinterSectionDeps printer;
};

// Printing's sections of the settings page: how receipts are printed and laid out, kitchen tickets,
// and the printer connection with its test print.
namespace PrintingSettingsSections {

QWidget *billPrintOutput(const PrintingSettingsDeps &deps, bool dark, QWidget *parent = nullptr);
QWidget *receiptPrintPreferences(const PrintingSettingsDeps &deps, bool dark, QWidget *parent = nullptr);
QWidget *kot(const PrintingSettingsDeps &deps, bool dark, QWidget *parent = nullptr);
QWidget *printer(const PrinterSectionDeps &deps, bool dark, QWidget *parent = nullptr);

// The receipt layout section's values and saver, from the app's holders.
ReceiptLayoutDeps receiptLayoutDeps(ProviderContainer &c);

// Prints the test page on the printer of the status given (as shown when the button was pressed)
// and, while `shownBy` is still there, tells the user how it went.
QCoro::Task<> printTestReceipt(std::shared_ptr<ConnectedPrinter> printer, PrinterStatus status, QWidget *shownBy);

} // namespace PrintingSettingsSections

// Adds "Receipt output", "Receipt layout" and "Kitchen order (KOT)" to the Preferences tab and
// "Printer connection" to the Hardware tab.
void registerPrintingSettingsSections(SettingsRegistry &registry, PrintingSettingsDeps deps);
