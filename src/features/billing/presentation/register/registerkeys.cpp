/*
 * Binds F9, F12, Control+P and Alt+D on the register page to four actions. Every key passes
 * through one gate: opens() first lets the scanner listener hand over keys it still holds, then
 * isCovered decides whether the register owns the keyboard. The sale keys also need RegisterSales
 * to be idle and the live bill total to be above 0. The print and drawer keys need the scanner
 * layout. The actions go to RegisterSales or to the print actions, both read from the sale group
 * at the moment of use.
 */
#include "features/billing/presentation/register/registerkeys.h"

#include <QApplication>
#include <QShortcut>

#include "core/widgets/scanner/scannerlistener.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/billprintactions.h"
#include "features/billing/presentation/register/registersales.h"
#include "features/billing/presentation/register/registerscans.h"

using namespace Qt::Literals::StringLiterals;

RegisterKeys::RegisterKeys(const RegisterOpenBill &bill, const RegisterSaleRoads &sale, QWidget *registerPage,
                           RegisterSales *sales, std::function<BillingMode()> mode)
    : QObject(registerPage), m_bill(bill), m_sale(sale), m_page(registerPage), m_sales(sales), m_mode(std::move(mode))
{
    setObjectName(u"registerKeys"_s);
    // Each shortcut is parented to the page in window context, so it fires from any focused widget
    // of the page's window, but only while the page is visible.
    auto bind = [this, registerPage](const QKeySequence &keys, void (RegisterKeys::*action)(), const QString &name) {
        auto *shortcut = new QShortcut(keys, registerPage);
        shortcut->setObjectName(name);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    bind(QKeySequence(Qt::Key_F9), &RegisterKeys::quickCheckoutKey, u"keyF9"_s);
    bind(QKeySequence(Qt::Key_F12), &RegisterKeys::checkoutKey, u"keyF12"_s);
    bind(QKeySequence(Qt::ControlModifier | Qt::Key_P), &RegisterKeys::printLastKey, u"keyCtrlP"_s);
    bind(QKeySequence(Qt::AltModifier | Qt::Key_D), &RegisterKeys::cashDrawerKey, u"keyAltD"_s);
}

void RegisterKeys::setListener(ScannerListener *listener)
{
    m_listener = listener;
}

bool RegisterKeys::isCovered() const
{
    // The open list of one of the register's own drop-downs is part of it: a scan closes it.
    const QWidget *ownList = RegisterScans::openDropDownOf(m_page) ? QApplication::activePopupWidget() : nullptr;
    // Covered when the page is hidden, a modal is active, or any popup other than the page's own
    // drop-down list is open.
    if (!m_page->isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget() != ownList)
        return true;
    // Otherwise covered only when focus sits in a window other than the page's or that list's; no
    // focused widget at all counts as uncovered.
    const QWidget *focus = QApplication::focusWidget();
    return focus && focus->window() != m_page->window() && focus->window() != ownList;
}

bool RegisterKeys::opens()
{
    // Handing over first lets the keys the listener buffered act before this one, so the typed
    // order is kept.
    if (m_listener)
        m_listener->handOver();
    return !isCovered();
}

std::optional<double> RegisterKeys::opensSale()
{
    if (!opens() || m_sales->isBusy())
        return std::nullopt;
    // Read through the Live controller each time, so the bill rebuilt by a restore is the one
    // checked.
    const double total = m_bill.controller()->state().total();
    if (total <= 0)
        return std::nullopt;
    return total;
}

bool RegisterKeys::opensInScanner()
{
    return opens() && m_mode() == BillingMode::scanner;
}

void RegisterKeys::quickCheckoutKey()
{
    if (!opensSale())
        return;
    // The scanner layout pays at once with the stored quick-pay method; the other layouts follow
    // the shop's quick-checkout mode.
    if (m_mode() == BillingMode::scanner)
        m_sales->quickPay(m_sale.quickPayMethod->state());
    else
        m_sales->quickCheckout();
}

void RegisterKeys::checkoutKey()
{
    if (const std::optional<double> total = opensSale())
        m_sales->openPaymentPage(*total);
}

void RegisterKeys::printLastKey()
{
    if (opensInScanner())
        m_sale.printing()->printLastBill(m_page);
}

void RegisterKeys::cashDrawerKey()
{
    if (opensInScanner())
        m_sale.printing()->openCashDrawer(m_page);
}
