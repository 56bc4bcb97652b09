#include "features/printing/domain/printerstatus.h"

using namespace Qt::Literals::StringLiterals;

const Provider<PrinterStatusNotifier> printerStatusProvider(u"printerStatusProvider"_s, [](ProviderContainer &) {
    return std::make_shared<PrinterStatusNotifier>();
});

QCoro::Task<> PrinterStatusNotifier::ensureUsbSessionActive()
{
    co_return;
}

QCoro::Task<> PrinterStatusNotifier::disconnect()
{
    PrinterStatus next = state();
    next.type = PrinterConnectionType::none;
    next.isConnected = false;
    next.isPrinting = false;
    setState(next);
    co_return;
}
