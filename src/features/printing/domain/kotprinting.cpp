/*
 * Fallback ticket printer for when nothing is connected: empty carts succeed silently, any other
 * cart fails.
 */
#include "features/printing/domain/kotprinting.h"

#include <stdexcept>

QCoro::Task<> NoKotPrinter::printCart(QList<TicketLine> lines, std::optional<QString>)
{
    if (lines.isEmpty())
        co_return;
    throw std::runtime_error("No printer connected. Connect a printer in Settings.");
}
