/*
 * Sets up one test shop. The constructor can put in a billing clock that only moves when the test
 * advances `now`, then the database and the fake printers, and last the chosen catalogue. The
 * helpers run a closure on the database worker and block with await until it answers. breakWrites
 * adds a trigger that aborts writes and breakReads sets a SQLite authorizer, and each stays in
 * force until it is undone. reopenDamaged closes the file, damages it, and puts a fresh
 * AppDatabase in the container. add() moves the clock forward one second before each unit it hands
 * to the watched controller.
 */
#include "testshop.h"

#include <sqlite3.h>

#include "core/database/dbseeder.h"
#include "core/state/currency.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/printerstatus.h"
#include "awaittask.h"

namespace {

// Live and archived bills share their columns, so one filling serves both tables.
template <class Row> Row billRow(const TestShop::BillSpec &bill)
{
    double sum = 0;
    for (const TestShop::LineOptions &l : bill.lines)
        sum += l.total;
    Row row;
    row.billDateTime = bill.at;
    // The total is the given one if there is one, or else the lines' sum. For example, lines of 10
    // and 15 give 25.
    row.totalAmount = bill.total.value_or(sum);
    row.taxAmount = bill.tax;
    row.discountAmount = bill.discount;
    row.paymentMode = bill.mode;
    row.customerName = bill.customer;
    row.customerPhone = bill.phone;
    row.customerId = bill.customerId;
    row.isModified = bill.modified;
    row.billNumber = bill.number;
    return row;
}

template <class Row> Row lineRow(qint64 billId, const TestShop::LineOptions &line)
{
    Row row;
    row.billId = billId;
    row.itemId = line.itemId;
    row.itemName = line.name;
    // A price that is given is used as it is. Otherwise it is the total over the quantity, for
    // example 25 over 2 gives 12.5, and a quantity of 0 gives 0.
    row.itemPrice = line.price.value_or(line.quantity ? line.total / double(line.quantity) : 0.0);
    row.taxPercent = line.taxPercent;
    row.discountPercent = line.discountPercent;
    row.discountAmount = line.discountAmount;
    row.hsnCode = line.hsn;
    row.quantity = line.quantity;
    row.total = line.total;
    return row;
}

} // namespace

TestShop::TestShop() : TestShop(Options{})
{
}

TestShop::TestShop(const Options &options)
{
    if (options.standingClock) {
        // The closure reads `now` each time it is called, so advanceMs moves the time the
        // controller sees.
        clock->now = [this] { return now; };
        container().overrideWith(billingClockProvider, clock);
    }
    // The database has to exist before the catalogue step, because both addCategory and the seeder
    // write to it.
    db = std::make_shared<AppDatabase>(dataDir() + QStringLiteral("/shop.sqlite"));
    container().overrideWith(appDatabaseProvider, db);
    if (options.fakePrinters) {
        // The providers hold the base printer types, while `kot` and `receipts` keep the fake
        // types so tests can read what was recorded.
        container().overrideWith(kotPrinterProvider, std::static_pointer_cast<KotPrinter>(kot));
        container().overrideWith(receiptPrinterProvider, std::static_pointer_cast<ReceiptPrinter>(receipts));
    }
    switch (options.catalogue) {
    case Catalogue::none:
        break;
    case Catalogue::drinks:
        category = addCategory(QStringLiteral("Drinks"));
        break;
    case Catalogue::sample:
        // With the sample catalogue, or with none, `category` stays 0.
        await(DbSeeder::seed(*db));
        break;
    }
}

// Lets the loads that holders started finish while the container is still there, then lets the
// statements still queued run before the file closes.
TestShop::~TestShop()
{
    processEvents();
    await(db->close());
}

qint64 TestShop::addCategory(const QString &name, bool active)
{
    auto row = CategoriesCompanion::insert(name);
    row.isActive = active;
    // A fixed creation time keeps rows the same from one run to the next.
    row.createdAt = QDateTime(QDate(2025, 1, 2), QTime(10, 0));
    return await(db->run([row](Connection &c) { return c.categories().insert(row); }));
}

Item TestShop::addItem(const QString &name, double price)
{
    return addItem(name, price, ItemOptions{});
}

Item TestShop::addItem(const QString &name, double price, const ItemOptions &options)
{
    auto row = ItemsCompanion::insert(name, options.category.value_or(category), price);
    row.taxPercent = options.tax;
    row.stockQty = options.stock;
    row.unlimitedStock = options.unlimited;
    row.isActive = options.active;
    row.code = options.code;
    row.sortOrder = options.sortOrder;
    row.priceIncludesTax = options.includesTax;
    // Reads the row back by the id from the insert, so the Item returned carries the values the
    // table filled in as well.
    return await(db->run([row](Connection &c) { return *c.items().findById(c.items().insert(row)); }));
}

qint64 TestShop::addBill(const BillSpec &bill)
{
    // The counter goes up for every bill, live ones too. For example, a bill archived after two
    // others gets 100002, and its first line gets 10000201.
    const qint64 archivedId = 100000 + m_billsAdded++;
    return await(db->transaction([bill, archivedId](Connection &c) {
        if (bill.archived) {
            auto head = billRow<ArchivedBillsCompanion>(bill);
            head.id = archivedId;
            c.archivedBills().insert(head);
            qint64 lineId = archivedId * 100;
            for (const LineOptions &l : bill.lines) {
                auto row = lineRow<ArchivedBillItemsCompanion>(archivedId, l);
                row.id = ++lineId;
                c.archivedBillItems().insert(row);
            }
            return archivedId;
        }
        // Live bills take the ids that the table gives them.
        const qint64 id = c.bills().insert(billRow<BillsCompanion>(bill));
        for (const LineOptions &l : bill.lines)
            c.billItems().insert(lineRow<BillItemsCompanion>(id, l));
        return id;
    }));
}

