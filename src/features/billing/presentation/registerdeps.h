#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/live.h"
#include "core/widgets/providerwatch.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/domain/completesale.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/domain/cataloguesearch.h"

class AppLanguageNotifier;
class BarcodeResolver;
class BillRepository;
class BillingController;
class CurrencyFormatterNotifier;
class CurrencyNotifier;
class CustomerModuleNotifier;
class ItemLookupRepository;
class KotEnabledNotifier;
class KotPrinter;
class OpenFoodFactsApi;
class PaymentMethodsNotifier;
class Preferences;
class PrinterStatusNotifier;
class QWidget;
class RegisterPrintActions;
class SelectedBillingTable;
class ShopProfileNotifier;
class ThemeModeNotifier;
struct ScannerListenerHook;

// What the register and its parts work with, bound where its route is built. The holders live for
// the whole run; what a restore or a release replaces (the open bill, which a restore builds again
// on the new file, repositories, catalogue watchers, printers, the selected table) is reached
// afresh on each use through a handle or a `Live` value.
struct RegisterDeps
{
    ProviderHandle<BillingController> controller;
    std::shared_ptr<HeldBillsNotifier> heldBills;
    std::shared_ptr<PrintCountNotifier> printCount;
    std::shared_ptr<PrinterStatusNotifier> printerStatus;
    std::shared_ptr<QuickPayMethodNotifier> quickPayMethod;
    std::shared_ptr<SelectedBillingCustomerNotifier> selectedCustomer;
    std::shared_ptr<CustomerModuleNotifier> customerModuleVisible;
    std::shared_ptr<ThemeModeNotifier> themeMode;
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<CurrencyFormatterNotifier> currencyFormatter;
    std::shared_ptr<ShopProfileNotifier> shopProfile;
    std::shared_ptr<PaymentMethodsNotifier> paymentMethods;
    std::shared_ptr<KotEnabledNotifier> kotEnabled;
    std::shared_ptr<AppLanguageNotifier> appLanguage;
    std::shared_ptr<Preferences> preferences;
    std::shared_ptr<ScannerListenerHook> scannerListenerHook;

    Live<RegisterPrintActions> printing;
    Live<ItemLookupRepository> items;
    // The catalogue index the item views search while typing.
    Live<CatalogueSearch> catalogue;
    Live<BillRepository> bills;
    Live<BarcodeResolver> barcodes;
    Live<OpenFoodFactsApi> productLookup;
    Live<KotPrinter> kotPrinter;
    Live<SelectedBillingTable> selectedTable;
    // Held by the catalogue grid while it shows: the search text, the categories and one category's
    // items (null for all).
    ProviderHandle<BillingSearchQueryNotifier> searchQuery;
    ProviderHandle<CategoryListWatcher> categories;
    std::function<ProviderHandle<ItemListWatcher>(std::optional<qint64>)> itemsInCategory;

    // The sale roads and the views of the checkout and the tables that the register opens.
    std::function<SaleServices()> saleServices;
    std::function<QCoro::Task<bool>(QWidget *from, double total, std::optional<QString> method)> openCheckout;
    std::function<QWidget *(bool compact, bool fillWidth, QWidget *parent)> tableAndCustomerControls;
};
