#pragma once

#include <QDateTime>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include "baresqlite.h"
#include "features/billing/domain/billingstate.h"

// A checkout's writes straight through the sqlite3 API, the bare side of every checkout figure:
// in one transaction the next number above the highest stored (live and archived bills), the bill,
// its lines with their stock, the bill read back, the commit. Answers the number it gave.
inline qint64 bareCheckout(BareSqlite &b, const BillingState &open)
{
    b.exec("BEGIN;");
    sqlite3_stmt *highest = b.stmt("SELECT MAX(n) FROM (SELECT MAX(bill_number) AS n FROM bills WHERE "
                                   "typeof(bill_number) = 'integer' UNION ALL SELECT MAX(bill_number) FROM "
                                   "archived_bills WHERE typeof(bill_number) = 'integer')");
    const qint64 number = (b.step(highest) ? sqlite3_column_int64(highest, 0) : 0) + 1;
    sqlite3_reset(highest);
    sqlite3_stmt *head = b.stmt("INSERT INTO \"bills\" (\"bill_date_time\", \"total_amount\", \"tax_amount\", "
                                "\"discount_amount\", \"payment_mode\", \"customer_name\", \"customer_phone\", "
                                "\"customer_id\", \"bill_number\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);");
    sqlite3_bind_int64(head, 1, QDateTime::currentSecsSinceEpoch());
    sqlite3_bind_double(head, 2, open.total());
    sqlite3_bind_double(head, 3, open.taxAmount());
    sqlite3_bind_double(head, 4, open.totalDiscount());
    sqlite3_bind_text(head, 5, "Cash", -1, SQLITE_STATIC);
    sqlite3_bind_null(head, 6);
    sqlite3_bind_null(head, 7);
    sqlite3_bind_null(head, 8);
    sqlite3_bind_int64(head, 9, number);
    b.run(head);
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
        sqlite3_stmt *stock = b.stmt("UPDATE items SET stock_qty = stock_qty - ? WHERE id = ?");
        sqlite3_bind_int64(stock, 1, line.quantity);
        sqlite3_bind_int64(stock, 2, line.item.id);
        b.run(stock);
    }
    sqlite3_stmt *back = b.stmt("SELECT * FROM \"bills\" WHERE \"id\" = ?");
    sqlite3_bind_int64(back, 1, billId);
    if (b.step(back))
        benchmark::DoNotOptimize(sqlite3_column_double(back, 2));
    sqlite3_reset(back);
    b.exec("COMMIT;");
    return number;
}
