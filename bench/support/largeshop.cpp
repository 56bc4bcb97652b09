/*
 * Builds a large shop database once and then reuses it, for benchmarks that need realistic
 * volumes. file() names the database after its sizes and day and takes a lock. If the file is
 * missing, it has generate() fill a ".partial" file through the thin Raw wrapper, renames it into
 * place, and opens it through the application's schema. generate() draws every row from one random
 * engine with a fixed seed, so the same sizes give the same items, lines and amounts, and only the
 * timestamps follow the moment of generation. Benchmarks that change data work on scratchCopy() of
 * that file rather than on the file itself.
 */
#include "largeshop.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>

#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/database/schema.h"

namespace {

// Bump when the generated data changes, so stale cached files are not reused.
constexpr int generatorVersion = 4;

// ZEMBIRA_BENCH_DIR when set and not empty, else a fixed folder under /tmp. It is created with its
// parents on every call, so callers may write into it at once.
QString benchDir()
{
    const QByteArray env = qgetenv("ZEMBIRA_BENCH_DIR");
    const QString dir = env.isEmpty() ? QStringLiteral("/tmp/zembira-bench") : QString::fromLocal8Bit(env);
    QDir().mkpath(dir);
    return dir;
}

// Owns one connection and every statement it prepared, finalizing them all before closing. Each
// failure throws a runtime_error.
class Raw
{
public:
    explicit Raw(const QString &path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    ~Raw()
    {
        for (auto *s : m_stmts)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    // The text may hold several statements separated by semicolons. The error message is freed
    // before the throw, and the SQL is added to the message.
    void exec(const QString &sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(msg + " in " + sql.toStdString());
        }
    }
    // The statement stays owned here until Raw is destroyed, so callers reuse it and never
    // finalize it.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        m_stmts.push_back(s);
        return s;
    }
    // Meant for INSERTs: anything but SQLITE_DONE throws, even a returned row. The reset keeps the
    // bindings, which is why every loop below binds each parameter again for every row.
    void step(sqlite3_stmt *s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(s);
    }

private:
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_stmts;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as "Category " + number may
// die right after the call.
void bindText(sqlite3_stmt *s, int i, const std::string &t)
{
    sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
}

// A few stored pictures of a shop's items, made once in the cache folder: every fifth item shows one.
std::vector<std::string> pictures()
{
    const QString folder = benchDir() + QStringLiteral("/largeshop-pictures");
    QDir().mkpath(folder);
    std::vector<std::string> files;
    // Eight pictures, p0 to p7, each a flat 400 by 400 fill whose hue moves by 40 degrees from one
    // to the next.
    for (int i = 0; i < 8; ++i) {
        QString file = folder + QStringLiteral("/p%1.jpg").arg(i);
        // A picture is drawn only when its JPEG is absent. When JPEG saving fails, an existing PNG
        // of the same number is reused; otherwise a new PNG is written.
        if (!QFile::exists(file)) {
            QImage img(400, 400, QImage::Format_RGB32);
            img.fill(QColor::fromHsv(i * 40, 120, 220));
            // Without the JPEG plug-in the picture is kept as PNG, which Qt always writes.
            if (!img.save(file, "JPEG", 80)) {
                file = folder + QStringLiteral("/p%1.png").arg(i);
                if (!QFile::exists(file) && !img.save(file, "PNG"))
                    throw std::runtime_error("cannot write " + file.toStdString());
            }
        }
        // Stored as the local 8-bit form of the path, which is what lands in items.image_path.
        files.push_back(QFile::encodeName(file).toStdString());
    }
    return files;
}

// Kept for every item so that bill lines, estimates and returns copy the item's name, price, tax,
// discounts and HSN exactly as the item row holds them.
struct GenItem
{
    double price;
    double tax;
    double discountPercent;
    double discountAmount;
    bool inclusive;
    std::string name;
    int hsn; // index into the code pool; -1 NULL, -2 blank
};

// Writes the whole database in one transaction, with journal and sync off. An interruption
// therefore leaves only the partial file that file() never renames.
void generate(const LargeShop &shop, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "Generating a shop of %lld bills and %d items in %s ...\n", (long long)shop.bills, shop.items,
                 qPrintable(path));
    // Drops a partial file left by an earlier interrupted build.
    QFile::remove(path);
    Raw db(path);
    // Speed for the one-off build only; the file itself is an ordinary database of the schema.
    db.exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;"));
    db.exec(QStringLiteral("BEGIN;"));
    for (const QString &s : Schema::createStatements())
        db.exec(s);

