#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/database/appdatabase.h"
#include "features/billing/domain/billingclock.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/printing/domain/kotprinting.h"
#include "features/printing/domain/receiptprinter.h"
#include "damagedfile.h"
#include "testenv.h"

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
    QCoro::Task<> printCart(QList<TicketLine> lines, std::optional<QString> tableName) override
    {
        if (fail)
            throw std::runtime_error("kitchen printer offline");
        tickets.push_back({std::move(lines), std::move(tableName)});
        co_return;
    }
};

// Records the receipts it is asked for; fails them, for the reason given, when told to.
struct FakeReceiptPrinter : ReceiptPrinter
{
    std::vector<Bill> printed;
    bool fail = false;
    QString failure = QStringLiteral("Printer is offline. Please reconnect your Bluetooth printer.");
    QCoro::Task<> printBill(Bill bill, QList<BillItem>, OfflinePrinter) override
    {
        if (fail)
            throw std::runtime_error(failure.toStdString());
        printed.push_back(std::move(bill));
        co_return;
    }
};

// A shop on a real SQLite file in the test's data folder: what it starts with, short ways to put
// categories, items and bills (live or archived, with their lines) in it, and to read it back.
// By option, a billing clock that stands still until the test moves it and fake printers.
struct TestShop : TestEnv
{
    enum class Catalogue {
        none,
        drinks, // one category "Drinks", in `category`
        sample, // the sample catalogue of a first start
    };
    struct Options
    {
        Catalogue catalogue = Catalogue::drinks;
        bool standingClock = true; // at `now`
        bool fakePrinters = true;  // `receipts` and `kot`
    };

    // What an item has beyond its name and price.
    struct ItemOptions
    {
        std::optional<qint64> category{}; // `category` when not given
        double tax = 0.0;
        qint64 stock = 0;
        bool unlimited = false;
        bool active = true;
        std::optional<QString> code{};
        qint64 sortOrder = 0;
        bool includesTax = false; // the price holds the tax
    };

    // One line of a bill; its price is its total over its quantity unless given.
    struct LineOptions
    {
        QString name = QStringLiteral("Tea");
        std::optional<double> price{};
        qint64 quantity = 1;
        double total = 10.0;
        double taxPercent = 0.0;
        std::optional<QString> hsn{};
        std::optional<qint64> itemId{};
        double discountPercent = 0.0;
        double discountAmount = 0.0;
    };

    // A bill; its total is the sum of its lines unless given. An archived bill takes the id 100000
    // plus the number of bills added before it, its lines that id × 100 plus their place: archiving
    // keeps live ids, and these stay clear of the live ones a test makes.
    struct BillSpec
    {
        QDateTime at = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
        std::optional<double> total{};
        QString mode = QStringLiteral("Cash");
        QList<LineOptions> lines{};
        bool archived = false;
        std::optional<QString> customer{};
        std::optional<QString> phone{};
        bool modified = false;
        std::optional<qint64> number{};
        double tax = 0.0;
        double discount = 0.0;
        std::optional<qint64> customerId{};
    };

    TestShop();
    explicit TestShop(const Options &options);
    ~TestShop();

    qint64 addCategory(const QString &name, bool active = true);
    Item addItem(const QString &name, double price);
    Item addItem(const QString &name, double price, const ItemOptions &options);
    qint64 addBill(const BillSpec &bill);
    // Straight into the table, past the rules the customer repository applies.
    Customer addCustomer(const QString &name, const QString &phone);
    void deleteItem(qint64 itemId);

    qint64 stockOf(qint64 itemId);
    qint64 stockOf(const QString &code) { return item(code).stockQty; }
    // The first item with this code.
    Item item(const QString &code);
    QList<Item> items(const QString &orderBy = QStringLiteral("id"));
    QList<Bill> bills();
    QList<BillItem> billLines();
    // Rows in a table the test names.
    qint64 count(const QString &table);
    // Makes every statement of one kind on a table fail from now on.
    void breakWrites(const QString &table, const QString &operation);
    // Makes every statement that reads a table fail (as an unreadable file does) until mendReads():
    // SQLite refuses to prepare it.
    void breakReads(const QString &table);
    void mendReads();
    // The shop as its next start finds it after a page of one table was damaged: the database
    // closed, the page overwritten, the file opened again in its place. False when it has no such
    // table.
    bool reopenDamaged(const QString &table, DamagedPart part);

    // The open bill, watched for the life of the shop.
    std::shared_ptr<BillingController> controller();
    // Puts units of the item with this code on the open bill one by one, past the repeat guard.
    void add(const QString &code, int units = 1);
    void advanceMs(qint64 ms) { now = now.addMSecs(ms); }
    void setPrinterConnected(bool connected);
    // Puts the rupee and the given preferences in the store and waits for the shop's holders
    // (profile, payment methods, currency, customer module) to load them.
    void loadPreferences(const QVariantMap &prefs);

    QDateTime now = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
    std::shared_ptr<BillingClock> clock = std::make_shared<BillingClock>();
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<FakeKotPrinter> kot = std::make_shared<FakeKotPrinter>();
    std::shared_ptr<FakeReceiptPrinter> receipts = std::make_shared<FakeReceiptPrinter>();
    qint64 category = 0;
    QObject watcher;

private:
    qint64 m_billsAdded = 0;
    // The table breakReads() refuses; read on the database worker only.
    QByteArray m_unreadable;
};
