#include "features/billing/data/billrepository.h"

#include "core/database/appdatabase.h"
#include "core/database/billstoragequeries.h"
#include "core/database/databasefailure.h"
#include "core/logging/applog.h"
#include "features/billing/domain/billingclock.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

const Provider<BillRepository> billRepositoryProvider(
    u"billRepositoryProvider"_s,
    [](ProviderContainer &c) {
        return std::make_shared<BillRepository>(c.read(appDatabaseProvider), c.read(billingClockProvider));
    },
    true);

namespace {

std::function<void()> g_billStoredHook;

// The bill and its lines are written with cached statements rather than companions: every
// column is given, none has a length rule, so the companion's check could find nothing, and the
// register's checkout is the hottest write of the application.
const QString insertBillSql = u"INSERT INTO bills (bill_date_time, total_amount, tax_amount, discount_amount, "
                              u"payment_mode, customer_name, customer_phone, customer_id, bill_number) "
                              u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString insertLineSql = u"INSERT INTO bill_items (bill_id, item_id, item_name, item_price, tax_percent, "
                              u"discount_percent, discount_amount, hsn_code, quantity, total) "
                              u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString lowerStockSql = u"UPDATE items SET stock_qty = stock_qty - ? WHERE id = ?"_s;
const QString readBillSql = u"SELECT * FROM bills WHERE id = ?"_s;
// A number stored as text or a fraction (a hand-edited or foreign file) is no number of the series.
const QString highestNumberSql =
    u"SELECT MAX(n) FROM ("
    u"SELECT MAX(bill_number) AS n FROM bills WHERE typeof(bill_number) = 'integer' "
    u"UNION ALL "
    u"SELECT MAX(bill_number) FROM archived_bills WHERE typeof(bill_number) = 'integer')"_s;
const QString highestNumberOfDaySql =
    u"SELECT MAX(n) FROM ("
    u"SELECT MAX(bill_number) AS n FROM bills WHERE bill_date_time >= ? AND bill_date_time < ? "
    u"AND typeof(bill_number) = 'integer' "
    u"UNION ALL "
    u"SELECT MAX(bill_number) FROM archived_bills WHERE bill_date_time >= ? AND bill_date_time < ? "
    u"AND typeof(bill_number) = 'integer')"_s;

// Decided inside the transaction that stores the bill, so the number and the bill are kept or
// lost together and no stored number in the scope is handed out again.
qint64 nextBillNumber(Connection &c, const BillNumbering &numbering)
{
    std::optional<qint64> highest;
    if (numbering.day) {
        const QDateTime start = numbering.day->startOfDay();
        const QDateTime end = numbering.day->addDays(1).startOfDay();
        Statement s = c.query(highestNumberOfDaySql, start, end, start, end);
        if (s.executeStep() && !s.isNull(0))
            highest = s.getInt64(0);
    } else {
        Statement s = c.query(highestNumberSql);
        if (s.executeStep() && !s.isNull(0))
            highest = s.getInt64(0);
    }
    const qint64 base = std::max(numbering.counter, highest.value_or(0));
    if (base == std::numeric_limits<qint64>::max())
        throw NoBillNumberLeftError();
    return base + 1;
}

// Some failures take the whole transaction with them, savepoints and all: SQLite rolls it back
// itself after a full disk, an I/O error or memory running out (and may after others, which its
// autocommit state then shows). The bill is gone with it, so the sale fails with that error rather
// than being answered as stored.
bool endsTheSale(Connection &c, const std::exception_ptr &failure)
{
    if (sqlite3_get_autocommit(c.handle()))
        return true;
    try {
        std::rethrow_exception(failure);
    } catch (const DatabaseException &e) {
        switch (e.sqliteCode() & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
            return true;
        default:
            return false;
        }
    } catch (...) {
        return false;
    }
}

BillWithItems storeBill(Connection &c, const NewBill &draft)
{
    const qint64 billNumber = nextBillNumber(c, draft.numbering);
    Statement insertBill = c.prepare(insertBillSql);
    insertBill.bindAll(draft.billDateTime, draft.totalAmount, draft.taxAmount, draft.discountAmount, draft.paymentMode,
                       draft.customerName, draft.customerPhone, draft.customerId, billNumber);
    insertBill.exec();
    const qint64 billId = c.lastInsertRowId();
    c.reportUpdate(TableId::Bills, UpdateKind::Insert);

    QList<BillItem> stored;
    stored.reserve(draft.lines.size());
    bool stockChanged = false;
    // Borrowed once for the whole bill and reset between lines, rather than looked up by their
    // text for every line.
    Statement insertLine = c.prepare(insertLineSql);
    Statement lowerStock = c.prepare(lowerStockSql);
    for (const CartItem &line : draft.lines) {
        const Item &item = line.item;
        const std::optional<qint64> itemId = item.id >= 1 ? std::optional(item.id) : std::nullopt;
        const double total = line.total();

        insertLine.reset();
        insertLine.bindAll(billId, itemId, item.name, item.price, item.taxPercent, item.discountPercent,
                           item.discountAmount, item.hsnCode, line.quantity, total);
        insertLine.exec();

        BillItem record;
        record.id = c.lastInsertRowId();
        record.billId = billId;
        record.itemId = itemId;
        record.itemName = item.name;
        record.itemPrice = item.price;
        record.taxPercent = item.taxPercent;
        record.discountPercent = item.discountPercent;
        record.discountAmount = item.discountAmount;
        record.hsnCode = item.hsnCode;
        record.quantity = line.quantity;
        record.total = total;
        stored.append(std::move(record));

        // The stored figure is the base, so two lines of one item lower it by both; an item row
        // that is gone is simply not matched.
        if (itemId && !item.unlimitedStock) {
            lowerStock.reset();
            lowerStock.bindAll(line.quantity, *itemId);
            stockChanged |= lowerStock.exec() > 0;
        }
    }
    if (!draft.lines.isEmpty())
        c.reportUpdate(TableId::BillItems, UpdateKind::Insert);
    if (stockChanged)
        c.reportUpdate(TableId::Items, UpdateKind::Update);
    Statement readBack = c.query(readBillSql, billId);
    if (!readBack.executeStep())
        throw DatabaseException(u"The stored bill could not be read back"_s);
    return BillWithItems{c.bills().map(readBack), std::move(stored)};
}

} // namespace

