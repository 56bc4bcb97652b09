#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/billingstate.h"

class BillNumberService;
class CustomerRepository;
class HeldBillsNotifier;
class ItemLookupRepository;
class KotPrinter;
class Preferences;
class QuotationRepository;
class SelectedBillingTable;
class SelectedBillingTableNotifier;
class ShopProfileNotifier;
struct BillingClock;
struct Customer;

// Everything the open bill works with. The provider fills it from the container; tests may hand
// in their own parts.
struct BillingCollaborators
{
    std::shared_ptr<BillingClock> clock;
    std::shared_ptr<ShopProfileNotifier> shopProfile;
    std::shared_ptr<StateNotifier<std::optional<Customer>>> selectedCustomer;
    std::shared_ptr<SelectedBillingTableNotifier> selectedTableId;
    std::shared_ptr<SelectedBillingTable> selectedTable;
    std::shared_ptr<HeldBillsNotifier> heldBills;
    std::shared_ptr<BillNumberService> billNumbers;
    std::shared_ptr<BillRepository> bills;
    std::shared_ptr<QuotationRepository> quotations;
    std::shared_ptr<ItemLookupRepository> items;
    std::shared_ptr<CustomerRepository> customers;
    std::shared_ptr<Preferences> preferences;
    std::shared_ptr<KotPrinter> kotPrinter;
};

// A sale that checkout will not store; the text is a sentence for the cashier.
class CheckoutRefusedError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A sale the database could not take, for a cause the shop can act on: the disk is full, the
// database is read-only or damaged, or no bill number is left. The text is the whole message
// every sale road shows as it is: "Checkout failed to save. " and the cause.
class CheckoutNotSavedError : public CheckoutRefusedError
{
public:
    explicit CheckoutNotSavedError(const QString &cause);
    static QString messageFor(const QString &cause);
};

// The one owner of the open bill: every change goes through here, and checkoutAndPrint turns it
// into a stored, numbered bill. While a checkout runs (isProcessing) every change is refused.
class BillingController : public StateNotifier<BillingState>, public std::enable_shared_from_this<BillingController>
{
    Q_OBJECT
public:
    static constexpr qint64 repeatGuardMs = 250;
    // The most units one line holds, and the highest unit price the register takes.
    static constexpr qint64 maxLineQuantity = 99'999;
    static constexpr double maxPrice = 99'999'999.99;

    explicit BillingController(BillingCollaborators collaborators);

    // One more unit of the item: its line grows, or a new line is appended (always for an item id
    // below 1). The same item again within 250 ms is dropped. True when the item was taken.
    bool addItem(const Item &item);
    // `units` units of the item in one step, under the same rules as addItem; fewer than 1 unit,
    // more than unitsLeftFor the item, or an item whose line would be unsound is refused. True when
    // the units were taken.
    bool addItemUnits(const Item &item, qint64 units);
    // How many more units of the item the bill takes: the line bound less its line's quantity.
    qint64 unitsLeftFor(const Item &item) const;
    // Every line of that item id.
    void removeItem(const Item &item);
    // 0 or less removes the item; otherwise the first line of that id takes the quantity. A
    // quantity above the line bound is refused. False when refused.
    bool updateQuantity(const Item &item, qint64 quantity);
    // The first line of that id takes the given item with the new price. A price that is not a
    // finite figure from 0 to maxPrice, or one below the line's per-unit discount, is refused.
    // False when refused or no line has the item.
    bool overridePrice(const Item &item, double price);
    // The bill-level discount amount, as given; a figure that is not finite is refused.
    void setDiscount(double amount);
    // Empties the bill and drops its customer and table (freeing the table under automatic
    // status). False when refused.
    bool clearCart();
    // A new open bill of copies of the lines; customer and table stay. Refused, changing nothing,
    // when a checkout runs or any line is unsound (lineProblem). False when refused.
    bool replaceCartContents(const QList<CartItem> &lines, double discount,
                             std::optional<qint64> activeQuotationId = std::nullopt);
    // Why the line cannot be on a bill, as a sentence naming it; empty for a sound line: 1 to
    // maxLineQuantity units, a finite price from 0 to maxPrice, a finite tax, a discount of 0 to
    // 100 % or a per-unit amount of 0 up to the price, so that no line goes below zero.
    static QString lineProblem(const CartItem &line);
    // Why the last bill put in place of the open one (a recalled held bill, a loaded estimate) was
    // refused, naming the line; empty when it was not refused for a line.
    QString lastRefusedLine() const { return m_lastRefusedLine; }
    // Fills the bill from an open estimate; false when it is missing, already sold, yields no line
    // or cannot be read. The lines it leaves out, their items gone from the catalogue, are named
    // in lastLeftOutLines.
    QCoro::Task<bool> loadQuotationIntoCart(qint64 quotationId);
    // The names of the estimate's lines the last loaded estimate left out; empty when it held all.
    QStringList lastLeftOutLines() const { return m_lastLeftOutLines; }

