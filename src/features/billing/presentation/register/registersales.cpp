/*
 * Runs the register's sale roads. Quick pay and the one-key direct-print sale go through
 * completeSale with a policy and a RegisterSaleHost. The payment page is opened through the sale
 * group's openCheckout and awaited. m_running is set when a road starts and cleared when it ends;
 * for direct print it is cleared as soon as the bill is stored. Together with the controller's
 * processing flag it makes up isBusy, which the keys and pay-action buttons check before starting
 * anything. The host asks the no-printer question and shows the sale's messages as snackbars.
 */
#include "features/billing/presentation/register/registersales.h"

#include <QColor>

#include "core/logging/applog.h"
#include "core/look/messagecolors.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/viewjob.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/completesale.h"
#include "features/billing/presentation/cart/billingpayactionsrow.h"
#include "features/billing/presentation/register/registerdialogs.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The register's question and messages for its one-key sales, shown as the road's policy says.
class RegisterSaleHost : public SaleHost
{
public:
    RegisterSaleHost(QWidget *page, const SalePolicy &policy, std::function<void()> onStored = {})
        : m_page(page), m_quietOnceViewGone(policy.quietOnceViewGone), m_failureShownFor(policy.failureShownFor),
          m_onStored(std::move(onStored))
    {
    }
    QCoro::Task<bool> confirmSaveWithoutPrinter() override
    {
        // A page already gone declines at once, without asking.
        if (!m_page)
            co_return false;
        QPointer<QWidget> page = m_page;
        const bool proceed =
            co_await askRegisterQuestion(page, u"printerNotConnectedDialog"_s, u"Printer Not Connected"_s,
                                         u"No printer is connected. The bill will be saved but not printed. "
                                         "Do you want to proceed?"_s,
                                         u"Proceed"_s);
        // The page can close while the question is open, so proceeding needs both the confirmation
        // and a page that is still there.
        co_return proceed &&page;
    }
    void showMessage(const QString &text, SaleMessageKind kind) override
    {
        // Under the quiet policy, messages other than print failures are dropped once the page is
        // gone; a print failure is shown even then.
        if (m_quietOnceViewGone && kind != SaleMessageKind::printFailure && !m_page)
            return;
        const QColor colour = kind == SaleMessageKind::success   ? MessageColors::success
                              : kind == SaleMessageKind::failure ? MessageColors::danger
                                                                 : MessageColors::warning;
        // Failures stay up for the policy's time; successes and any other kind stay up for 2 s.
        showAppSnackBar(text, colour, kind == SaleMessageKind::failure ? m_failureShownFor : 2s);
    }
    void saleStored() override
    {
        if (m_onStored)
            m_onStored();
    }

private:
    QPointer<QWidget> m_page;
    bool m_quietOnceViewGone;
    std::chrono::milliseconds m_failureShownFor;
    std::function<void()> m_onStored;
};

} // namespace

RegisterSales::RegisterSales(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                             QWidget *registerPage)
    : QObject(registerPage), m_bill(bill), m_look(look), m_sale(sale), m_page(registerPage)
{
    setObjectName(u"registerSales"_s);
    m_quickPayHost = std::make_shared<RegisterSaleHost>(registerPage, SalePolicy::quickPay());
    // The register is free again once the bill is stored, while its receipt still prints.
    QPointer<RegisterSales> self(this);
    // Only the direct-print host clears the flag on storing; the quick-pay host has no callback,
    // so quick pay stays busy until its road ends.
    m_instantHost = std::make_shared<RegisterSaleHost>(registerPage, SalePolicy::instantPrint(), [self] {
        if (self)
            self->m_running = false;
    });
}

QCoro::Task<> RegisterSales::runSale(SalePolicy policy, std::shared_ptr<SaleHost> host, QString method)
{
    m_running = true;
    // The services are built afresh for each sale, so the database and printers that a restore or
    // release put in place are the ones used.
    const SaleServices services = m_sale.saleServices();
    SaleRequest request;
    request.paymentMethod = std::move(method);
    auto selling = completeSale(services, std::move(policy), std::move(host), std::move(request));
    // The flag is cleared through the callback handed to answerView together with this object.
    auto answered = answerView(this, std::move(selling), [this] { m_running = false; });
    co_await std::move(answered);
}

QCoro::Task<> RegisterSales::quickPay(QString method)
{
    return runSale(SalePolicy::quickPay(), m_quickPayHost, std::move(method));
}

QCoro::Task<> RegisterSales::instantPrint()
{
    // The direct-print sale always pays in cash.
    return runSale(SalePolicy::instantPrint(), m_instantHost, u"cash"_s);
}

// own guard: awaits the payment page it opens over the register
QCoro::Task<> RegisterSales::openPaymentPage(double total, std::optional<QString> initialMethod)
{
    QPointer<RegisterSales> self(this);
    m_running = true;
    try {
        co_await m_sale.openCheckout(m_page, total, initialMethod);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"BillingScreen: the checkout page failed"_s, AppLog::describe(e));
    }
    // The flag is touched only if this object survived the wait.
    if (self)
        m_running = false;
}

bool RegisterSales::isBusy() const
{
    // The controller's processing flag counts too, so a checkout of the open bill running
    // elsewhere also blocks new sales.
    return m_running || m_bill.controller()->state().isProcessing;
}

QCoro::Task<> RegisterSales::quickCheckout()
{
    const double total = m_bill.controller()->state().total();
    if (total <= 0)
        co_return;
    std::optional<QString> method;
    // askPayment opens the page with no method; the three direct modes preselect one, so
    // directCard with a total of 250 opens the page for 250 with card chosen; directPrint skips
    // the page for the cash print sale.
    switch (m_look.shopProfile->state().quickCheckoutMode) {
    case QuickCheckoutMode::askPayment:
        break;
    case QuickCheckoutMode::directCash:
        method = u"cash"_s;
        break;
    case QuickCheckoutMode::directCard:
        method = u"card"_s;
        break;
    case QuickCheckoutMode::directUpi:
        method = u"upi"_s;
        break;
    case QuickCheckoutMode::directPrint:
        co_await instantPrint();
        co_return;
    }
    co_await openPaymentPage(total, method);
}

void RegisterSales::wirePayActions(BillingPayActionsRow *row)
{
    QPointer<RegisterSales> self(this);
    // The buttons hold a QPointer, so a click after this object is gone does nothing, and a click
    // while busy is ignored.
    row->onQuickPay = [self](const QString &method) {
        if (self && !self->isBusy())
            self->quickPay(method);
    };
    row->onCheckout = [self] {
        if (!self || self->isBusy())
            return;
        // The total is read at the moment of the click.
        const double total = self->m_bill.controller()->state().total();
        self->openPaymentPage(total);
    };
}
