/*
 * Registers the providers behind the customer screens: the search text and, per customer id,
 * lookups of the profile, the bills and the frequent items. Each factory reads the repository and
 * captures it with the id, and the lookup starts loading as soon as it is created.
 */
#include "features/customers/domain/customerproviders.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CustomerSearchQueryNotifier>
    customerSearchQueryProvider(u"customerSearchQueryProvider"_s,
                                [](ProviderContainer &) { return std::make_shared<CustomerSearchQueryNotifier>(); });

const ProviderFamily<CustomerLookup> customerByIdProvider(u"customerByIdProvider"_s, [](ProviderContainer &c,
                                                                                        qint64 id) {
    // The lambda holds its own shared pointer to the repository, so the repository stays alive
    // while the load runs.
    auto repo = c.read(customerRepositoryProvider);
    return std::make_shared<CustomerLookup>([repo, id] { return repo->getById(id); });
});

const ProviderFamily<CustomerBillsLookup> customerBillsProvider(u"customerBillsProvider"_s, [](ProviderContainer &c,
                                                                                               qint64 id) {
    auto repo = c.read(customerRepositoryProvider);
    return std::make_shared<CustomerBillsLookup>([repo, id] { return repo->getBillsForCustomer(id); });
});

const ProviderFamily<CustomerTopItemsLookup>
    customerTopItemsProvider(u"customerTopItemsProvider"_s, [](ProviderContainer &c, qint64 id) {
        auto repo = c.read(customerRepositoryProvider);
        return std::make_shared<CustomerTopItemsLookup>([repo, id] { return repo->getTopItemsForCustomer(id); });
    });
