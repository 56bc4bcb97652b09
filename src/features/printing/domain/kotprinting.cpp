#include "features/printing/domain/kotprinting.h"

#include <stdexcept>

#include "features/printing/domain/receiptprint.h"

const Provider<KotPrinter> kotPrinterProvider(QStringLiteral("kotPrinterProvider"),
                                              [](ProviderContainer &c) -> std::shared_ptr<KotPrinter> {
                                                  return std::make_shared<KotPrintService>(c);
                                              });

QCoro::Task<> NoKotPrinter::printCart(QList<TicketLine> lines, std::optional<QString>)
{
    if (lines.isEmpty())
        co_return;
    throw std::runtime_error("No printer connected. Connect a printer in Settings.");
}
