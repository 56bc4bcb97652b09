/*
 * Builds the bill customer views' dependencies from the app's provider container.
 */
#include "features/billing/presentation/customers/billingcustomerwiring.h"

#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customermodule.h"
#include "features/customers/presentation/customerformhook.h"

BillingCustomerDeps billingCustomerDeps(ProviderContainer &c)
{
    return {.customerModule = c.read(customerModuleVisibleProvider),
            .selected = c.read(selectedBillingCustomerProvider),
            .customers = Live(c, customerRepositoryProvider),
            .newCustomerForm = [&c](QWidget *from) {
                // Captures the container by reference and reads the form pages at each call, so
                // the container has to outlive these deps.
                return openNewCustomerForm(c.read(customerFormPagesProvider), from);
            }};
}
