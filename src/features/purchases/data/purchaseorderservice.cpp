/*
 * Receives one purchase order inside a single database transaction. It checks that the order
 * exists and is not yet received, loads its lines, adds each line's quantity to its item's stock,
 * and then marks the order received with the current local time. The early answers return before
 * any write.
 */
#include "features/purchases/data/purchaseorderservice.h"

#include <QDateTime>

#include "core/database/appdatabase.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<ReceiveResult> PurchaseOrderService::receivePurchaseOrder(AppDatabase &db, qint64 orderId)
{
    auto job = [orderId](Connection &c) {
        const auto order = c.purchaseOrders().findById(orderId);
        if (!order)
            return ReceiveResult::NotFound;
        if (order->status == u"received")
            return ReceiveResult::AlreadyReceived;
        const QList<PurchaseOrderLine> lines =
            c.purchaseOrderLines().select().where(Where(u"purchase_order_id = ?"_s, orderId)).get();
        if (lines.isEmpty())
            return ReceiveResult::NoLines;
        for (const PurchaseOrderLine &line : lines) {
            // Each line re-reads its item, so two lines for the same item add up: stock 5 with
            // lines of 3 and 2 ends at 10.
            const Item item = c.items().select().where(Where::byId(line.itemId)).getSingle();
            ItemsCompanion stock;
            stock.stockQty = item.stockQty + line.quantity;
            c.items().update(stock, Where::byId(line.itemId));
        }
        // Only the status and the receive time are set in this companion, so the update changes
        // just those columns.
        PurchaseOrdersCompanion received;
        received.status = u"received"_s;
        received.receivedAt = QDateTime::currentDateTime();
        c.purchaseOrders().update(received, Where::byId(orderId));
        return ReceiveResult::Received;
    };
    co_return co_await db.transaction(std::move(job));
}
