/*
 * Replays a checkout's database writes straight through the sqlite3 C API on a BareSqlite handle.
 * bareCheckout opens a transaction and asks bareHighestNumber for the highest stored bill number,
 * adding one to it. It then inserts the bill head and each cart line with its stock change, and
 * reads the bill back. When asked, it adds the sale to the customer's totals through
 * bareCustomerTotals under a savepoint, then commits. Both helpers run inside the caller's open
 * transaction and reset the statements they step.
 */
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <optional>

#include "baresqlite.h"
#include "features/billing/domain/billingstate.h"

// The customer a sale is for.
struct BareSaleCustomer
{
    // Bound as the bill's customer_id and used to find the customers row whose totals are updated.
    qint64 id;
    QString name;
    QString phone;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, which the local utf8 array needs because it is
// freed on return; column is 1-based.
inline void bindUtf8(sqlite3_stmt *s, int column, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The highest number stored (live and archived bills), or with daily numbering the highest of
// that local day's bills, as the shop's preferences set the numbering.
inline qint64 bareHighestNumber(BareSqlite &b, const std::optional<QDate> &numberingDay)
{
    sqlite3_stmt *highest = nullptr;
    // Daily numbering searches from that day's local midnight up to, but not including, the next
    // local midnight, in seconds since the epoch. Parameters 1 and 3 take the start and 2 and 4
    // the end, one pair for each half of the UNION ALL.
    if (numberingDay) {
        highest = b.stmt("SELECT MAX(n) FROM (SELECT MAX(bill_number) AS n FROM bills WHERE bill_date_time >= ? "
                         "AND bill_date_time < ? AND typeof(bill_number) = 'integer' UNION ALL SELECT "
                         "MAX(bill_number) FROM archived_bills WHERE bill_date_time >= ? AND bill_date_time < ? "
                         "AND typeof(bill_number) = 'integer')");
        const qint64 start = numberingDay->startOfDay().toSecsSinceEpoch();
        const qint64 end = numberingDay->addDays(1).startOfDay().toSecsSinceEpoch();
        for (int column : {1, 3})
            sqlite3_bind_int64(highest, column, start);
        for (int column : {2, 4})
            sqlite3_bind_int64(highest, column, end);
    } else {
        highest = b.stmt("SELECT MAX(n) FROM (SELECT MAX(bill_number) AS n FROM bills WHERE "
                         "typeof(bill_number) = 'integer' UNION ALL SELECT MAX(bill_number) FROM "
                         "archived_bills WHERE typeof(bill_number) = 'integer')");
    }
    // With no integer bill numbers, MAX yields NULL, which sqlite3_column_int64 reads as 0, so the
    // first bill gets number 1.
    const qint64 number = b.step(highest) ? sqlite3_column_int64(highest, 0) : 0;
    sqlite3_reset(highest);
    return number;
}

// The sale added to its customer's totals inside the sale's transaction: the row's totals read,
// the new ones written.
inline void bareCustomerTotals(BareSqlite &b, qint64 customerId, double amount)
{
    // If no customer has this id, the read yields no row and nothing is written.
    sqlite3_stmt *read = b.stmt("SELECT total_spend, visit_count FROM customers WHERE id = ?");
    sqlite3_bind_int64(read, 1, customerId);
    if (b.step(read)) {
        // For example, a stored spend of 150.5 with 3 visits and a sale of 49.5 become 200.0 and
        // 4.
        const double spend = sqlite3_column_double(read, 0) + amount;
        const qint64 visits = sqlite3_column_int64(read, 1) + 1;
        // The values are already copied out, so the read is reset before the write runs.
        sqlite3_reset(read);
        sqlite3_stmt *write = b.stmt("UPDATE customers SET total_spend = ?, visit_count = ? WHERE id = ?");
        sqlite3_bind_double(write, 1, spend);
        sqlite3_bind_int64(write, 2, visits);
        sqlite3_bind_int64(write, 3, customerId);
        b.run(write);
    } else {
        sqlite3_reset(read);
    }
}

// A checkout's writes straight through the sqlite3 API, the bare side of every checkout figure:
// in one transaction the next number above the highest stored (bareHighestNumber), the bill, its
// lines with their stock, the bill read back, when asked the customer's totals under a savepoint
// (as the sale's follow-ups are written), the commit. Answers the number it gave.
inline qint64 bareCheckout(BareSqlite &b, const BillingState &open,
                           const std::optional<BareSaleCustomer> &customer = std::nullopt,
                           const std::optional<QDate> &numberingDay = std::nullopt, bool customerTotals = false)
{
    // Reading the highest number and inserting the bill happen inside the same transaction.
    b.exec("BEGIN;");
    const qint64 number = bareHighestNumber(b, numberingDay) + 1;
    sqlite3_stmt *head = b.stmt("INSERT INTO \"bills\" (\"bill_date_time\", \"total_amount\", \"tax_amount\", "
                                "\"discount_amount\", \"payment_mode\", \"customer_name\", \"customer_phone\", "
                                "\"customer_id\", \"bill_number\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);");
    // Seconds since the epoch, the same unit as the day bounds in bareHighestNumber.
    sqlite3_bind_int64(head, 1, QDateTime::currentSecsSinceEpoch());
    sqlite3_bind_double(head, 2, open.total());
    sqlite3_bind_double(head, 3, open.taxAmount());
    sqlite3_bind_double(head, 4, open.totalDiscount());
    // SQLITE_STATIC is enough here because a string literal outlives the statement.
    sqlite3_bind_text(head, 5, "Cash", -1, SQLITE_STATIC);
    if (customer) {
        bindUtf8(head, 6, customer->name);
        bindUtf8(head, 7, customer->phone);
        sqlite3_bind_int64(head, 8, customer->id);
    } else {
        sqlite3_bind_null(head, 6);
        sqlite3_bind_null(head, 7);
        sqlite3_bind_null(head, 8);
    }
    sqlite3_bind_int64(head, 9, number);
    b.run(head);
    // Taken before any line insert, which would change the last inserted rowid.
    const qint64 billId = sqlite3_last_insert_rowid(b.db());
    for (const CartItem &line : open.items) {
        sqlite3_stmt *row = b.stmt(
            "INSERT INTO \"bill_items\" (\"bill_id\", \"item_id\", \"item_name\", \"item_price\", \"tax_percent\", "
            "\"discount_percent\", \"discount_amount\", \"hsn_code\", \"quantity\", \"total\") "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
        const QByteArray name = line.item.name.toUtf8();
        sqlite3_bind_int64(row, 1, billId);
        sqlite3_bind_int64(row, 2, line.item.id);
        sqlite3_bind_text(row, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(row, 4, line.item.price);
        sqlite3_bind_double(row, 5, line.item.taxPercent);
        sqlite3_bind_double(row, 6, line.item.discountPercent);
        sqlite3_bind_double(row, 7, line.item.discountAmount);
        if (line.item.hsnCode) {
            const QByteArray hsn = line.item.hsnCode->toUtf8();
            sqlite3_bind_text(row, 8, hsn.constData(), int(hsn.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(row, 8);
        }
        sqlite3_bind_int64(row, 9, line.quantity);
        sqlite3_bind_double(row, 10, line.total());
        b.run(row);
        // No floor at zero; the same item on two lines is decreased twice.
        sqlite3_stmt *stock = b.stmt("UPDATE items SET stock_qty = stock_qty - ? WHERE id = ?");
        sqlite3_bind_int64(stock, 1, line.quantity);
        sqlite3_bind_int64(stock, 2, line.item.id);
        b.run(stock);
    }
    sqlite3_stmt *back = b.stmt("SELECT * FROM \"bills\" WHERE \"id\" = ?");
    sqlite3_bind_int64(back, 1, billId);
    // Passing one column to DoNotOptimize keeps the read-back from being optimised away.
    if (b.step(back))
        benchmark::DoNotOptimize(sqlite3_column_double(back, 2));
    sqlite3_reset(back);
    // A customer passed without customerTotals still gets their name, phone and id on the bill,
    // but their totals are left unchanged.
    if (customer && customerTotals) {
        b.exec("SAVEPOINT totals;");
        bareCustomerTotals(b, customer->id, open.total());
        b.exec("RELEASE totals;");
    }
    b.exec("COMMIT;");
    return number;
}
