/*
 * Builds on TestEnv by opening an AppDatabase on shop.sqlite in the test's data folder and putting
 * it in the container, so the code under test and the helpers here use the same file. Every helper
 * sends one closure to that database through db->run or db->transaction and blocks in await until
 * the result comes back. Items, stock and the bill tables are then easy to set up and read with
 * this.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

#include "core/database/appdatabase.h"
#include "core/database/archivedbillmappers.h"
#include "testenv.h"

// A shop on a real SQLite file with one category, and short ways to put items and bills in it.
struct StoreEnv : TestEnv
{
    struct Line
    {
        // Left empty, this becomes a bill line with no item id, through ColumnValue in addBill.
        std::optional<qint64> itemId;
        QString name;
        qint64 quantity = 1;
        double total = 0.0;
        double taxPercent = 0.0;
        std::optional<QString> hsn;
    };

    // The database is put in the container before anything is inserted, so any provider read later
    // finds this same database and not one of its own.
    StoreEnv()
    {
        db = std::make_shared<AppDatabase>(dataDir() + QStringLiteral("/shop.sqlite"));
        container().overrideWith(appDatabaseProvider, db);
        category = await(db->run([](Connection &c) {
            return c.categories().insert(CategoriesCompanion::insert(QStringLiteral("Drinks")));
        }));
    }
    // Lets events still queued run before TestEnv's destructor takes the container down and closes
    // the database.
    ~StoreEnv() { processEvents(); }

    qint64 addItem(const QString &name, double price, qint64 stock = 0, bool unlimited = false, bool active = true,
                   std::optional<QString> code = std::nullopt)
    {
        auto row = ItemsCompanion::insert(name, category, price);
        row.stockQty = stock;
        row.unlimitedStock = unlimited;
        row.isActive = active;
        row.code = ColumnValue<QString>(code);
        return await(db->run([row](Connection &c) { return c.items().insert(row); }));
    }
    qint64 stockOf(qint64 itemId)
    {
        // The item must exist, because findById's result is dereferenced without a check.
        return await(db->run([itemId](Connection &c) { return c.items().findById(itemId)->stockQty; }));
    }
    void deleteItem(qint64 itemId)
    {
        await(db->run([itemId](Connection &c) { c.items().deleteById(itemId); }));
    }

    // A live bill (or an archived one) with its lines; the total is the lines' sum unless given.
    qint64 addBill(const QList<Line> &lines, std::optional<double> total = std::nullopt, bool archived = false,
                   std::optional<qint64> customerId = std::nullopt, std::optional<QString> phone = std::nullopt,
                   QDateTime at = QDateTime(QDate(2026, 3, 7), QTime(10, 0)), std::optional<qint64> billNumber = {})
    {
        // The sum is worked out outside the closure so that [=] captures it with the other
        // arguments.
        double sum = 0;
        for (const Line &l : lines)
            sum += l.total;
        // Head, lines and the move to the archive go through one transaction, so they are
        // committed together or not at all.
        return await(db->transaction([=](Connection &c) {
            BillsCompanion head;
            head.billDateTime = at;
            head.totalAmount = total.value_or(sum);
            head.paymentMode = QStringLiteral("Cash");
            head.customerId = ColumnValue<qint64>(customerId);
            head.customerPhone = ColumnValue<QString>(phone);
            head.billNumber = ColumnValue<qint64>(billNumber);
            const qint64 id = c.bills().insert(head);
            for (const Line &l : lines) {
                BillItemsCompanion row;
                row.billId = id;
                row.itemId = ColumnValue<qint64>(l.itemId);
                row.itemName = l.name;
                // The unit price comes from the line total, for example a total of 30 over a
                // quantity of 3 gives 10. A quantity of 0 gives 0 and no division.
                row.itemPrice = l.quantity ? l.total / double(l.quantity) : 0.0;
                row.taxPercent = l.taxPercent;
                row.hsnCode = ColumnValue<QString>(l.hsn);
                row.quantity = l.quantity;
                row.total = l.total;
                c.billItems().insert(row);
            }
            // Archiving copies the head, and then each line read back by bill_id, into the
            // archived tables through the mappers. After that it deletes the live lines and then
            // the head, and the id returned is the one the live insert gave.
            if (archived) {
                c.archivedBills().insert(archivedBillCompanionFromBill(*c.bills().findById(id)));
                for (const BillItem &line :
                     c.billItems().select().where(Where(QStringLiteral("bill_id = ?"), id)).get())
                    c.archivedBillItems().insert(archivedBillItemCompanionFromBillItem(line));
                c.billItems().deleteWhere(Where(QStringLiteral("bill_id = ?"), id));
                c.bills().deleteById(id);
            }
            return id;
        }));
    }

    qint64 count(const QString &table)
    {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table; // fixed table names from tests
        return await(db->run([sql](Connection &c) {
            Statement q = c.prepare(sql);
            // COUNT(*) always gives exactly one row, so a single step is enough to read it.
            q.executeStep();
            return q.getInt64(0);
        }));
    }

    std::shared_ptr<AppDatabase> db;
    qint64 category = 0;
};