    // pick(n) yields 0 to n-1, so n must be at least 1. chance(p) is true with probability p.
    std::mt19937_64 rng(20250630);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto chance = [&](double p) { return uniform(0, 1) < p; };
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };

    // Categories get ids 1 to categories, all with the same creation time.
    auto *cat = db.prepare("INSERT INTO categories (id, name, created_at) VALUES (?, ?, 1656633600);");
    for (int c = 1; c <= shop.categories; ++c) {
        sqlite3_bind_int(cat, 1, c);
        bindText(cat, 2, "Category " + std::to_string(c));
        db.step(cat);
    }

    // 150 codes of four digits from 1000 to 9999. Every third one, i = 0, 3, 6 and so on, gains
    // two more digits from 10 to 99, giving six digits in all.
    std::vector<std::string> hsnPool;
    for (int i = 0; i < 150; ++i)
        hsnPool.push_back(std::to_string(1000 + pick(9000)) + (i % 3 == 0 ? std::to_string(10 + pick(90)) : ""));
    // Repeating 5 and 18 weights the draw: pick(7) gives 5% or 18% each with chance 2/7, and 0, 12
    // or 28% each with 1/7.
    const double taxes[] = {0.0, 5.0, 5.0, 12.0, 18.0, 18.0, 28.0};