BillRepository::BillRepository(std::shared_ptr<AppDatabase> db, std::shared_ptr<BillingClock> clock)
    : m_db(std::move(db)), m_clock(std::move(clock))
{
}

QCoro::Task<CheckedOutBill> BillRepository::insertCheckedOutBill(NewBill bill, std::vector<SaleFollowUp> followUps)
{
    // One hand-over to the worker for the whole sale: every trip between the threads is two
    // wakes the cashier waits for. The follow-ups commit with the bill, so no moment between two
    // commits can keep the bill and lose the customer's totals or the estimate's mark.
    auto job = [bill = std::move(bill), followUps = std::move(followUps)](Connection &c) {
        return c.transaction([&] {
            return DatabaseFailure::writeToSoundFile(c, [&] {
                CheckedOutBill sale{storeBill(c, bill), {}};
                if (g_billStoredHook)
                    g_billStoredHook();
                sale.followUpFailures.reserve(followUps.size());
                for (const SaleFollowUp &followUp : followUps) {
                    // A savepoint of its own: a follow-up that fails is undone alone, the sale kept.
                    try {
                        c.transaction([&] { followUp(c, sale.stored.bill); });
                        sale.followUpFailures.emplace_back();
                    } catch (...) {
                        if (endsTheSale(c, std::current_exception()))
                            throw;
                        sale.followUpFailures.push_back(std::current_exception());
                    }
                }
                return sale;
            });
        });
    };
    co_return co_await m_db->run(std::move(job));
}

void BillRepository::setBillStoredHookForTests(std::function<void()> hook)
{
    g_billStoredHook = std::move(hook);
}

void BillRepository::expectCheckout()
{
    m_db->expectJob();
}

QCoro::Task<std::optional<BillWithItems>> BillRepository::getBillWithItems(qint64 billId)
{
    try {
        co_return co_await BillStorageQueries::billWithItems(*m_db, billId);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Error fetching bill with items"_s, AppLog::describe(e));
        co_return std::nullopt;
    }
}

QCoro::Task<QList<Bill>> BillRepository::getAllBills(qint64 limit, qint64 offset)
{
    try {
        co_return co_await BillStorageQueries::mergedBillsRecentPaged(*m_db, limit, std::max<qint64>(offset, 0));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Error fetching all bills"_s, AppLog::describe(e));
        co_return QList<Bill>();
    }
}

QCoro::Task<QList<Bill>> BillRepository::getRecentBills(int limit)
{
    try {
        auto job = [limit](Connection &c) { return c.bills().select().orderBy(u"id DESC"_s).limit(limit).get(); };
        co_return co_await m_db->run(std::move(job));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Error fetching recent bills"_s, AppLog::describe(e));
        co_return QList<Bill>{};
    }
}

QCoro::Task<qint64> BillRepository::getTotalBillCount()
{
    try {
        co_return co_await BillStorageQueries::mergedBillsTotalCount(*m_db);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Error fetching bill count"_s, AppLog::describe(e));
        co_return 0;
    }
}

QCoro::Task<bool> BillRepository::updateBillCustomerInfo(qint64 billId, std::optional<qint64> customerId,
                                                         QString customerName, QString customerPhone)
{
    auto orNull = [](const QString &text) {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? std::optional<QString>() : std::optional<QString>(trimmed);
    };
    BillsCompanion change;
    change.customerName = ColumnValue<QString>(orNull(customerName));
    change.customerPhone = ColumnValue<QString>(orNull(customerPhone));
    change.customerId = ColumnValue<qint64>(customerId);
    change.isModified = true;
    change.modifiedAt = m_clock->now();
    try {
        auto job = [change, billId](Connection &c) { return c.bills().update(change, Where::byId(billId)) > 0; };
        co_return co_await m_db->run(std::move(job));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Error updating bill customer info"_s, AppLog::describe(e));
        co_return false;
    }
}
