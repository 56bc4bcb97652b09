#include "features/printing/domain/receiptprinting.h"

#include <stdexcept>

const Provider<ReceiptPrinter> receiptPrinterProvider(QStringLiteral("receiptPrinterProvider"),
                                                      [](ProviderContainer &) {
                                                          return std::make_shared<NoReceiptPrinter>();
                                                      });

QCoro::Task<> NoReceiptPrinter::printBill(Bill, QList<BillItem>)
{
    throw std::runtime_error("No printer connected");
    co_return;
}
