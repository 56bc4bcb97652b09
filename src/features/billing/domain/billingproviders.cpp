/*
 * Builds the register's in-memory holders, each starting empty or at a fixed value: no customer,
 * no held bills, a zero count, "Cash" and an empty search. Held bills change only by publishing a
 * changed copy of the list.
 */
#include "features/billing/domain/billingproviders.h"

using namespace Qt::Literals::StringLiterals;

const Provider<SelectedBillingCustomerNotifier>
    selectedBillingCustomerProvider(u"selectedBillingCustomerProvider"_s, [](ProviderContainer &) {
        return std::make_shared<SelectedBillingCustomerNotifier>(std::nullopt);
    });

const Provider<HeldBillsNotifier> heldBillsProvider(u"heldBillsProvider"_s, [](ProviderContainer &) {
    return std::make_shared<HeldBillsNotifier>();
});

const Provider<PrintCountNotifier> printCountProvider(u"printCountProvider"_s, [](ProviderContainer &) {
    return std::make_shared<PrintCountNotifier>();
});

const Provider<QuickPayMethodNotifier>
    billingQuickPayMethodProvider(u"billingQuickPayMethodProvider"_s, [](ProviderContainer &) {
        return std::make_shared<QuickPayMethodNotifier>(u"Cash"_s);
    });

const Provider<BillingSearchQueryNotifier> billingSearchQueryProvider(
    u"billingSearchQueryProvider"_s,
    [](ProviderContainer &) { return std::make_shared<BillingSearchQueryNotifier>(QString()); }, true);

void HeldBillsNotifier::add(HeldBill bill)
{
    // Copying and then setting replaces the state whole, so listeners see one change per added
    // bill.
    QList<HeldBill> next = state();
    next.append(std::move(bill));
    setState(std::move(next));
}

void HeldBillsNotifier::removeAt(qsizetype index)
{
    // An index of -1, or 3 with three bills held, returns before any copy and publishes nothing.
    if (index < 0 || index >= state().size())
        return;
    QList<HeldBill> next = state();
    next.removeAt(index);
    setState(std::move(next));
}
