/*
 * Reports the register's unsaved work from the container and installs an open-work source that
 * reads or drops it. Each holder is checked with exists before it is used, so holders not yet made
 * are left alone and count as no work.
 */
#include "app/openworkwiring.h"

#include <QPointer>

#include "core/state/currency.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingproviders.h"

OpenWork openWorkOf(ProviderContainer &c)
{
    OpenWork work;
    if (c.exists(billingControllerProvider)) {
        const BillingState &bill = c.read(billingControllerProvider)->state();
        work.billLines = bill.items.size();
        work.billTotal = c.read(currencyFormatterProvider)->state().format(bill.total(), true);
    }
    if (c.exists(heldBillsProvider))
        work.heldBills = c.read(heldBillsProvider)->state().size();
    return work;
}

void installOpenWorkSource(ProviderContainer &c)
{
    c.overrideWith(openWorkSourceProvider, [](ProviderContainer &container) {
        auto source = std::make_shared<OpenWorkSource>();
        QPointer<ProviderContainer> guarded(&container);
        // The source holds the container through a QPointer. Once the container is gone, read
        // returns an empty OpenWork and drop does nothing.
        source->read = [guarded] { return guarded ? openWorkOf(*guarded) : OpenWork{}; };
        source->drop = [guarded] {
            if (!guarded)
                return;
            // Held bills are emptied first. Then the cart is cleared through the controller, or
            // only the selected customer is reset when no controller exists yet.
            if (guarded->exists(heldBillsProvider))
                guarded->read(heldBillsProvider)->setState({});
            // Emptying the bill lets its customer and table go too.
            if (guarded->exists(billingControllerProvider))
                guarded->read(billingControllerProvider)->clearCart();
            else if (guarded->exists(selectedBillingCustomerProvider))
                guarded->read(selectedBillingCustomerProvider)->setState(std::nullopt);
        };
        return source;
    });
}
