#pragma once

#include <qcoro/qcorotask.h>

class AppDatabase;

// What receiving an order did.
enum class ReceiveResult { Received, NoLines, AlreadyReceived, NotFound };

// Receives purchase orders into stock: every line raises its item's stock and the order becomes
// "received", all in one transaction, so an order adds its quantities once at most.
class PurchaseOrderService
{
public:
    // Fails (with nothing changed) when a line's item no longer exists.
    static QCoro::Task<ReceiveResult> receivePurchaseOrder(AppDatabase &db, qint64 orderId);
};
