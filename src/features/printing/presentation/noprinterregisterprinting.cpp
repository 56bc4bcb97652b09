/*
 * Stands in for register printing when no printer is set up. Reprint and cash drawer only show an
 * orange warning. Printing the last bill fetches the newest bill, then either reports that there
 * is none or goes through reprintBill to the "No printer connected" warning. The connect sheet
 * becomes a route push to the printer settings page.
 */
#include "features/printing/presentation/noprinterregisterprinting.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "core/router/approuter.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/data/billrepository.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const Provider<RegisterPrinting> registerPrintingProvider(u"registerPrintingProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<NoPrinterRegisterPrinting>(c);
});

namespace {
const QColor warningOrange(0xFFED8936);
}

QCoro::Task<> NoPrinterRegisterPrinting::reprintBill(QWidget *context, qint64)
{
    // A null context means no page asked, so nothing is shown.
    if (context)
        showAppSnackBar(u"No printer connected. Please connect a printer first."_s, warningOrange, 3s);
    co_return;
}

QCoro::Task<> NoPrinterRegisterPrinting::printLastBill(QWidget *context)
{
    // The guard turns null if the page is deleted while the bill is fetched, and then no snackbar
    // is shown at all.
    QPointer<QWidget> guard(context);
    auto bills = m_container.read(billRepositoryProvider);
    const QList<Bill> newest = co_await bills->getRecentBills(1);
    if (!guard)
        co_return;
    if (newest.isEmpty()) {
        showAppSnackBar(u"No bills to print yet."_s, QColor(0xFF323232), 4s);
        co_return;
    }
    // Going through reprintBill gives the same "No printer connected" answer as a direct reprint
    // of that bill.
    co_await reprintBill(guard.data(), newest.first().id);
}

QCoro::Task<> NoPrinterRegisterPrinting::openCashDrawer(QWidget *context)
{
    if (context)
        showAppSnackBar(u"No printer connected. Connect a printer to open the drawer."_s, warningOrange, 4s);
    co_return;
}

QCoro::Task<> NoPrinterRegisterPrinting::showPrinterConnectSheet(QWidget *context)
{
    // With no context, or no router above it, the call does nothing.
    if (AppRouter *router = context ? AppRouter::of(context) : nullptr)
        router->push(u"/printer-settings"_s);
    co_return;
}
