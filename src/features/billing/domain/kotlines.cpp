/*
 * Copies each cart line's item name and quantity into a kitchen-ticket line, keeping the cart's
 * order.
 */
#include "features/billing/domain/kotlines.h"

QList<TicketLine> ticketLines(const QList<CartItem> &lines)
{
    QList<TicketLine> out;
    out.reserve(lines.size());
    for (const CartItem &line : lines)
        out.append({line.item.name, line.quantity});
    return out;
}
