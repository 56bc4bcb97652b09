#pragma once

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/database/records.h"
#include "features/billing/presentation/billingviewdeps.h"

class QComboBox;
class QPushButton;
class QStackedWidget;

// The payment page's contact chooser: "Walk-in (no contact)" or one of the first 100 customers (the
// attached one first when not among them), and "Browse or add contact". A choice attaches the
// customer and is reported through the callback. Takes no space while the customer features are
// hidden.
class BillingCheckoutCustomerSelector : public QWidget
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(const std::optional<Customer> &)>;
    static constexpr int pageSize = 100;

    BillingCheckoutCustomerSelector(BillingCustomerDeps deps, OnChanged onChanged, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    QComboBox *dropdown() const { return m_combo; }

    QCoro::Task<> reload();
    void onDropdownChanged(std::optional<qint64> id);
    QCoro::Task<> browseAll();

private:
    void render();

    BillingCustomerDeps m_deps;
    OnChanged m_onChanged;
    QList<Customer> m_customers;
    bool m_loading = true;
    bool m_rendered = false;
    QList<Customer> m_renderedCustomers;
    std::optional<Customer> m_renderedSelected;
    QStackedWidget *m_box = nullptr;
    QComboBox *m_combo = nullptr;
    QPushButton *m_browse = nullptr;
};
