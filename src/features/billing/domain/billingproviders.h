#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/database/records.h"
#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"
#include "features/billing/domain/billingstate.h"

// The register's app-wide holders; none of them is saved.

// The customer of the open bill, or none.
using SelectedBillingCustomerNotifier = StateNotifier<std::optional<Customer>>;
extern const Provider<SelectedBillingCustomerNotifier> selectedBillingCustomerProvider;

// Parked bills, oldest first; lost when the application ends.
class HeldBillsNotifier : public StateNotifier<QList<HeldBill>>
{
    Q_OBJECT
public:
    void add(HeldBill bill);
    // Out-of-range positions change nothing.
    void removeAt(qsizetype index);
};
extern const Provider<HeldBillsNotifier> heldBillsProvider;

// Bills saved by the register's one-key sales (quick pay, instant print) in this run.
class PrintCountNotifier : public StateNotifier<qint64>
{
    Q_OBJECT
public:
    PrintCountNotifier() : StateNotifier<qint64>(0) {}
    void increment() { setState(state() + 1); }
};
extern const Provider<PrintCountNotifier> printCountProvider;

// The payment method of "Quick pay"; "Cash" at first.
using QuickPayMethodNotifier = StateNotifier<QString>;
extern const Provider<QuickPayMethodNotifier> billingQuickPayMethodProvider;

// The item grid's search text; auto-disposing, so the register opens with an empty search.
using BillingSearchQueryNotifier = StateNotifier<QString>;
extern const Provider<BillingSearchQueryNotifier> billingSearchQueryProvider;
