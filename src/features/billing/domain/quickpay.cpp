/*
 * Wraps the chosen payment method in a sale request that carries nothing else and runs it through
 * completeSale under the quick-pay policy.
 */
#include "features/billing/domain/quickpay.h"

QCoro::Task<> performBillingQuickPay(SaleServices services, std::shared_ptr<QuickPayHost> host, QString paymentMethod)
{
    const SalePolicy policy = SalePolicy::quickPay();
    SaleRequest request;
    request.paymentMethod = std::move(paymentMethod);
    co_await completeSale(std::move(services), policy, std::move(host), std::move(request));
}
