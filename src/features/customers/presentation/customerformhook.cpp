#include "features/customers/presentation/customerformhook.h"

#include <QPointer>

#include "core/router/approuter.h"
#include "features/customers/presentation/customerformscreen.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CustomerFormPages> customerFormPagesProvider(u"customerFormPagesProvider"_s, [](ProviderContainer &) {
    return std::static_pointer_cast<CustomerFormPages>(std::make_shared<CustomerFormScreenPages>());
});

QWidget *CustomerFormScreenPages::newCustomerForm(ProviderContainer &container)
{
    return new CustomerFormScreen(container, std::nullopt);
}

QCoro::Task<bool> openNewCustomerForm(ProviderContainer &container, QWidget *from)
{
    AppRouter *router = AppRouter::of(from);
    if (!router)
        co_return false;
    QPointer<AppRouter> guard = router;
    QWidget *page = container.read(customerFormPagesProvider)->newCustomerForm(container);
    const QVariant result = co_await router->pushPageForResult(page, u"/customers/new"_s);
    co_return result.toBool();
}