    // Parks the open bill under the label ("Held Bill" when empty) and empties the register. None
    // when the bill is empty or a checkout runs.
    std::optional<HeldBill> holdCurrentBill(const QString &label);
    // Brings a held bill back in place of the open one and takes it off the list; false (and the
    // held bill stays) when a checkout runs or there is no such bill.
    bool recallHeldBill(qsizetype index);

    // Stores the open bill as it stands now: bill number, bill, lines, stock, the estimate marked
    // sold and the customer credited in one transaction; then the bill counter recorded, the
    // register emptied, the sale logged and the kitchen ticket sent. The estimate's mark and the
    // customer's totals are undone alone when they fail, and every step after the commit only
    // logs its failure: once committed, the sale is returned. None when the bill is empty,
    // another checkout runs, or nothing could be stored. Throws CheckoutRefusedError, storing nothing, for a total
    // below zero, and CheckoutNotSavedError when the database is read-only, damaged or its disk is full, or no
    // bill number is left (the sentence says which).
    // No receipt is printed here: each sale road hands the returned bill to the ReceiptPrinter
    // after it (completeSale, completesale.h).
    QCoro::Task<std::optional<BillWithItems>> checkoutAndPrint(QString paymentMode,
                                                               std::optional<qint64> customerId = std::nullopt,
                                                               std::optional<QString> customerName = std::nullopt,
                                                               std::optional<QString> customerPhone = std::nullopt);

    static QString negativeTotalMessage();

private:
    struct SaleCustomer
    {
        std::optional<qint64> id;
        std::optional<QString> name;
        std::optional<QString> phone;
    };

    // The writes that go with a sale after its bill in its transaction, in the order they are made,
    // each with what the log says when it fails.
    struct FollowUps
    {
        std::vector<SaleFollowUp> writes;
        QStringList failureNotes;
    };
    static FollowUps followUpsOf(const BillingState &sold, bool forACustomer);

    void resetOpenBill();
    // Numbers the bill and stores it with its lines, stock and follow-ups in one transaction, in
    // one hand-over to the database; none when the transaction failed.
    QCoro::Task<std::optional<CheckedOutBill>> insertNumberedBill(const BillingState &sold, QString paymentMode,
                                                                  const SaleCustomer &customer,
                                                                  std::vector<SaleFollowUp> followUps);
    // What follows a stored sale; each step logs its own failure and never undoes the sale.
    void afterSale(const BillingState &sold, const CheckedOutBill &sale, const QStringList &failureNotes,
                   const QString &paymentMode);

    BillingCollaborators m_deps;
    QString m_lastRefusedLine;
    QStringList m_lastLeftOutLines;
    std::optional<qint64> m_lastAddedId;
    std::optional<QDateTime> m_lastAddedAt;
};

// Kept for the whole run: a cashier who leaves the register mid-sale (to check stock or a
// customer) comes back to the same bill, with its customer, table and estimate.
extern const Provider<BillingController> billingControllerProvider;
