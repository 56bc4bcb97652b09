#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"
#include "features/purchases/data/purchaseorderservice.h"

class AppDatabase;

// One order as its card shows it: the supplier's name (none when the supplier is gone) and each
// line with its item's name (none when the item is gone).
struct PurchaseOrderCard
{
    struct Line
    {
        std::optional<QString> itemName;
        qint64 quantity = 0;
        double unitCost = 0.0;
    };
    PurchaseOrder order;
    std::optional<QString> supplierName;
    QList<Line> lines;
};

// What the purchase orders screen shows: every supplier and every order, newest first.
struct PurchaseBoard
{
    QList<Supplier> suppliers;
    QList<PurchaseOrderCard> orders;
};

// Suppliers, purchase orders and their lines: the screen's reads in a few set-based statements
// and its inserts. Nothing is caught: failures reach the screen.
class PurchaseOrderRepository
{
public:
    explicit PurchaseOrderRepository(std::shared_ptr<AppDatabase> db) : m_db(std::move(db)) {}

    QCoro::Task<PurchaseBoard> board();
    QCoro::Task<QList<Item>> allItems();
    QCoro::Task<qint64> addSupplier(QString name, std::optional<QString> phone);
    QCoro::Task<qint64> addOrder(qint64 supplierId);
    QCoro::Task<qint64> addLine(qint64 orderId, qint64 itemId, qint64 quantity, double unitCost);
    // As `PurchaseOrderService::receivePurchaseOrder`.
    QCoro::Task<ReceiveResult> receive(qint64 orderId);

private:
    std::shared_ptr<AppDatabase> m_db;
};

// The repository over the open database; dropped with it when a restore replaces it.
extern const Provider<PurchaseOrderRepository> purchaseOrderRepositoryProvider;
