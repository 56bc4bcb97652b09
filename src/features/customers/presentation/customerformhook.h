#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/providers/live.h"
#include "core/providers/providercontainer.h"

class CustomerRepository;
class QWidget;

// Builds the new-customer form as a page. The page is pushed above the shell and closes itself
// through its router (AppRouter::closePage) with true when it saved a customer, false otherwise.
class CustomerFormPages
{
public:
    virtual ~CustomerFormPages() = default;
    virtual QWidget *newCustomerForm() = 0;
};

// The customer form of the customer screens.
class CustomerFormScreenPages : public CustomerFormPages
{
public:
    explicit CustomerFormScreenPages(Live<CustomerRepository> customers);
    QWidget *newCustomerForm() override;

private:
    Live<CustomerRepository> m_customers;
};

extern const Provider<CustomerFormPages> customerFormPagesProvider;

// Opens the new-customer form over the window of `from`; true when a customer was saved.
QCoro::Task<bool> openNewCustomerForm(std::shared_ptr<CustomerFormPages> pages, QWidget *from);
