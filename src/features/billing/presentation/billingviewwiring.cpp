/*
 * Builds the dependency bundles that billing views are constructed with, out of the
 * ProviderContainer's holders. Most fields are read from the container once, when a bundle is
 * built. The customer bar factory, the customer picker and the sale services are lambdas that
 * capture the container by reference, so they read the holders only when they are called and get
 * whatever the container holds at that moment. The container must therefore outlive every bundle
 * whose lambdas may still be called.
 */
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

// Each call returns shared pointers to the five table holders as the container holds them now.
BillingTableDeps billingTableDeps(ProviderContainer &c)
{
    return {.tables = c.read(diningTablesProvider),
            .enabled = c.read(tableManagementEnabledProvider),
            .visible = c.read(tableManagementVisibleProvider),
            .selectedId = c.read(selectedBillingTableIdProvider),
            .selected = c.read(selectedBillingTableProvider)};
}

BillingTableControlsDeps billingTableControlsDeps(ProviderContainer &c)
{
    return {.tables = billingTableDeps(c),
            .customerModule = c.read(customerModuleVisibleProvider),
            .customerBar = [&c](bool compact, bool fillWidth, QWidget *parent) {
                BillingCustomerBarDeps bar{.selectedCustomer = c.read(selectedBillingCustomerProvider),
                                           .customerModuleVisible = c.read(customerModuleVisibleProvider),
                                           .themeMode = c.read(themeModeProvider),
                                           .pickCustomer = [&c](QWidget *context) {
                                               // The customer deps are gathered only when the
                                               // picker opens, not when the bar is built.
                                               return showBillingCustomerPicker(billingCustomerDeps(c), context);
                                           }};
                // When a parent is given, Qt's parent-child ownership deletes the bar with it;
                // with a null parent the caller must delete it.
                return new BillingCustomerBar(std::move(bar), compact, fillWidth, parent);
            }};
}

CheckoutScreenDeps checkoutScreenDeps(ProviderContainer &c)
{
    // A Live handle rather than a read, so the screen reaches whichever controller the provider
    // holds when it is used.
    return {.bill = Live(c, billingControllerProvider),
            .theme = c.read(themeModeProvider),
            .currency = c.read(currencyProvider),
            .paymentMethods = c.read(paymentMethodsProvider),
            .shopProfile = c.read(shopProfileProvider),
            .language = c.read(appLanguageProvider),
            .customer = billingCustomerDeps(c),
            .sale = [&c] { return saleServicesOf(c); }};
}

SaleServices saleServicesOf(ProviderContainer &c)
{
    // Reads every service at call time, so two calls made on either side of a restore can return
    // different objects.
    return {.controller = c.read(billingControllerProvider),
            .customers = c.read(customerRepositoryProvider),
            .customerModule = c.read(customerModuleVisibleProvider),
            .selectedCustomer = c.read(selectedBillingCustomerProvider),
            .printerStatus = c.read(printerStatusProvider),
            .printCount = c.read(printCountProvider),
            .receiptPrinter = c.read(receiptPrinterProvider)};
}
