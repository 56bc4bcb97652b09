/*
 * Runs one sale from the open bill to its receipt under a SalePolicy. completeSale checks for an
 * empty bill and a connected printer, then has resolveCustomerAndCheckOut pick the customer and
 * check out through the BillingController. It then counts the print, questions and notifies the
 * SaleHost, and hands the stored bill to printSaleReceipt. The printer state read at the start
 * decides the whole road, and the three policy factories differ only in flags and texts.
 */
#include "features/billing/domain/completesale.h"

#include "core/database/databasefailure.h"
#include "core/logging/applog.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingcustomer.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receiptprinter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Outlives the sale unless the road waits for it: the register may start the next sale while the
// receipt prints.
QCoro::Task<> printSaleReceipt(std::shared_ptr<ReceiptPrinter> printer, std::shared_ptr<SaleHost> host,
                               SalePolicy policy, BillWithItems sale)
{
    // Any error stops here as a log line and, when the policy says so, a message; the caller is
    // never told.
    try {
        const OfflinePrinter offline =
            policy.disconnectsOfflinePrinter ? OfflinePrinter::disconnect : OfflinePrinter::keep;
        co_await printer->printBill(std::move(sale.bill), std::move(sale.items), offline);
        // checkoutPage sets no printed text, so a receipt printed from the payment page shows
        // nothing.
        if (policy.texts.printed)
            host->showMessage(*policy.texts.printed, SaleMessageKind::success);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, policy.texts.printFailureLog, AppLog::describe(e));
        if (policy.showsPrintFailure)
            host->showMessage(u"Print failed: "_s + AppLog::describe(e), SaleMessageKind::printFailure);
    }
}

// Resolves the bill's customer, then checks the open bill out for them: the stored bill, or none
// when checkout gave nothing back.
QCoro::Task<std::optional<BillWithItems>> resolveCustomerAndCheckOut(const SaleServices &s, const SaleRequest &request)
{
    // Both holders are read before the lookup is awaited, so a customer picked meanwhile does not
    // change this sale.
    const bool customerFeaturesShown = s.customerModule->state();
    const std::optional<Customer> selected = s.selectedCustomer->state();
    const ResolvedBillCustomer resolved = co_await resolveBillCustomer(*s.customers, customerFeaturesShown, selected,
                                                                       request.typedName, request.typedPhone);
    // A none from checkoutAndPrint is passed on unchanged, and completeSale shows it as a failed
    // checkout.
    co_return co_await s.controller->checkoutAndPrint(request.paymentMethod, resolved.customerId, resolved.name,
                                                      resolved.phone);
}

} // namespace

QString checkoutFailureText(const std::exception &error)
{
    // A sale the database did not take says so, and why, in its own words.
    if (dynamic_cast<const CheckoutNotSavedError *>(&error))
        return QString::fromUtf8(error.what());
    // The customer looked up ahead of the sale meets the file as the sale would have: the same words.
    const QString cause = DatabaseFailure::sentence(DatabaseFailure::causeOf(error));
    // An empty sentence means no named database cause was found, so the generic "Error: " text is
    // used instead.
    if (!cause.isEmpty())
        return CheckoutNotSavedError::messageFor(cause);
    return u"Error: "_s + AppLog::describe(error);
}

// Counts the print and asks before saving without a printer; the receipt prints in the background
// and a failed one is shown.
SalePolicy SalePolicy::quickPay()
{
    SalePolicy policy;
    policy.countsPrint = true;
    policy.asksWithoutPrinter = true;
    policy.texts = {.checkoutFailed = u"Checkout failed"_s,
                    .savedWithoutPrinter = u"Bill saved"_s,
                    .printed = u"Printed successfully"_s,
                    .printFailureLog = u"Quick pay print failed"_s,
                    .checkoutErrorLog = u"Quick pay checkout failed"_s};
    return policy;
}

// Like quickPay, but the road waits for the receipt, a failure stays on screen for 4 s, and no
// checkout error is logged.
SalePolicy SalePolicy::instantPrint()
{
    SalePolicy policy;
    policy.countsPrint = true;
    policy.asksWithoutPrinter = true;
    policy.waitsForPrint = true;
    policy.quietOnceViewGone = true;
    policy.failureShownFor = std::chrono::milliseconds(4000);
    policy.texts = {.checkoutFailed = u"Checkout failed"_s,
                    .savedWithoutPrinter = u"Bill saved"_s,
                    .printed = u"✓ Bill saved & printed"_s,
                    .printFailureLog = u"Quick pay print failed"_s,
                    .checkoutErrorLog = std::nullopt};
    return policy;
}

SalePolicy SalePolicy::checkoutPage()
{
    // Never asks about a missing printer and only logs a failed receipt. An empty bill goes on to
    // checkout, which refuses it.
    SalePolicy policy;
    policy.quietOnEmptyBill = false;
    policy.disconnectsOfflinePrinter = false;
    policy.showsPrintFailure = false;
    policy.texts = {.checkoutFailed = u"Checkout failed to save."_s,
                    .savedWithoutPrinter = std::nullopt,
                    .printed = std::nullopt,
                    .printFailureLog = u"Print failed during checkout"_s,
                    .checkoutErrorLog = std::nullopt};
    return policy;
}

QCoro::Task<SaleOutcome> completeSale(SaleServices services, SalePolicy policy, std::shared_ptr<SaleHost> host,
                                      SaleRequest request)
{
    if (policy.quietOnEmptyBill && services.controller->state().items.isEmpty())
        co_return SaleOutcome::nothing;
    // Read before anything is awaited: a printer that drops meanwhile still counts as connected.
    const bool printerConnected = services.printerStatus->state().isConnected;
    if (!printerConnected && policy.asksWithoutPrinter) {
        const bool proceed = co_await host->confirmSaveWithoutPrinter();
        if (!proceed)
            co_return SaleOutcome::nothing;
    }

    std::optional<BillWithItems> sale;
    try {
        // A throw from the customer lookup or from checkout ends the road as failed, with a
        // message and no count.
        sale = co_await resolveCustomerAndCheckOut(services, request);
    } catch (const std::exception &e) {
        if (policy.texts.checkoutErrorLog)
            AppLog::w(LogTag::billing, *policy.texts.checkoutErrorLog, AppLog::describe(e));
        host->showMessage(checkoutFailureText(e), SaleMessageKind::failure);
        co_return SaleOutcome::failed;
    }
    if (!sale) {
        host->showMessage(policy.texts.checkoutFailed, SaleMessageKind::failure);
        co_return SaleOutcome::failed;
    }
    // Counted only after checkout returned a bill, so failures never raise the count.
    if (policy.countsPrint)
        services.printCount->increment();
    // Asked before the host reacts: the payment page reads its receipt switch before it closes.
    const bool wantsReceipt = host->wantsReceiptFor(*sale);
    host->saleStored();
    if (!printerConnected) {
        if (policy.texts.savedWithoutPrinter)
            host->showMessage(*policy.texts.savedWithoutPrinter, SaleMessageKind::success);
        co_return SaleOutcome::stored;
    }
    if (!wantsReceipt)
        co_return SaleOutcome::stored;
    // Otherwise the print task is started without being awaited, and stored is returned while it
    // may still be printing.
    if (policy.waitsForPrint)
        co_await printSaleReceipt(services.receiptPrinter, host, policy, std::move(*sale));
    else
        printSaleReceipt(services.receiptPrinter, host, policy, std::move(*sale));
    co_return SaleOutcome::stored;
}
