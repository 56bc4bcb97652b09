/*
 * Supplies the new-customer form as a page and opens it through the app router. The provider wraps
 * a live repository handle in CustomerFormScreenPages. openNewCustomerForm asks it for a fresh
 * CustomerFormScreen, pushes that under its route and awaits the value the page closes with.
 */
#include "features/customers/presentation/customerformhook.h"

#include "core/router/approuter.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/presentation/customerformscreen.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CustomerFormPages> customerFormPagesProvider(u"customerFormPagesProvider"_s, [](ProviderContainer &c) {
    // The form reads the repository when it saves: a restore replaces it.
    auto pages = std::make_shared<CustomerFormScreenPages>(Live(c, customerRepositoryProvider));
    return std::static_pointer_cast<CustomerFormPages>(pages);
});

CustomerFormScreenPages::CustomerFormScreenPages(Live<CustomerRepository> customers) : m_customers(std::move(customers))
{
}

QWidget *CustomerFormScreenPages::newCustomerForm()
{
    // Each call builds a new form with no customer, so the form creates a customer rather than
    // editing one.
    return new CustomerFormScreen(m_customers, std::nullopt);
}

QCoro::Task<bool> openNewCustomerForm(std::shared_ptr<CustomerFormPages> pages, QWidget *from)
{
    AppRouter *router = AppRouter::of(from);
    // With no router above `from`, nothing is shown and the answer is false, the same as a
    // cancelled form.
    if (!router)
        co_return false;
    QWidget *page = pages->newCustomerForm();
    const QVariant result = co_await router->pushPageForResult(page, u"/customers/new"_s);
    co_return result.toBool();
}