Customer TestShop::addCustomer(const QString &name, const QString &phone)
{
    auto row = CustomersCompanion::insert(name, phone);
    return await(db->run([row](Connection &c) { return *c.customers().findById(c.customers().insert(row)); }));
}

void TestShop::deleteItem(qint64 itemId)
{
    await(db->run([itemId](Connection &c) { c.items().deleteById(itemId); }));
}

qint64 TestShop::stockOf(qint64 itemId)
{
    return await(db->run([itemId](Connection &c) { return c.items().findById(itemId)->stockQty; }));
}

Item TestShop::item(const QString &code)
{
    return await(db->run([code](Connection &c) {
        // A precondition: an item with this code must exist, because the first row of the result
        // is taken without a check.
        return c.items()
            .select()
            .where(Where(QStringLiteral("code = ?"), code))
            .orderBy(QStringLiteral("id"))
            .limit(1)
            .get()
            .first();
    }));
}

QList<Item> TestShop::items(const QString &orderBy)
{
    // orderBy is used as SQL text, so it must be a column expression the items table accepts.
    return await(db->run([orderBy](Connection &c) { return c.items().select().orderBy(orderBy).get(); }));
}

QList<Bill> TestShop::bills()
{
    return await(db->run([](Connection &c) { return c.bills().select().orderBy(QStringLiteral("id")).get(); }));
}

QList<BillItem> TestShop::billLines()
{
    return await(db->run([](Connection &c) { return c.billItems().select().orderBy(QStringLiteral("id")).get(); }));
}

qint64 TestShop::count(const QString &table)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table; // fixed table names from tests
    return await(db->run([sql](Connection &c) {
        Statement q = c.prepare(sql);
        q.executeStep();
        return q.getInt64(0);
    }));
}

void TestShop::breakWrites(const QString &table, const QString &operation)
{
    // The trigger's name is made from the table and the operation, so breaking the same pair twice
    // fails, since a trigger by that name already exists.
    const QString sql =
        QStringLiteral("CREATE TRIGGER broken_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'disk says no'); END;")
            .arg(table, operation);
    await(db->run([sql](Connection &c) { c.execute(sql); }));
}

namespace {
int refuseReads(void *table, int action, const char *tableName, const char *, const char *, const char *)
{
    // Only SQLITE_READ on the named table is refused. Every other action, and any call with no
    // table name, is allowed.
    const bool refused =
        action == SQLITE_READ && tableName && QByteArrayView(tableName) == *static_cast<QByteArray *>(table);
    return refused ? SQLITE_DENY : SQLITE_OK;
}
} // namespace

void TestShop::breakReads(const QString &table)
{
    // The name is stored inside the closure, so it is written on the database worker, the same
    // thread where the authorizer reads it.
    await(db->run([this, name = table.toUtf8()](Connection &c) {
        m_unreadable = name;
        // Statements prepared before are prepared again on their next run, past the check.
        sqlite3_set_authorizer(c.handle(), &refuseReads, &m_unreadable);
    }));
}

void TestShop::mendReads()
{
    // Removing the authorizer lets statements on the table be prepared again.
    await(db->run([](Connection &c) { sqlite3_set_authorizer(c.handle(), nullptr, nullptr); }));
}

bool TestShop::reopenDamaged(const QString &table, DamagedPart part)
{
    const QString path = dataDir() + QStringLiteral("/shop.sqlite");
    // The database is closed before the file is touched. When the table is missing, false comes
    // back with the old database closed and not replaced.
    await(db->close());
    if (!damageTablePage(path, table, part))
        return false;
    db = std::make_shared<AppDatabase>(path);
    container().overrideWith(appDatabaseProvider, db);
    return true;
}

std::shared_ptr<BillingController> TestShop::controller()
{
    return container().watch(billingControllerProvider, &watcher);
}

void TestShop::add(const QString &code, int units)
{
    const Item it = item(code);
    for (int i = 0; i < units; ++i) {
        // Each unit comes one second after the last, but only when the standing clock was put in
        // by the options.
        advanceMs(1000);
        controller()->addItem(it);
    }
}

void TestShop::setPrinterConnected(bool connected)
{
    PrinterStatus s;
    s.isConnected = connected;
    // A connected printer is reported as USB, and a disconnected one as having no connection.
    s.type = connected ? PrinterConnectionType::usb : PrinterConnectionType::none;
    container().read(printerStatusProvider)->setState(s);
}

void TestShop::loadPreferences(const QVariantMap &prefs)
{
    // The rupee goes in first, so a currency in prefs can override it.
    plugins().preferences.insert(CurrencyKeys::userOverride, true);
    plugins().preferences.insert(CurrencyKeys::selected, QStringLiteral("₹"));
    for (auto it = prefs.begin(); it != prefs.end(); ++it)
        plugins().preferences.insert(it.key(), it.value());
    // Each holder is awaited in turn, so every one of them has loaded before this returns.
    await(container().read(shopProfileProvider)->whenLoaded());
    await(container().read(paymentMethodsProvider)->whenLoaded());
    await(container().read(currencyProvider)->whenLoaded());
    await(container().read(customerModuleVisibleProvider)->whenLoaded());
}
