/*
 * Builds a billing test shop on an SQLite file in the test data directory, with fake kitchen and
 * receipt printers put into the container in place of the real providers. The constructor sets
 * these overrides before anything is read, then adds one category that every added item joins.
 * Helpers write and read rows by awaiting db->run. breakWrites installs a trigger that aborts one
 * kind of statement on a table.
 */
#pragma once

#include <QObject>
#include <QVariant>

#include <memory>
#include <vector>

#include "billingtestenv.h"
#include "core/database/appdatabase.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/printing/domain/kotprinting.h"
#include "features/printing/domain/receiptprinting.h"

// Records the kitchen tickets it is asked for; fails them when told to.
struct FakeKotPrinter : KotPrinter
{
    struct Ticket
    {
        QList<TicketLine> lines;
        std::optional<QString> tableName;
    };
    std::vector<Ticket> tickets;
    bool fail = false;
    // Throws before recording, so a failed kitchen print leaves tickets unchanged.
    QCoro::Task<> printCart(QList<TicketLine> lines, std::optional<QString> tableName) override
    {
        if (fail)
            throw std::runtime_error("kitchen printer offline");
        tickets.push_back({std::move(lines), std::move(tableName)});
        co_return;
    }
};

struct FakeReceiptPrinter : ReceiptPrinter
{
    std::vector<Bill> printed;
    bool fail = false;
    // Keeps only the bill; its items are ignored.
    QCoro::Task<> printBill(Bill bill, QList<BillItem>) override
    {
        if (fail)
            throw std::runtime_error("Printer is offline. Please reconnect your Bluetooth printer.");
        printed.push_back(std::move(bill));
        co_return;
    }
};

// A shop on a real SQLite file, with fake printers and a watched open bill.
struct ShopEnv : BillingTestEnv
{
    ShopEnv()
    {
        db = std::make_shared<AppDatabase>(dataDir() + QStringLiteral("/shop.sqlite"));
        container().overrideWith(appDatabaseProvider, db);
        container().overrideWith(kotPrinterProvider, std::static_pointer_cast<KotPrinter>(kot));
        container().overrideWith(receiptPrinterProvider, std::static_pointer_cast<ReceiptPrinter>(receipts));
        category = await(db->run([](Connection &c) {
            return c.categories().insert(CategoriesCompanion::insert(QStringLiteral("Drinks")));
        }));
    }

    // Inserts the row, then reads it back by its new id, so the returned Item carries the stored
    // values; addItem("Tea", 20) gives price 20, tax 0, stock 0 and limited stock.
    Item addItem(const QString &name, double price, double tax = 0, qint64 stock = 0, bool unlimited = false)
    {
        auto row = ItemsCompanion::insert(name, category, price);
        row.taxPercent = tax;
        row.stockQty = stock;
        row.unlimitedStock = unlimited;
        const qint64 id = await(db->run([row](Connection &c) { return c.items().insert(row); }));
        return *await(db->run([id](Connection &c) { return c.items().findById(id); }));
    }

    qint64 stockOf(qint64 itemId)
    {
        // The found row is dereferenced unchecked, so itemId must name an existing item.
        return await(db->run([itemId](Connection &c) { return c.items().findById(itemId)->stockQty; }));
    }
    QList<Bill> bills()
    {
        return await(db->run([](Connection &c) { return c.bills().select().orderBy(QStringLiteral("id")).get(); }));
    }
    QList<BillItem> billLines()
    {
        return await(db->run([](Connection &c) { return c.billItems().select().orderBy(QStringLiteral("id")).get(); }));
    }
    // Makes every statement of one kind on a table fail from now on.
    void breakWrites(const QString &table, const QString &operation)
    {
        // The trigger name joins table and operation, so breakWrites("customers", "INSERT")
        // creates broken_customers_INSERT. Each pair can be broken once, because a second trigger
        // with the same name cannot be created.
        const QString sql =
            QStringLiteral(
                "CREATE TRIGGER broken_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'disk says no'); END;")
                .arg(table, operation);
        await(db->run([sql](Connection &c) { c.execute(sql); }));
    }

    std::shared_ptr<BillingController> controller() { return container().watch(billingControllerProvider, &watcher); }

    QObject watcher;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<FakeKotPrinter> kot = std::make_shared<FakeKotPrinter>();
    std::shared_ptr<FakeReceiptPrinter> receipts = std::make_shared<FakeReceiptPrinter>();
    qint64 category = 0;
};
