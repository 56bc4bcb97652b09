#include "features/billing/domain/quickpay.h"

#include "core/logging/applog.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingcustomer.h"
#include "features/billing/domain/billingproviders.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receiptprinting.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Outlives the call: the register may start the next sale while the receipt prints.
QCoro::Task<> printReceipt(std::shared_ptr<ReceiptPrinter> printer, std::shared_ptr<QuickPayHost> host,
                           BillWithItems sale)
{
    try {
        co_await printer->printBill(std::move(sale.bill), std::move(sale.items));
        host->showMessage(u"Printed successfully"_s, QuickPayMessageKind::success);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Quick pay print failed"_s, AppLog::describe(e));
        host->showMessage(u"Print failed: "_s + AppLog::describe(e), QuickPayMessageKind::printFailure);
    }
}

} // namespace

QCoro::Task<> performBillingQuickPay(ProviderContainer &container, std::shared_ptr<QuickPayHost> host,
                                     QString paymentMethod)
{
    auto controller = container.read(billingControllerProvider);
    if (controller->state().items.isEmpty())
        co_return;
    const bool printerConnected = container.read(printerStatusProvider)->state().isConnected;
    if (!printerConnected) {
        const bool confirmed = co_await host->confirmSaveWithoutPrinter();
        if (!confirmed)
            co_return;
    }

    try {
        auto customers = container.read(customerRepositoryProvider);
        const bool customerFeaturesShown = container.read(customerModuleVisibleProvider)->state();
        const std::optional<Customer> selected = container.read(selectedBillingCustomerProvider)->state();
        const auto resolved = co_await resolveBillCustomer(*customers, customerFeaturesShown, selected);
        auto sale =
            co_await controller->checkoutAndPrint(paymentMethod, resolved.customerId, resolved.name, resolved.phone);
        if (!sale) {
            host->showMessage(u"Checkout failed"_s, QuickPayMessageKind::failure);
            co_return;
        }
        container.read(printCountProvider)->increment();
        if (!printerConnected) {
            host->showMessage(u"Bill saved"_s, QuickPayMessageKind::success);
            co_return;
        }
        printReceipt(container.read(receiptPrinterProvider), host, std::move(*sale));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Quick pay checkout failed"_s, AppLog::describe(e));
        host->showMessage(u"Error: "_s + AppLog::describe(e), QuickPayMessageKind::failure);
    }
}
