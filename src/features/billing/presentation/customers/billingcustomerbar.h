#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "features/billing/domain/billingproviders.h"

class CustomerModuleNotifier;
class QPushButton;
class QToolButton;
class ThemeModeNotifier;

// What the customer chip works with: the bill's customer, whether customers are shown, the look,
// and the picker sheet it opens over a view.
struct BillingCustomerBarDeps
{
    std::shared_ptr<SelectedBillingCustomerNotifier> selectedCustomer;
    std::shared_ptr<CustomerModuleNotifier> customerModuleVisible;
    std::shared_ptr<ThemeModeNotifier> themeMode;
    std::function<QCoro::Task<>(QWidget *context)> pickCustomer;
};

// The register's chip for the customer of the open bill: "Select contact", or the customer's name
// with a mark that detaches them; a click opens the picker sheet. Takes no space while the customer
// features are hidden.
class BillingCustomerBar : public QWidget
{
    Q_OBJECT
public:
    BillingCustomerBar(BillingCustomerBarDeps deps, bool compact, bool fillWidth, QWidget *parent = nullptr);

private:
    void render();

    BillingCustomerBarDeps m_deps;
    bool m_compact;
    bool m_fillWidth;
    QPushButton *m_chip = nullptr;
    QToolButton *m_detach = nullptr;
};
