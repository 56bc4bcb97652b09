#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/database/billwithitems.h"
#include "features/billing/domain/billingproviders.h"

class BillingController;
class CustomerModuleNotifier;
class CustomerRepository;
class PrinterStatusNotifier;
class ReceiptPrinter;

enum class SaleMessageKind { failure, success, printFailure };

// What a sale needs from the view that starts it. Shared: a receipt printed in the background
// reports after the sale, when the view may be gone.
class SaleHost
{
public:
    virtual ~SaleHost() = default;
    // "Printer Not Connected": true only for "Proceed" while the starting view is still there.
    virtual QCoro::Task<bool> confirmSaveWithoutPrinter() = 0;
    // A short bottom message; the host decides whether it still shows it once its view is gone.
    virtual void showMessage(const QString &text, SaleMessageKind kind) = 0;
    // Asked once the bill is stored (and counted), before its receipt: whether the bill gets one.
    // False: no receipt. Asked with no printer connected too, where no receipt prints whatever the
    // answer.
    virtual bool wantsReceiptFor(const BillWithItems &) { return true; }
    // Told right after the receipt question, printer or not: what follows a stored sale on the
    // host's side (the register takes the next sale, the payment page closes).
    virtual void saleStored() {}
};

// The texts a sale road shows or logs. "Error: " and "Print failed: " lead the error's text on
// every road, except a sale the database did not take (checkoutFailureText).
struct SaleTexts
{
    QString checkoutFailed;
    // Shown when the bill was stored with no printer connected.
    std::optional<QString> savedWithoutPrinter;
    // Shown when the receipt printed.
    std::optional<QString> printed;
    // Logged, with the error, when the receipt failed.
    QString printFailureLog;
    // Logged, with the error, when resolving the customer or storing the bill threw.
    std::optional<QString> checkoutErrorLog;
};

// How one sale road differs from the others.
struct SalePolicy
{
    // An empty bill ends the road at once with nothing shown (otherwise checkout refuses it).
    bool quietOnEmptyBill = true;
    // Raises the register's print count for each stored bill.
    bool countsPrint = false;
    // Asks before storing a bill while no printer is connected.
    bool asksWithoutPrinter = false;
    // A Bluetooth printer found offline while printing is disconnected (else it stays as it was).
    bool disconnectsOfflinePrinter = true;
    // The road ends after the receipt rather than when the print starts.
    bool waitsForPrint = false;
    // A failed receipt is shown, not only logged.
    bool showsPrintFailure = true;
    // Once the starting view is gone only a failed receipt is still shown; the rest is dropped.
    bool quietOnceViewGone = false;
    // How long a failed sale stays on screen.
    std::chrono::milliseconds failureShownFor{2000};
    SaleTexts texts;

    // "Quick pay": one step with the chosen method, receipt in the background.
    static SalePolicy quickPay();
    // The register's direct-print key: a cash bill, and the road waits for its receipt.
    static SalePolicy instantPrint();
    // The payment page: the receipt after the page closed, the printer left connected.
    static SalePolicy checkoutPage();
};

// The bill as the road completes it. The typed name and phone win over the picked customer.
struct SaleRequest
{
    QString paymentMethod;
    std::optional<QString> typedName;
    std::optional<QString> typedPhone;
};

enum class SaleOutcome {
    nothing, // empty bill, or the cashier declined to save without a printer
    failed,  // nothing came back from checkout, or it threw; the host was told
    stored,
};

// What a sale works with: the app-wide holders and services, as they are when the sale starts.
struct SaleServices
{
    std::shared_ptr<BillingController> controller;
    std::shared_ptr<CustomerRepository> customers;
    std::shared_ptr<CustomerModuleNotifier> customerModule;
    std::shared_ptr<SelectedBillingCustomerNotifier> selectedCustomer;
    std::shared_ptr<PrinterStatusNotifier> printerStatus;
    std::shared_ptr<PrintCountNotifier> printCount;
    std::shared_ptr<ReceiptPrinter> receiptPrinter;
};

// What every sale road shows when checking out threw: a sale the database did not take for a
// named cause as its own sentence ("Checkout failed to save. The disk is full."), whether the bill
// or the lookup of its customer met it, anything else after "Error: ".
QString checkoutFailureText(const std::exception &error);

// Completes the open bill: reads whether a printer is connected, asks about a missing one when the
// policy says so, resolves the bill's customer, checks out, counts the print, asks the host whether
// the bill gets a receipt and then tells it the sale is stored, and hands the receipt to the
// printer when one was connected at the start.
QCoro::Task<SaleOutcome> completeSale(SaleServices services, SalePolicy policy, std::shared_ptr<SaleHost> host,
                                      SaleRequest request);
