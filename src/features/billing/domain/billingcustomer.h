#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/database/records.h"

class Connection;
class CustomerRepository;

// The customer values stored with a bill; name and phone are never empty texts.
struct ResolvedBillCustomer
{
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<qint64> customerId;
    bool operator==(const ResolvedBillCustomer &) const = default;
};

// Turns the customer picked for the bill and any typed name and phone into the stored values.
// Typed values win over the picked customer's. The phone is looked up (only while the customer
// features are shown) when nobody was picked or a different phone was typed; a picked customer
// whose phone is unchanged keeps their id. No customer record is ever created here. Lookup errors
// reach the caller.
QCoro::Task<ResolvedBillCustomer> resolveBillCustomer(CustomerRepository &customers, bool customerFeaturesShown,
                                                      std::optional<Customer> selected,
                                                      std::optional<QString> manualName = std::nullopt,
                                                      std::optional<QString> manualPhone = std::nullopt);

// Adds a stored bill to its customer's spend and visits; a bill without a customer id changes
// nothing. Errors reach the caller.
QCoro::Task<> recordBillForCustomer(CustomerRepository &customers, const Bill &bill);
// The same inside a job of the caller's.
void recordBillForCustomer(Connection &c, const Bill &bill);
