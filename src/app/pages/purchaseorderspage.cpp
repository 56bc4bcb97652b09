/*
 * Makes the purchase orders page as a new PurchaseOrdersScreen widget.
 */
#include "app/routepages.h"
#include "features/purchases/presentation/purchaseordersscreen.h"

QWidget *RoutePages::purchaseOrders(ProviderContainer &c)
{
    return new PurchaseOrdersScreen(c);
}
