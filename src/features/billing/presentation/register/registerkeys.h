#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "features/billing/domain/billingmode.h"
#include "features/billing/presentation/register/registerdeps.h"

class RegisterSales;
class ScannerListener;

// The register's keys: F9 quick checkout, F12 the payment page and, in the scanner layout,
// Control+P the last bill and Alt+D the cash drawer. They answer wherever the keyboard is in the
// window while the register is the page shown (a shortcut of a hidden widget never fires); a dialog
// or a page over it covers them.
class RegisterKeys : public QObject
{
    Q_OBJECT
public:
    // `mode` reads the register's layout as each key comes.
    RegisterKeys(const RegisterOpenBill &bill, const RegisterSaleRoads &sale, QWidget *registerPage,
                 RegisterSales *sales, std::function<BillingMode()> mode);

    // The wedge scanner's listener: each key lets the keys it still holds act first, as they were
    // typed before it.
    void setListener(ScannerListener *listener);

    // True while something else holds the cashier: a page pushed over the register, a dialog, a
    // running checkout's question, a menu. Keys and scans do nothing then. The open list of one of
    // the register's own drop-downs is no cover.
    bool isCovered() const;

    // The key actions, bound to F9, F12, Control+P and Alt+D.
    void quickCheckoutKey();
    void checkoutKey();
    void printLastKey();
    void cashDrawerKey();

private:
    // How every key opens: the keys the listener still holds act first, then the key is the
    // register's unless something covers it.
    bool opens();
    // How a sale key opens: the total to sell, or none when covered, while a sale runs, or for a
    // total of 0 or less.
    std::optional<double> opensSale();
    // How a key of the scanner layout opens: only in that layout.
    bool opensInScanner();

    RegisterOpenBill m_bill;
    RegisterSaleRoads m_sale;
    QPointer<QWidget> m_page;
    RegisterSales *m_sales;
    std::function<BillingMode()> m_mode;
    QPointer<ScannerListener> m_listener;
};
