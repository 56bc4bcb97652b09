/*
 * Binds the register's printing calls to the app's holders. registerPrintServices gathers what
 * RegisterPrintActions needs, and registerPrintingProvider builds one NoPrinterRegisterPrinting
 * from it. Reprint, last bill and cash drawer pass straight to RegisterPrintActions with those
 * services. The printer connect sheet is built from deps made fresh at each opening.
 */
#include "features/billing/presentation/noprinterregisterprinting.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "core/router/approuter.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/presentation/registerprintactions.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receiptprint.h"
#include "features/printing/presentation/printerconnectpanel.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

RegisterPrintServices registerPrintServices(ProviderContainer &c)
{
    // Printer status, shop profile and customer-module visibility are read once here. The bill
    // repository, customer repository and connected printer are read through the container at each
    // call of their lambdas, which hold it by reference.
    return {c.read(printerStatusProvider),
            c.read(shopProfileProvider),
            c.read(customerModuleVisibleProvider),
            [&c] { return c.read(billRepositoryProvider); },
            [&c] { return c.read(customerRepositoryProvider); },
            [&c] { return c.read(connectedPrinterProvider); }};
}

const Provider<RegisterPrinting> registerPrintingProvider(u"registerPrintingProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<NoPrinterRegisterPrinting>(registerPrintServices(c), [&c] { return printerScreenDeps(c); });
});

QCoro::Task<> NoPrinterRegisterPrinting::reprintBill(QWidget *context, qint64 billId)
{
    co_await RegisterPrintActions::reprintBill(context, m_services, billId);
}

QCoro::Task<> NoPrinterRegisterPrinting::printLastBill(QWidget *context)
{
    co_await RegisterPrintActions::printLastBill(context, m_services);
}

QCoro::Task<> NoPrinterRegisterPrinting::openCashDrawer(QWidget *context)
{
    co_await RegisterPrintActions::openCashDrawer(context, m_services);
}

QCoro::Task<> NoPrinterRegisterPrinting::showPrinterConnectSheet(QWidget *context)
{
    // Asked at each opening, so the sheet is built from the holders as they are then.
    PrinterScreenDeps deps = m_connectSheet();
    co_await ::showPrinterConnectSheet(std::move(deps), context);
}
