#include "features/billing/presentation/billingviewwiring.h"

#include "core/state/applanguage.h"
#include "core/state/currency.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/customers/billingcustomerbar.h"
#include "features/billing/presentation/customers/billingcustomerviews.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receiptprinter.h"

BillingTableDeps billingTableDeps(ProviderContainer &c)
{
    return {c.read(diningTablesProvider), c.read(tableManagementEnabledProvider),
            c.read(tableManagementVisibleProvider), c.read(selectedBillingTableIdProvider),
            c.read(selectedBillingTableProvider)};
}

BillingTableControlsDeps billingTableControlsDeps(ProviderContainer &c)
{
    return {billingTableDeps(c), c.read(customerModuleVisibleProvider),
            [&c](bool compact, bool fillWidth, QWidget *parent) {
                BillingCustomerBarDeps bar{
                    c.read(selectedBillingCustomerProvider), c.read(customerModuleVisibleProvider),
                    c.read(themeModeProvider),
                    [&c](QWidget *context) { return showBillingCustomerPicker(billingCustomerDeps(c), context); }};
                return new BillingCustomerBar(std::move(bar), compact, fillWidth, parent);
            }};
}

CheckoutScreenDeps checkoutScreenDeps(ProviderContainer &c)
{
    return {{c, billingControllerProvider}, c.read(themeModeProvider),         c.read(currencyProvider),
            c.read(paymentMethodsProvider), c.read(shopProfileProvider),       c.read(appLanguageProvider),
            billingCustomerDeps(c),         [&c] { return saleServicesOf(c); }};
}

SaleServices saleServicesOf(ProviderContainer &c)
{
    return {c.read(billingControllerProvider),     c.read(customerRepositoryProvider),
            c.read(customerModuleVisibleProvider), c.read(selectedBillingCustomerProvider),
            c.read(printerStatusProvider),         c.read(printCountProvider),
            c.read(receiptPrinterProvider)};
}
