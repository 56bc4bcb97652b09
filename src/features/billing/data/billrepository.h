#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/database/billstoragequeries.h"
#include "core/database/cartitem.h"
#include "core/database/records.h"
#include "core/providers/providercontainer.h"

class AppDatabase;
class Connection;
struct BillingClock;

// Where a new bill's number comes from: one more than the larger of the counter and the highest
// number already stored in the scope, so that no number repeats there whatever the counter says.
struct BillNumbering
{
    // The counter as it counts (0 when it is missing, unreadable, out of range or of another day).
    qint64 counter = 0;
    // Daily numbering: the local day whose bills, live or archived, count. None: every bill counts.
    std::optional<QDate> day;
};

// The highest bill number stored in the scope leaves none above it (a hand-edited or foreign
// file); the sale is not stored.
class NoBillNumberLeftError : public std::runtime_error
{
public:
    NoBillNumberLeftError() : std::runtime_error("No bill number is left above the highest one stored") {}
};

// Everything the checkout stores for one sale.
struct NewBill
{
    QDateTime billDateTime;
    double totalAmount = 0.0;
    double taxAmount = 0.0;
    double discountAmount = 0.0;
    QString paymentMode;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<qint64> customerId;
    BillNumbering numbering;
    QList<CartItem> lines;
};

// A write that goes with a sale but is no part of its bill (the customer's totals, the estimate
// marked converted), given the bill as stored; it runs inside the sale's transaction.
using SaleFollowUp = std::function<void(Connection &, const Bill &)>;

// A stored sale: the bill as read back with its lines, and what each follow-up met, in the order
// they were given (none where it went through; a failed one stored nothing).
struct CheckedOutBill
{
    BillWithItems stored;
    std::vector<std::exception_ptr> followUpFailures;
};

// Stored bills: the checkout's transaction, reading a bill back (live or archived), paging and
// counting all bills, and changing a stored bill's customer.
class BillRepository
{
public:
    BillRepository(std::shared_ptr<AppDatabase> db, std::shared_ptr<BillingClock> clock);

    // In one transaction: the bill numbered by its numbering, its lines in the given order, the
    // stock of each limited catalogue item lowered by its line's quantity (no floor: stock may go
    // below zero), then the follow-ups in the given order, so the sale and its follow-ups are
    // stored together or not at all. Each follow-up runs under a savepoint of its own: one that
    // fails is undone alone, the sale and the other follow-ups are kept and its failure is
    // answered with them. Returns the bill as read back, the lines with their new ids and the
    // follow-ups' failures. Throws; nothing is stored then, and no number is used:
    // NoBillNumberLeftError when the series is at its end, the damage (DatabaseFailure) when the
    // file is damaged, before anything is written, and a follow-up's failure that takes the whole
    // transaction with it (a full disk, an I/O error, memory running out, or any that SQLite
    // answers by rolling the transaction back).
    QCoro::Task<CheckedOutBill> insertCheckedOutBill(NewBill bill, std::vector<SaleFollowUp> followUps = {});
    // Test seam: runs on the worker inside the sale's transaction, between the bill and its first
    // follow-up.
    static void setBillStoredHookForTests(std::function<void()> hook);
    // A checkout is about to call insertCheckedOutBill: the database worker wakes meanwhile.
    void expectCheckout();

    // The bill and its lines from the live tables, else from the archive; none when absent or on
    // an error (logged).
    QCoro::Task<std::optional<BillWithItems>> getBillWithItems(qint64 billId);
    // Live and archived bills, newest first; a negative offset counts as 0. Empty on an error.
    QCoro::Task<QList<Bill>> getAllBills(qint64 limit, qint64 offset);
    // The newest live bills by id, at most `limit`; empty on an error (logged).
    QCoro::Task<QList<Bill>> getRecentBills(int limit);
    // Live plus archived bills; 0 on an error.
    QCoro::Task<qint64> getTotalBillCount();
    // Sets the customer of a live bill (blank texts stored as NULL) and marks it modified now.
    // True when a row changed; false for an archived bill, a missing one or an error.
    QCoro::Task<bool> updateBillCustomerInfo(qint64 billId, std::optional<qint64> customerId, QString customerName,
                                             QString customerPhone);

private:
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<BillingClock> m_clock;
};

// Auto-disposing; rebuilt over a replaced database.
extern const Provider<BillRepository> billRepositoryProvider;
