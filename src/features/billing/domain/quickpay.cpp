#include "features/billing/domain/quickpay.h"

QCoro::Task<> performBillingQuickPay(ProviderContainer &container, std::shared_ptr<QuickPayHost> host,
                                     QString paymentMethod)
{
    const SaleServices services = SaleServices::fromContainer(container);
    const SalePolicy policy = SalePolicy::quickPay();
    SaleRequest request;
    request.paymentMethod = std::move(paymentMethod);
    co_await completeSale(services, policy, std::move(host), std::move(request));
}
