#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/providers/live.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/domain/completesale.h"

class AppLanguageNotifier;
class BillingController;
class BillingCustomerBar;
class CurrencyNotifier;
class CustomerModuleNotifier;
class CustomerRepository;
class PaymentMethodsNotifier;
class QWidget;
class ShopProfileNotifier;
class ThemeModeNotifier;

// What the views of the bill's customer work with: the app-wide choice, whether customers are shown,
// the customers (read on each use: a restore replaces the database under them) and the new-customer
// form, opened over the window of the view that asks; true when a customer was saved.
struct BillingCustomerDeps
{
    std::shared_ptr<CustomerModuleNotifier> customerModule;
    std::shared_ptr<SelectedBillingCustomerNotifier> selected;
    Live<CustomerRepository> customers;
    std::function<QCoro::Task<bool>(QWidget *from)> newCustomerForm;
};

// The app-wide dining tables, whether table management is on (and shown), and the bill's table.
struct BillingTableDeps
{
    std::shared_ptr<DiningTablesNotifier> tables;
    std::shared_ptr<TableManagementEnabledNotifier> enabled;
    std::shared_ptr<LoadedStateNotifier<bool>> visible;
    std::shared_ptr<SelectedBillingTableNotifier> selectedId;
    std::shared_ptr<SelectedBillingTable> selected;
};

// The register's table chooser with the customer chip beside it.
struct BillingTableControlsDeps
{
    BillingTableDeps tables;
    std::shared_ptr<CustomerModuleNotifier> customerModule;
    std::function<BillingCustomerBar *(bool compact, bool fillWidth, QWidget *parent)> customerBar;
};

// What the payment page works with. The open bill is reached through its handle (a restore builds it
// afresh); the sale's services are taken when the sale starts.
struct CheckoutScreenDeps
{
    Live<BillingController> bill;
    std::shared_ptr<ThemeModeNotifier> theme;
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<PaymentMethodsNotifier> paymentMethods;
    std::shared_ptr<ShopProfileNotifier> shopProfile;
    std::shared_ptr<AppLanguageNotifier> language;
    BillingCustomerDeps customer;
    std::function<SaleServices()> sale;
};
