#include "features/billing/presentation/customers/billingcustomerwiring.h"

#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customermodule.h"
#include "features/customers/presentation/customerformhook.h"

BillingCustomerDeps billingCustomerDeps(ProviderContainer &c)
{
    return {c.read(customerModuleVisibleProvider), c.read(selectedBillingCustomerProvider),
            Live(c, customerRepositoryProvider),
            [&c](QWidget *from) { return openNewCustomerForm(c.read(customerFormPagesProvider), from); }};
}
