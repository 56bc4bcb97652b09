#include "features/billing/presentation/noprinterregisterprinting.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "core/router/approuter.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/presentation/registerprintactions.h"
#include "features/printing/presentation/printerconnectpanel.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const Provider<RegisterPrinting> registerPrintingProvider(u"registerPrintingProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<NoPrinterRegisterPrinting>(c);
});

QCoro::Task<> NoPrinterRegisterPrinting::reprintBill(QWidget *context, qint64 billId)
{
    co_await RegisterPrintActions::reprintBill(context, m_container, billId);
}

QCoro::Task<> NoPrinterRegisterPrinting::printLastBill(QWidget *context)
{
    co_await RegisterPrintActions::printLastBill(context, m_container);
}

QCoro::Task<> NoPrinterRegisterPrinting::openCashDrawer(QWidget *context)
{
    co_await RegisterPrintActions::openCashDrawer(context, m_container);
}

QCoro::Task<> NoPrinterRegisterPrinting::showPrinterConnectSheet(QWidget *context)
{
    PrinterScreenDeps deps = printerScreenDeps(m_container);
    co_await ::showPrinterConnectSheet(std::move(deps), context);
}
