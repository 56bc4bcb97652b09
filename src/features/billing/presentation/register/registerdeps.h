#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/live.h"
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
class ItemLookupRepository;
class KotEnabledNotifier;
class KotPrinter;
class OpenFoodFactsApi;
class PaymentMethodsNotifier;
class Preferences;
class PrinterStatusNotifier;
class QWidget;
class BillPrintActions;
class SelectedBillingTable;
class ShopProfileNotifier;
class ThemeModeNotifier;
struct ScannerListenerHook;

// The register's parts each take the groups below that they use, bound where its route is built.
// The holders live for the whole run; what a restore or a release replaces (the open bill, which a
// restore builds again on the new file, repositories, catalogue watchers, printers, the selected
// table) is reached afresh on each use through a handle or a `Live` value.

// The open bill and what stands beside it: the bills put on hold, the prints of the last bill, the
// stored bills and the table the bill is for.
struct RegisterOpenBill
{
    Live<BillingController> controller;
    std::shared_ptr<HeldBillsNotifier> heldBills;
    std::shared_ptr<PrintCountNotifier> printCount;
    // Read at each use: a restore replaces the database they are stored in.
    Live<BillRepository> bills;
    // Read at each ticket: the selection is built on the tables a restore replaces.
    Live<SelectedBillingTable> selectedTable;
};

// How the register looks and speaks.
struct RegisterLook
{
    std::shared_ptr<ThemeModeNotifier> themeMode;
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<CurrencyFormatterNotifier> currencyFormatter;
    std::shared_ptr<ShopProfileNotifier> shopProfile;
    std::shared_ptr<AppLanguageNotifier> appLanguage;
};

// Where the items come from. The repository, the index, the barcode resolver and the online lookup
// are read at each use: a restore replaces the first three with the database, and the lookup is
// made only once a code needs it.
struct RegisterCatalogue
{
    Live<ItemLookupRepository> items;
    // The catalogue index the item views search while typing.
    Live<CatalogueSearch> index;
    Live<BarcodeResolver> barcodes;
    Live<OpenFoodFactsApi> productLookup;
    // Held by the catalogue grid while it shows: the search text, the categories and one category's
    // items (null for all).
    Live<BillingSearchQueryNotifier> searchQuery;
    Live<CategoryListWatcher> categories;
    std::function<Live<ItemListWatcher>(std::optional<qint64>)> itemsInCategory;
};

// The roads a bill leaves by: the printer, quick pay and the payment methods, the kitchen ticket,
// the print actions, the sale itself, the payment page, and the table and customer controls beside
// the bill.
struct RegisterSaleRoads
{
    std::shared_ptr<PrinterStatusNotifier> printerStatus;
    std::shared_ptr<QuickPayMethodNotifier> quickPayMethod;
    std::shared_ptr<PaymentMethodsNotifier> paymentMethods;
    std::shared_ptr<KotEnabledNotifier> kotEnabled;
    // Read at each print: both stand on the database and the printers a restore or a release
    // replaces.
    Live<KotPrinter> kotPrinter;
    Live<BillPrintActions> printing;
    std::function<SaleServices()> saleServices;
    std::function<QCoro::Task<bool>(QWidget *from, double total, std::optional<QString> method)> openCheckout;
    std::function<QWidget *(bool compact, bool fillWidth, QWidget *parent)> tableAndCustomerControls;
};

// The whole register: the four groups its parts share out, and what only the page itself reads
// (the saved layout and the wedge scanner).
struct RegisterDeps
{
    RegisterOpenBill bill;
    RegisterLook look;
    RegisterCatalogue catalogue;
    RegisterSaleRoads sale;
    std::shared_ptr<Preferences> preferences;
    std::shared_ptr<ScannerListenerHook> scannerListenerHook;
};
