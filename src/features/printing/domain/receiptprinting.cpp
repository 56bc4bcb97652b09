/*
 * Always throws, so callers take their print-failure path until a real printer is provided.
 */
#include "features/printing/domain/receiptprinting.h"

#include <stdexcept>

QCoro::Task<> NoReceiptPrinter::printBill(Bill, QList<BillItem>)
{
    throw std::runtime_error("No printer connected");
    co_return;
}
