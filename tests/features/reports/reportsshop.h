/*
 * Test support for report tests. ScopedTimeZone switches the process time zone through TZ and puts
 * the previous setting back when it goes out of scope. ShopLine and ShopBill describe a bill to
 * seed, with defaults for one ten-unit Tea paid in cash. ReportsShop opens a SQLite database in
 * the test's data folder and installs it in the container. Its add methods then write bills,
 * categories and items straight into that database, one awaited run each.
 */
#pragma once

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

#include "core/database/appdatabase.h"
#include "testenv.h"

// Runs a test in a named time zone (TZ), restoring the previous zone afterwards.
class ScopedTimeZone
{
public:
    // Notes whether TZ was set at all, so the destructor can unset it rather than leave it empty.
    // tzset makes the C library reread TZ, so local-time conversions follow the new zone.
    explicit ScopedTimeZone(const char *zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        // tzset again, so the restored or cleared TZ takes effect.
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

// The zones the day arithmetic is checked in: one with daylight saving, one without.
inline const char *const kReportZones[] = {"Europe/Berlin", "Asia/Kolkata"};

// A line's total is stored as given, never computed from price and quantity.
struct ShopLine
{
    QString name = QStringLiteral("Tea");
    double price = 10.0;
    qint64 quantity = 1;
    double total = 10.0;
    double taxPercent = 0.0;
    std::optional<QString> hsn{};
    std::optional<qint64> itemId{};
    double discountPercent = 0.0;
    double discountAmount = 0.0;
};

// The total is stored as given, not summed from the lines, so tests can pass 0 alongside lines
// that carry the revenue.
struct ShopBill
{
    QDateTime at;
    double total = 10.0;
    QString mode = QStringLiteral("Cash");
    QList<ShopLine> lines{};
    bool archived = false;
    std::optional<QString> customer{};
    std::optional<QString> phone{};
    bool modified = false;
    std::optional<qint64> number{};
    double tax = 0.0;
    double discount = 0.0;
};

// A shop on a real SQLite file in the test's data folder, with the app database overridden.
struct ReportsShop : TestEnv
{
    std::shared_ptr<AppDatabase> db;
    // Archived bills get explicit ids taken from here in order. Each addBill call advances it,
    // live bills included.
    qint64 nextArchivedId = 100000;

    // The database is created and overridden in the container before anything reads
    // appDatabaseProvider. Everything resolved from container() afterwards then uses this file.
    ReportsShop()
    {
        QDir().mkpath(plugins().temporaryDir);
        db = std::make_shared<AppDatabase>(dataDir() + QStringLiteral("/shop.sqlite"));
        container().overrideWith(appDatabaseProvider, db);
    }

    qint64 addBill(const ShopBill &bill)
    {
        // Taken before the run, so the lambda receives its own copy along with the bill.
        const qint64 archivedId = nextArchivedId++;
        return await(db->run([bill, archivedId](Connection &c) {
            qint64 id = archivedId;
            if (bill.archived) {
                // An archived bill takes the reserved id. A live bill's id comes back from its
                // insert.
                auto b = ArchivedBillsCompanion::insert(bill.at, bill.total, bill.mode);
                b.id = id;
                b.isModified = bill.modified;
                b.billNumber = bill.number;
                b.customerName = bill.customer;
                b.customerPhone = bill.phone;
                b.taxAmount = bill.tax;
                b.discountAmount = bill.discount;
                c.archivedBills().insert(b);
            } else {
                BillsCompanion b;
                b.billDateTime = bill.at;
                b.totalAmount = bill.total;
                b.paymentMode = bill.mode;
                b.isModified = bill.modified;
                b.billNumber = bill.number;
                b.customerName = bill.customer;
                b.customerPhone = bill.phone;
                b.taxAmount = bill.tax;
                b.discountAmount = bill.discount;
                id = c.bills().insert(b);
            }
            qint64 lineId = id * 100;
            for (const ShopLine &l : bill.lines) {
                if (bill.archived) {
                    auto a = ArchivedBillItemsCompanion::insert(id, l.name, l.price, l.taxPercent, l.quantity, l.total);
                    a.id = ++lineId;
                    a.itemId = l.itemId;
                    a.hsnCode = l.hsn;
                    a.discountPercent = l.discountPercent;
                    a.discountAmount = l.discountAmount;
                    c.archivedBillItems().insert(a);
                } else {
                    BillItemsCompanion a;
                    a.billId = id;
                    a.itemId = l.itemId;
                    a.itemName = l.name;
                    a.itemPrice = l.price;
                    a.taxPercent = l.taxPercent;
                    a.discountPercent = l.discountPercent;
                    a.discountAmount = l.discountAmount;
                    a.hsnCode = l.hsn;
                    a.quantity = l.quantity;
                    a.total = l.total;
                    c.billItems().insert(a);
                }
            }
            return id;
        }));
    }

    qint64 addCategory(const QString &name, bool active = true)
    {
        return await(db->run([name, active](Connection &c) {
            auto cat = CategoriesCompanion::insert(name);
            cat.isActive = active;
            // A fixed creation time, so results never depend on the clock.
            cat.createdAt = QDateTime(QDate(2025, 1, 2), QTime(10, 0));
            return c.categories().insert(cat);
        }));
    }

    qint64 addItem(const QString &name, qint64 category, qint64 stock, bool unlimited = false, bool active = true,
                   double price = 5.0)
    {
        return await(db->run([=](Connection &c) {
            ItemsCompanion i;
            i.name = name;
            i.categoryId = category;
            i.price = price;
            i.stockQty = stock;
            i.unlimitedStock = unlimited;
            i.isActive = active;
            return c.items().insert(i);
        }));
    }

    // Returns empty bytes when the file cannot be opened, the same as for an empty file.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
