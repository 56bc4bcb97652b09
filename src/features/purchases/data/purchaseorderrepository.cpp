/*
 * Serves the purchase orders screen from the app database. Each read or insert is a job lambda run
 * on a Connection through AppDatabase::run, and receiving is passed on to PurchaseOrderService.
 * board() builds the whole screen state in three reads: all suppliers, all orders joined to
 * supplier names, and all lines joined to item names. It then attaches each line to its order's
 * card through a hash from order id to list position.
 */
#include "features/purchases/data/purchaseorderrepository.h"

#include <QHash>

#include "core/database/appdatabase.h"

using namespace Qt::Literals::StringLiterals;

// Builds the repository over the database that the container supplies.
const Provider<PurchaseOrderRepository>
    purchaseOrderRepositoryProvider(u"purchaseOrderRepositoryProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<PurchaseOrderRepository>(c.read(appDatabaseProvider));
    });

QCoro::Task<ReceiveResult> PurchaseOrderRepository::receive(qint64 orderId)
{
    co_return co_await PurchaseOrderService::receivePurchaseOrder(*m_db, orderId);
}

QCoro::Task<PurchaseBoard> PurchaseOrderRepository::board()
{
    // The job captures nothing and assembles the board inside the database call, so only the
    // finished board comes back to the coroutine.
    auto job = [](Connection &c) {
        PurchaseBoard board;
        board.suppliers = c.suppliers().all();
        // Maps an order id to its index in board.orders. The index stays valid because cards are
        // only appended after it is recorded.
        QHash<qint64, qsizetype> cardOf;
        // The LEFT JOIN keeps orders whose supplier row is gone. The name column is then NULL and
        // supplierName stays empty.
        Statement orders = c.prepare(u"SELECT o.id, o.supplier_id, o.created_at, o.status, o.received_at, s.name "
                                     u"FROM purchase_orders o LEFT JOIN suppliers s ON s.id = o.supplier_id "
                                     u"ORDER BY o.created_at DESC, o.id DESC"_s);
        while (orders.executeStep()) {
            PurchaseOrderCard card;
            card.order.id = orders.getInt64(0);
            card.order.supplierId = orders.getInt64(1);
            card.order.createdAt = orders.getDateTime(2);
            card.order.status = orders.getText(3);
            if (!orders.isNull(4))
                card.order.receivedAt = orders.getDateTime(4);
            if (!orders.isNull(5))
                card.supplierName = orders.getText(5);
            cardOf.insert(card.order.id, board.orders.size());
            board.orders.append(std::move(card));
        }
        // Lines are read in id order, so each card lists its lines in the order they were added.
        Statement lines = c.prepare(u"SELECT l.purchase_order_id, i.name, l.quantity, l.unit_cost "
                                    u"FROM purchase_order_lines l LEFT JOIN items i ON i.id = l.item_id "
                                    u"ORDER BY l.id"_s);
        while (lines.executeStep()) {
            const auto it = cardOf.constFind(lines.getInt64(0));
            // A line whose order id matches no order row is skipped.
            if (it == cardOf.constEnd())
                continue;
            PurchaseOrderCard::Line line;
            // A NULL name from the LEFT JOIN means the item row is gone; itemName then stays
            // empty.
            if (!lines.isNull(1))
                line.itemName = lines.getText(1);
            line.quantity = lines.getInt64(2);
            line.unitCost = lines.getDouble(3);
            board.orders[*it].lines.append(line);
        }
        return board;
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<QList<Item>> PurchaseOrderRepository::allItems()
{
    auto job = [](Connection &c) { return c.items().all(); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<qint64> PurchaseOrderRepository::addSupplier(QString name, std::optional<QString> phone)
{
    SuppliersCompanion row = SuppliersCompanion::insert(std::move(name));
    row.phone = ColumnValue<QString>(std::move(phone));
    // The companion row is captured by copy, so the job owns its values whenever it runs.
    auto job = [row](Connection &c) { return c.suppliers().insert(row); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<qint64> PurchaseOrderRepository::addOrder(qint64 supplierId)
{
    auto job = [supplierId](Connection &c) {
        return c.purchaseOrders().insert(PurchaseOrdersCompanion::insert(supplierId));
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<qint64> PurchaseOrderRepository::addLine(qint64 orderId, qint64 itemId, qint64 quantity, double unitCost)
{
    PurchaseOrderLinesCompanion row = PurchaseOrderLinesCompanion::insert(orderId, itemId, quantity);
    row.unitCost = unitCost;
    // Answers the new row's id as the insert returns it.
    auto job = [row](Connection &c) { return c.purchaseOrderLines().insert(row); };
    co_return co_await m_db->run(std::move(job));
}
