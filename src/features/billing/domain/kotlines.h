#pragma once

#include <QList>

#include "core/database/cartitem.h"
#include "features/printing/domain/ticketline.h"

// The kitchen ticket's view of the lines: each item's name and quantity, in cart order.
QList<TicketLine> ticketLines(const QList<CartItem> &lines);