    const std::vector<std::string> pictureFiles = pictures();
    std::vector<GenItem> items(size_t(shop.items));
    auto *item = db.prepare("INSERT INTO items (id, name, code, category_id, price, tax_percent, discount_percent, "
                            "discount_amount, hsn_code, stock_qty, unlimited_stock, is_active, sort_order, "
                            "price_includes_tax, image_path) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    // Prices are rounded to cents between 5 and 500. About 10% of items get a 10% discount, 3% a
    // fixed 2.00 off, and 20% have tax included.
    for (int i = 0; i < shop.items; ++i) {
        GenItem &g = items[size_t(i)];
        g.name = "Product " + std::to_string(i + 1);
        g.price = std::round(uniform(5.0, 500.0) * 100) / 100;
        g.tax = taxes[pick(7)];
        g.discountPercent = chance(0.1) ? 10.0 : 0.0;
        g.discountAmount = chance(0.03) ? 2.0 : 0.0;
        g.inclusive = chance(0.2);
        // Of the HSN codes, 8% are NULL. Of the rest, 2% are a single space and the others come
        // from the pool.
        g.hsn = chance(0.08) ? -1 : (chance(0.02) ? -2 : pick(int(hsnPool.size())));
        sqlite3_bind_int(item, 1, i + 1);
        bindText(item, 2, g.name);
        bindText(item, 3, std::to_string(8900000000000LL + i));
        // Categories go round-robin and sort_order counts within each. With 12 categories, item i
        // = 13 lands in category 2 with sort order 2.
        sqlite3_bind_int(item, 4, 1 + i % shop.categories);
        sqlite3_bind_double(item, 5, g.price);
        sqlite3_bind_double(item, 6, g.tax);
        sqlite3_bind_double(item, 7, g.discountPercent);
        sqlite3_bind_double(item, 8, g.discountAmount);
        if (g.hsn == -1)
            sqlite3_bind_null(item, 9);
        else
            bindText(item, 9, g.hsn == -2 ? std::string(" ") : hsnPool[size_t(g.hsn)]);
        // Stock runs from -20 to 199, so some items show negative stock. About 5% of items are
        // unlimited and 98% are active.
        sqlite3_bind_int(item, 10, pick(220) - 20);
        sqlite3_bind_int(item, 11, chance(0.05));
        sqlite3_bind_int(item, 12, chance(0.98));
        sqlite3_bind_int(item, 13, i / shop.categories + 1);
        sqlite3_bind_int(item, 14, g.inclusive);
        // Every fifth item by index shows a picture in turn: index 10 gives 10 / 5 = 2, so p2.
        if (i % 5 == 0)
            bindText(item, 15, pictureFiles[size_t(i / 5) % pictureFiles.size()]);
        else
            sqlite3_bind_null(item, 15);
        db.step(item);
    }

    // Customer ids run from 1 to customers, each with phone 9000000000 plus the id.
    auto *customer = db.prepare("INSERT INTO customers (id, name, phone) VALUES (?, ?, ?);");
    for (int c = 1; c <= LargeShop::customers; ++c) {
        sqlite3_bind_int(customer, 1, c);
        bindText(customer, 2, "Customer " + std::to_string(c));
        bindText(customer, 3, std::to_string(9000000000LL + c));
        db.step(customer);
    }

    // One column list serves both the live and the archived tables, so the two get rows of the
    // same shape.
    const char *billCols = " (id, bill_date_time, total_amount, tax_amount, discount_amount, payment_mode, "
                           "customer_name, customer_phone, customer_id, is_modified, modified_at, bill_number) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
    const char *lineCols = " (id, bill_id, item_id, item_name, item_price, tax_percent, discount_percent, "
                           "discount_amount, hsn_code, quantity, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
    auto *liveBill = db.prepare((std::string("INSERT INTO bills") + billCols).c_str());
    auto *archivedBill = db.prepare((std::string("INSERT INTO archived_bills") + billCols).c_str());
    auto *liveLine = db.prepare((std::string("INSERT INTO bill_items") + lineCols).c_str());
    auto *archivedLine = db.prepare((std::string("INSERT INTO archived_bill_items") + lineCols).c_str());

    // Nothing is dated after the moment of generation: the last day's bills end then, and a run later
    // that day (the cached file is kept for the day) finds no bill ahead of its clock.
    const QDateTime generatedAt = QDateTime::currentDateTime();
    // Every timestamp below is capped at this second.
    const qint64 nowSecs = generatedAt.toSecsSinceEpoch();
    const QDate firstDay = LargeShop::lastDay().addYears(-shop.years).addDays(1);
    const qint64 days = firstDay.daysTo(LargeShop::lastDay()) + 1;
    // Bill ids rise with time, so the first third, the oldest, go to the archived tables. With
    // 300000 bills, ids 1 to 100000 are archived. lineId runs on across both line tables.
    const qint64 archivedBills = shop.bills / 3;
    qint64 lineId = 0;
    qint64 dayNumber = -1;
    qint64 billNumber = 0;
    qint64 dayStart = 0;
    qint64 daySpan = 0;
    for (qint64 b = 0; b < shop.bills; ++b) {
        const bool archived = b < archivedBills;
        // Bills spread evenly over the days, between 09:00 and 22:00, in time order.
        const qint64 day = b * days / shop.bills;
        // firstOfDay is the ceiling of day × bills / days, the first b mapped to this day. With 10
        // bills over 4 days, b maps to days 0,0,0,1,1,2,2,2,3,3, and day 1 gets firstOfDay =
        // ceil(10/4) = 3 and nextOfDay = ceil(20/4) = 5.
        const qint64 firstOfDay = (day * shop.bills + days - 1) / days;
        const qint64 nextOfDay = ((day + 1) * shop.bills + days - 1) / days;
        // A new day restarts bill_number from 1.
        if (day != dayNumber) {
            dayNumber = day;
            billNumber = 0;
            // A day's bills run from 09:00 to 22:00; the last day's end now (from midnight when the
            // run comes before ten).
            const QDate date = firstDay.addDays(day);
            dayStart = QDateTime(date, QTime(9, 0)).toSecsSinceEpoch();
            daySpan = 13 * 3600;
            if (date == LargeShop::lastDay()) {
                // dayStart + 3600 is 10:00.
                if (nowSecs < dayStart + 3600)
                    dayStart = QDateTime(date, QTime(0, 0)).toSecsSinceEpoch();
                // The lower bound of 1 keeps the span positive when generation falls at the very
                // start of the day.
                daySpan = std::clamp<qint64>(nowSecs - dayStart, 1, daySpan);
            }
        }
        // Bills sit at even fractions of the span. Three bills over 13 hours (46800 s) fall at
        // 09:00, 13:20 and 17:40. Because the fraction stays below 1, no bill reaches dayStart +
        // daySpan, and so none lies at or after now.
        const qint64 at = dayStart + (b - firstOfDay) * daySpan / std::max<qint64>(1, nextOfDay - firstOfDay);
        const qint64 id = b + 1;

        double total = 0, tax = 0, discounts = 0;
        // Each bill has 1 to 15 lines.
        const int lines = 1 + pick(15);
        auto *lineStmt = archived ? archivedLine : liveLine;
        for (int l = 0; l < lines; ++l) {
            // Popular items sell more often.
            const double u = uniform(0, 1);
            // Squaring u pulls the draw toward low indices: u below 0.5, a chance of one half,
            // gives an index below a quarter of the items.
            const int idx = std::min(shop.items - 1, int(shop.items * u * u));
            const GenItem &g = items[size_t(idx)];
            // 80% of lines have quantity 1; the rest have 2 to 5.
            const int qty = chance(0.8) ? 1 : 2 + pick(4);
            const double p = g.price, q = qty, t = g.tax;
            // A fixed amount per unit wins over a percentage. Price 100 at quantity 2 with 10% off
            // gives 20 off; with 2.00 off per unit it gives 4.
            const double itemDiscount =
                g.discountAmount > 0 ? g.discountAmount * q : (p * q) * (g.discountPercent / 100);
            const double gross = p * q - itemDiscount;
            double lineTax, lineTotal;
            // Included tax is taken out of the gross: 118 at 18% leaves a net of 100, tax 18 and
            // total 118. Otherwise tax is added on top: 100 at 18% gives tax 18 and total 118.
            if (g.inclusive) {
                const double net = t + 100 > 0 ? gross * (100 / (t + 100)) : gross;
                lineTax = t <= 0 ? 0 : gross - net;
                lineTotal = gross;
            } else {
                lineTax = t <= 0 ? 0 : gross * (t / 100);
                lineTotal = gross + lineTax;
            }
            // The lines go in before their bill because the bill's total, tax and discount are
            // their sums.
            total += lineTotal;
            tax += lineTax;
            discounts += itemDiscount;
            sqlite3_bind_int64(lineStmt, 1, ++lineId);
            sqlite3_bind_int64(lineStmt, 2, id);
            sqlite3_bind_int(lineStmt, 3, idx + 1);
            bindText(lineStmt, 4, g.name);
            sqlite3_bind_double(lineStmt, 5, p);
            sqlite3_bind_double(lineStmt, 6, t);
            sqlite3_bind_double(lineStmt, 7, g.discountPercent);
            sqlite3_bind_double(lineStmt, 8, g.discountAmount);
            if (g.hsn == -1)
                sqlite3_bind_null(lineStmt, 9);
            else
                bindText(lineStmt, 9, g.hsn == -2 ? std::string(" ") : hsnPool[size_t(g.hsn)]);
            sqlite3_bind_int(lineStmt, 10, qty);
            sqlite3_bind_double(lineStmt, 11, lineTotal);
            db.step(lineStmt);
        }
        // About 5% of bills take a flat 10 off the total, added to the bill's discount.
        const double billDiscount = chance(0.05) ? 10.0 : 0.0;
        auto *billStmt = archived ? archivedBill : liveBill;
        // Below 0.5 is Cash, below 0.85 UPI, and the rest Card: 50%, 35% and 15%.
        const double mode = uniform(0, 1);
        sqlite3_bind_int64(billStmt, 1, id);
        sqlite3_bind_int64(billStmt, 2, at);
        sqlite3_bind_double(billStmt, 3, total - billDiscount);
        sqlite3_bind_double(billStmt, 4, tax);
        sqlite3_bind_double(billStmt, 5, discounts + billDiscount);
        bindText(billStmt, 6, mode < 0.5 ? "Cash" : (mode < 0.85 ? "UPI" : "Card"));
        // Drawn on every bill, even when the regular customer takes it, so the random sequence
        // does not depend on which branch runs.
        const bool forCustomer = chance(0.1);
        // One regular customer with about 10,000 bills; one in five of them linked by phone only.
        const qint64 regularEvery = std::max<qint64>(1, shop.bills / LargeShop::regularCustomerBills);
        // If bills were 1000000 and regularCustomerBills 10000, every 100th bill, from b = 0,
        // would be the regular's. Every 500th would carry the dashed phone and a NULL customer_id,
        // so it links by phone alone.
        if (b % regularEvery == 0) {
            bindText(billStmt, 7, "Customer 1");
            if (b % (regularEvery * 5) == 0) {
                bindText(billStmt, 8, "90000-00001");
                sqlite3_bind_null(billStmt, 9);
            } else {
                bindText(billStmt, 8, "9000000001");
                sqlite3_bind_int(billStmt, 9, 1);
            }
        } else if (forCustomer) {
            // Other customers are drawn from ids 2 to 2000.
            const int c = 2 + pick(1999);
            bindText(billStmt, 7, "Customer " + std::to_string(c));
            bindText(billStmt, 8, std::to_string(9000000000LL + c));
            sqlite3_bind_int(billStmt, 9, c);
        } else {
            sqlite3_bind_null(billStmt, 7);
            sqlite3_bind_null(billStmt, 8);
            sqlite3_bind_null(billStmt, 9);
        }
        // About 1% of bills are marked modified, ten minutes after the sale, but never later than
        // now.
        const bool modified = chance(0.01);
        sqlite3_bind_int(billStmt, 10, modified);
        if (modified)
            sqlite3_bind_int64(billStmt, 11, std::min(at + 600, nowSecs));
        else
            sqlite3_bind_null(billStmt, 11);
        // bill_number counts within the day, so it repeats across days.
        sqlite3_bind_int64(billStmt, 12, ++billNumber);
        db.step(billStmt);
    }
    // Suppliers with purchase orders of 1 to 20 lines, open estimates and sales returns.
    auto *supplier = db.prepare("INSERT INTO suppliers (id, name, phone) VALUES (?, ?, ?);");
    for (int s = 1; s <= LargeShop::suppliers; ++s) {
        sqlite3_bind_int(supplier, 1, s);
        bindText(supplier, 2, "Supplier " + std::to_string(s));
        bindText(supplier, 3, std::to_string(8000000000LL + s));
        db.step(supplier);
    }
    auto *order = db.prepare("INSERT INTO purchase_orders (id, supplier_id, created_at, status, received_at) "
                             "VALUES (?, ?, ?, ?, ?);");
    auto *orderLine = db.prepare("INSERT INTO purchase_order_lines (purchase_order_id, item_id, quantity, unit_cost) "
                                 "VALUES (?, ?, ?, ?);");
    // 22:00 on the last day, or now if that is earlier.
    const qint64 lastSecond = std::min(QDateTime(LargeShop::lastDay(), QTime(22, 0)).toSecsSinceEpoch(), nowSecs);
    for (int o = 1; o <= LargeShop::purchaseOrders; ++o) {
        const bool received = chance(0.7);
        // Orders lie an hour apart, and the last one falls exactly at lastSecond.
        const qint64 at = lastSecond - qint64(LargeShop::purchaseOrders - o) * 3600;
        sqlite3_bind_int(order, 1, o);
        sqlite3_bind_int(order, 2, 1 + pick(LargeShop::suppliers));
        sqlite3_bind_int64(order, 3, at);
        bindText(order, 4, received ? "received" : "draft");
        // About 70% of orders are received, a day after creation but no later than lastSecond. The
        // rest stay draft with a NULL received_at.
        if (received)
            sqlite3_bind_int64(order, 5, std::min(at + 86400, lastSecond));
        else
            sqlite3_bind_null(order, 5);
        db.step(order);
        // Each order has 1 to 20 lines, each a random item with quantity 1 to 50 and a unit cost
        // in cents between 1 and 300.
        for (int l = 1 + pick(20); l > 0; --l) {
            sqlite3_bind_int(orderLine, 1, o);
            sqlite3_bind_int(orderLine, 2, 1 + pick(shop.items));
            sqlite3_bind_int(orderLine, 3, 1 + pick(50));
            sqlite3_bind_double(orderLine, 4, std::round(uniform(1.0, 300.0) * 100) / 100);
            db.step(orderLine);
        }
    }
    auto *quotation = db.prepare("INSERT INTO quotations (id, title, created_at, valid_until, total_amount, "
                                 "tax_amount, discount_amount, customer_name) VALUES (?, ?, ?, ?, ?, 0, 0, ?);");
    auto *quotationLine = db.prepare("INSERT INTO quotation_items (quotation_id, item_id, item_name, item_price, "
                                     "quantity, total) VALUES (?, ?, ?, ?, ?, ?);");
    // Estimates lie half an hour apart and end at lastSecond. Their lines go in first because the
    // header's total is their sum. Half of them get a validity of a week, and half get a customer
    // name.
    for (int q = 1; q <= LargeShop::openEstimates; ++q) {
        const qint64 at = lastSecond - qint64(LargeShop::openEstimates - q) * 1800;
        double total = 0;
        for (int l = 1 + pick(10); l > 0; --l) {
            const int idx = pick(shop.items);
            const int qty = 1 + pick(5);
            total += items[size_t(idx)].price * qty;
            sqlite3_bind_int(quotationLine, 1, q);
            sqlite3_bind_int(quotationLine, 2, idx + 1);
            bindText(quotationLine, 3, items[size_t(idx)].name);
            sqlite3_bind_double(quotationLine, 4, items[size_t(idx)].price);
            sqlite3_bind_int(quotationLine, 5, qty);
            sqlite3_bind_double(quotationLine, 6, items[size_t(idx)].price * qty);
            db.step(quotationLine);
        }
        sqlite3_bind_int(quotation, 1, q);
        bindText(quotation, 2, "Estimate " + std::to_string(q));
        sqlite3_bind_int64(quotation, 3, at);
        if (chance(0.5))
            sqlite3_bind_int64(quotation, 4, at + 7 * 86400);
        else
            sqlite3_bind_null(quotation, 4);
        sqlite3_bind_double(quotation, 5, total);
        if (chance(0.5))
            bindText(quotation, 6, "Customer " + std::to_string(1 + pick(LargeShop::customers)));
        else
            sqlite3_bind_null(quotation, 6);
        db.step(quotation);
    }
    auto *salesReturn = db.prepare("INSERT INTO sales_returns (id, original_bill_id, refund_total, refund_tax, "
                                   "payment_mode) VALUES (?, ?, ?, 0, 'Cash');");
    auto *returnLine =
        db.prepare("INSERT INTO sales_return_items (return_id, item_id, item_name, quantity, line_total, "
                   "tax_percent) VALUES (?, ?, ?, 1, ?, 0);");
    // Each return is one unit of one random item, refunded at its price, with tax 0 and payment in
    // cash.
    for (int r = 1; r <= LargeShop::returns; ++r) {
        const int idx = pick(shop.items);
        sqlite3_bind_int(salesReturn, 1, r);
        // Return r points at bill bills − 7r, never below 1. With 1000 bills, return 1 refers to
        // bill 993.
        sqlite3_bind_int64(salesReturn, 2, std::max<qint64>(1, shop.bills - qint64(r) * 7));
        sqlite3_bind_double(salesReturn, 3, items[size_t(idx)].price);
        db.step(salesReturn);
        sqlite3_bind_int(returnLine, 1, r);
        sqlite3_bind_int(returnLine, 2, idx + 1);
        bindText(returnLine, 3, items[size_t(idx)].name);
        sqlite3_bind_double(returnLine, 4, items[size_t(idx)].price);
        db.step(returnLine);
    }
    // The schema version is stamped inside the same transaction as the data.
    db.exec(QStringLiteral("PRAGMA user_version = %1;").arg(Schema::version));
    db.exec(QStringLiteral("COMMIT;"));
    std::fprintf(stderr, "... done in %.1f s\n", timer.elapsed() / 1000.0);
}

} // namespace

