#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

#include "core/providers/live.h"
#include "features/customers/domain/customerproviders.h"

class CurrencyNotifier;
class CustomerRepository;

// One customer's three lookups. Each is dropped and loaded afresh after an edit.
struct CustomerLookups
{
    Live<CustomerLookup> profile;
    Live<CustomerBillsLookup> bills;
    Live<CustomerTopItemsLookup> topItems;
};

// What the customer screens work with. The repository is read when used (a restore replaces it).
struct CustomerScreensDeps
{
    Live<CustomerRepository> customers;
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<CustomerSearchQueryNotifier> searchQuery;
    std::function<CustomerLookups(qint64 customerId)> lookups;
};
