#include "features/printing/domain/receiptprinting.h"

#include <stdexcept>

#include "features/printing/domain/receiptprint.h"

const Provider<ReceiptPrinter> receiptPrinterProvider(QStringLiteral("receiptPrinterProvider"),
                                                      [](ProviderContainer &c) -> std::shared_ptr<ReceiptPrinter> {
                                                          return std::make_shared<PrintingReceiptPrinter>(c);
                                                      });

QCoro::Task<> NoReceiptPrinter::printBill(Bill, QList<BillItem>)
{
    throw std::runtime_error("No printer connected");
    co_return;
}