// Each variable overrides its default only when it parses as a number above zero. Otherwise the
// default size stays.
LargeShop LargeShop::fromEnvironment()
{
    LargeShop shop;
    bool ok = false;
    const qint64 bills = qEnvironmentVariable("ZEMBIRA_BENCH_BILLS").toLongLong(&ok);
    if (ok && bills > 0)
        shop.bills = bills;
    const int items = qEnvironmentVariable("ZEMBIRA_BENCH_ITEMS").toInt(&ok);
    if (ok && items > 0)
        shop.items = items;
    return shop;
}

// The name carries the generator version, the sizes, the years and the last day, so changing any
// of them leads to a different file.
QString LargeShop::file() const
{
    const QString base = QStringLiteral("%1/largeshop-v%2-%3items-%4cats-%5bills-%6y-%7.sqlite")
                             .arg(benchDir())
                             .arg(generatorVersion)
                             .arg(items)
                             .arg(categories)
                             .arg(bills)
                             .arg(years)
                             .arg(lastDay().toString(Qt::ISODate));
    // Benchmarks started together generate one file, not one each over the same partial file.
    QLockFile lock(base + QStringLiteral(".lock"));
    // lock() blocks until the lock is free, so a benchmark started alongside waits for the first
    // one's build and then finds the finished file. The lock is held until return, Schema::open
    // included.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("cannot lock " + base.toStdString());
    // The final name appears only through the rename after a complete build.
    if (!QFile::exists(base)) {
        const QString partial = base + QStringLiteral(".partial");
        generate(*this, partial);
        if (!QFile::rename(partial, base))
            throw std::runtime_error("cannot store " + base.toStdString());
    }
    // Opened as the application opens it, so the file has the schema the application gives it
    // (the line indexes included), for our side and the bare side alike.
    Schema::open(base);
    return base;
}

// A fresh copy of the shop under the given name in the bench folder, for benchmarks that change
// data. QFile::copy does not overwrite, so the old copy is removed first. Its -journal goes too,
// so SQLite cannot pair a leftover rollback journal with the new file.
QString scratchCopy(const QString &file, const QString &name)
{
    const QString path = benchDir() + u'/' + name;
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    if (!QFile::copy(file, path))
        throw std::runtime_error("cannot copy " + file.toStdString());
    return path;
}
