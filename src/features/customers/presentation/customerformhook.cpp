#include "features/customers/presentation/customerformhook.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/router/approuter.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CustomerFormPages> customerFormPagesProvider(u"customerFormPagesProvider"_s, [](ProviderContainer &) {
    return std::static_pointer_cast<CustomerFormPages>(std::make_shared<PlaceholderCustomerFormPages>());
});

QWidget *PlaceholderCustomerFormPages::newCustomerForm(ProviderContainer &)
{
    auto *page = new QWidget;
    page->setObjectName(u"customerFormPlaceholder"_s);
    page->setAccessibleName(u"Add customer"_s);
    auto *column = new QVBoxLayout(page);
    column->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(u"Add customer"_s, page);
    title->setStyleSheet(u"font-size: 22px; font-weight: 600;"_s);
    auto *text = new QLabel(u"The customer form is not available yet; nothing was saved."_s, page);
    auto *back = new QPushButton(u"Back"_s, page);
    back->setObjectName(u"customerFormBack"_s);
    column->addWidget(title, 0, Qt::AlignCenter);
    column->addWidget(text, 0, Qt::AlignCenter);
    column->addWidget(back, 0, Qt::AlignCenter);
    QObject::connect(back, &QPushButton::clicked, page, [page] {
        if (auto *router = AppRouter::of(page))
            router->closePage(page, false);
    });
    return page;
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
