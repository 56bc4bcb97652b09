/*
 * Holds the open bill as BillingState values that every edit copies, changes and republishes with
 * setState, so watchers always see a whole bill. Each edit checks the processing flag first.
 * checkoutAndPrint raises that flag, sends the sale's single transaction through
 * insertNumberedBill with the follow-up writes from followUpsOf, and then either lowers the flag
 * on failure or lets afterSale reset the bill. Held bills and loaded estimates re-enter through
 * replaceCartContents, which applies lineProblem to every line. Side work that must neither block
 * nor fail a sale (freeing the table, recording the bill number, analytics) runs in small
 * coroutines that log their own exceptions.
 */
#include "features/billing/domain/billingcontroller.h"

#include <algorithm>
#include <cmath>

#include "core/analytics/appanalytics.h"
#include "core/database/databasefailure.h"
#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billingclock.h"
#include "features/billing/domain/billingcustomer.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/domain/billnumberservice.h"
#include "features/billing/domain/checkoutkitchenticket.h"
#include "features/billing/domain/estimatecart.h"
#include "features/billing/domain/paymentmode.h"
#include "features/customers/data/customerrepository.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/printing/domain/kotprinting.h"
#include "features/quotations/data/quotationrepository.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BillingController> billingControllerProvider(u"billingControllerProvider"_s, [](ProviderContainer &c) {
    BillingCollaborators collaborators{
        .clock = c.read(billingClockProvider),
        .shopProfile = c.read(shopProfileProvider),
        .selectedCustomer = c.read(selectedBillingCustomerProvider),
        .selectedTableId = c.read(selectedBillingTableIdProvider),
        .selectedTable = c.read(selectedBillingTableProvider),
        .heldBills = c.read(heldBillsProvider),
        .billNumbers = c.read(billNumberServiceProvider),
        .bills = c.read(billRepositoryProvider),
        .quotations = c.read(quotationRepositoryProvider),
        .items = c.read(itemLookupRepositoryProvider),
        .customers = c.read(customerRepositoryProvider),
        .preferences = c.read(preferencesProvider),
        .kotPrinter = c.read(kotPrinterProvider),
    };
    return std::make_shared<BillingController>(std::move(collaborators));
});

namespace {

// Why a sale could not be stored, when the shop can do something about it; empty otherwise.
QString savingCause(const std::exception &error)
{
    // A bill-number exhaustion error already carries a sentence for the cashier in what(). Every
    // other exception is classified by DatabaseFailure, and its sentence decides whether a cause
    // is named.
    if (dynamic_cast<const NoBillNumberLeftError *>(&error))
        return QString::fromUtf8(error.what());
    return DatabaseFailure::sentence(DatabaseFailure::causeOf(error));
}

// Fire and forget: clearing the bill must not wait for, or fail on, the table's preference writes.
QCoro::Task<> releaseTable(std::shared_ptr<SelectedBillingTableNotifier> selection)
{
    try {
        // Selecting none frees the table. Exceptions stop here because no caller awaits this task.
        co_await selection->select(std::nullopt);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"BillingController: could not clear the bill's table"_s, AppLog::describe(e));
    }
}

QCoro::Task<> recordBillNumber(std::shared_ptr<BillNumberService> numbers, qint64 number, QDateTime at)
{
    try {
        // Stores the sale's number and time for the counter. A failure is only logged and the sale
        // stands.
        co_await numbers->record(number, at);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"Checkout: could not record the bill number"_s, AppLog::describe(e));
    }
}

QCoro::Task<> logSale(bool fromQuotation, int lineCount, QString paymentMode, int totalUnits, double value)
{
    try {
        // Runs after the sale is committed and the bill reset, so its failure must not reach the
        // checkout's caller.
        co_await AppAnalytics::logBillCompleted(fromQuotation, lineCount, paymentMode, totalUnits, value);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"BillingController: could not log the sale"_s, AppLog::describe(e));
    }
}

} // namespace

BillingController::BillingController(BillingCollaborators collaborators) : m_deps(std::move(collaborators))
{
}

CheckoutNotSavedError::CheckoutNotSavedError(const QString &cause)
    : CheckoutRefusedError(messageFor(cause).toStdString())
{
}

QString CheckoutNotSavedError::messageFor(const QString &cause)
{
    // For a cause "X" the text is "Checkout failed to save. X.", so a cause that ends in its own
    // full stop would show two.
    return u"Checkout failed to save. "_s + cause + u'.';
}

QString BillingController::negativeTotalMessage()
{
    return u"The bill total is below zero. Lower the discount before checking out."_s;
}

bool BillingController::addItem(const Item &item)
{
    // Goes through addItemUnits with one unit, so the repeat guard and the line bound apply alike.
    return addItemUnits(item, 1);
}

QString BillingController::lineProblem(const CartItem &line)
{
    const Item &item = line.item;
    // The checks run in order and only the first failing rule is reported. For example, quantity 0
    // on item "Tea" gives "Tea: 0 units; a line holds 1 to 99,999.", and a nameless item is called
    // "A line".
    const QString name = item.name.isEmpty() ? u"A line"_s : item.name;
    if (line.quantity < 1 || line.quantity > maxLineQuantity)
        return name + u": "_s + QString::number(line.quantity) + u" units; a line holds 1 to 99,999."_s;
    if (!std::isfinite(item.price) || item.price < 0 || item.price > maxPrice)
        return name + u": the price must be from 0 to 99,999,999.99."_s;
    if (!std::isfinite(item.taxPercent))
        return name + u": the tax is not a number."_s;
    if (!std::isfinite(item.discountPercent) || item.discountPercent < 0 || item.discountPercent > 100)
        return name + u": the discount must be from 0 to 100 %."_s;
    // Checked against the item's own price, so an overridePrice that drops the price under this
    // amount is refused here.
    if (!std::isfinite(item.discountAmount) || item.discountAmount < 0 || item.discountAmount > item.price)
        return name + u": the discount amount must be from 0 up to the price."_s;
    return {};
}

qint64 BillingController::unitsLeftFor(const Item &item) const
{
    // Items with an id below 1 never merge into a line, so they always get the full bound. A line
    // of 99,990 units leaves 9, and a line already above the bound gives 0 rather than a negative
    // count.
    if (item.id >= 1)
        for (const CartItem &line : state().items)
            if (line.item.id == item.id)
                return std::max<qint64>(maxLineQuantity - line.quantity, 0);
    return maxLineQuantity;
}

bool BillingController::addItemUnits(const Item &item, qint64 units)
{
    // Comparing units with unitsLeftFor keeps a merged line within maxLineQuantity, which is why
    // the merge below needs no lineProblem check.
    if (state().isProcessing || units < 1 || units > unitsLeftFor(item))
        return false;
    const QDateTime now = m_deps.clock->now();
    // Only accepted adds set m_lastAddedId and m_lastAddedAt, so a refused add never extends the
    // window. Example: an add accepted at 12.100 s and the same id at 12.300 s gives 200 ms, below
    // 250, so it is refused; at 12.400 s it is taken.
    if (m_lastAddedId == item.id && m_lastAddedAt && m_lastAddedAt->msecsTo(now) < repeatGuardMs)
        return false;

    QList<CartItem> lines = state().items;
    if (item.id >= 1) {
        for (CartItem &line : lines) {
            if (line.item.id == item.id) {
                // The merged line keeps its own item and tax mode; only the quantity grows.
                line = line.copyWith(std::nullopt, line.quantity + units);
                m_lastAddedId = item.id;
                m_lastAddedAt = now;
                setState(state().copyWith(std::move(lines)));
                return true;
            }
        }
    }
    // The tax mode is fixed when the line is made, from the item and the shop's setting at this
    // moment. Later changes to that setting leave existing lines as they are.
    const bool inclusive = lineIncludesTax(item, m_deps.shopProfile->state().pricesIncludeTax);
    const CartItem added{item, units, inclusive};
    // A new line is validated whole, so a bad price or discount refuses the add without touching
    // the bill or the guard.
    if (!lineProblem(added).isEmpty())
        return false;
    m_lastAddedId = item.id;
    m_lastAddedAt = now;
    lines.append(added);
    setState(state().copyWith(std::move(lines)));
    return true;
}

void BillingController::removeItem(const Item &item)
{
    if (state().isProcessing)
        return;
    // Every line with the id is dropped, so custom items that share an id below 1 all go together.
    QList<CartItem> lines;
    for (const CartItem &line : state().items)
        if (line.item.id != item.id)
            lines.append(line);
    setState(state().copyWith(std::move(lines)));
}

bool BillingController::updateQuantity(const Item &item, qint64 quantity)
{
    if (state().isProcessing || quantity > maxLineQuantity)
        return false;
    // Zero or less counts as removal and reports true even when no line had the item.
    if (quantity <= 0) {
        removeItem(item);
        return true;
    }
    QList<CartItem> lines = state().items;
    for (CartItem &line : lines) {
        if (line.item.id == item.id) {
            // No lineProblem check is needed, because the two tests above already hold the
            // quantity between 1 and maxLineQuantity.
            line = line.copyWith(std::nullopt, quantity);
            setState(state().copyWith(std::move(lines)));
            return true;
        }
    }
    return false;
}

bool BillingController::overridePrice(const Item &item, double price)
{
    if (state().isProcessing)
        return false;
    QList<CartItem> lines = state().items;
    for (CartItem &line : lines) {
        if (line.item.id == item.id) {
            Item repriced = item;
            repriced.price = price;
            const CartItem next = line.copyWith(std::move(repriced));
            // The candidate is validated as a whole line, so the line's quantity, tax mode and
            // discounts judge the new price. A refusal leaves the bill unchanged.
            if (!lineProblem(next).isEmpty())
                return false;
            line = next;
            setState(state().copyWith(std::move(lines)));
            return true;
        }
    }
    return false;
}

void BillingController::setDiscount(double amount)
{
    if (state().isProcessing || !std::isfinite(amount))
        return;
    // Only finiteness is checked here. A discount that takes the total below zero gets through and
    // is refused at checkout by isBelowZero.
    setState(state().copyWith(std::nullopt, amount));
}

bool BillingController::clearCart()
{
    if (state().isProcessing)
        return false;
    resetOpenBill();
    return true;
}

void BillingController::resetOpenBill()
{
    // Customer and table go first. Then the whole state is swapped for a default BillingState,
    // replacing the lines, discount, estimate link and processing flag in one publish.
    m_deps.selectedCustomer->setState(std::nullopt);
    // Not awaited, so the bill clears at once while the table's preference writes finish on their
    // own.
    releaseTable(m_deps.selectedTableId);
    setState(BillingState{});
}

bool BillingController::replaceCartContents(const QList<CartItem> &lines, double discount,
                                            std::optional<qint64> activeQuotationId)
{
    // Cleared before the processing test, so a refusal caused by a running checkout leaves it
    // empty.
    m_lastRefusedLine.clear();
    if (state().isProcessing)
        return false;
    BillingState next;
    for (const CartItem &line : lines) {
        // Never trimmed to fit: a bill that differs from the one recalled or estimated would be sold.
        if (const QString problem = lineProblem(line); !problem.isEmpty()) {
            AppLog::w(LogTag::billing, u"BillingController: a line cannot be put on the bill"_s, problem);
            m_lastRefusedLine = problem;
            return false;
        }
        // Each line is rebuilt from its item, quantity and tax mode only. The fresh BillingState
        // drops any earlier discount and estimate link in favour of the arguments.
        next.items.append(CartItem{line.item, line.quantity, line.taxInclusive});
    }
    next.discount = discount;
    next.activeQuotationId = activeQuotationId;
    setState(std::move(next));
    return true;
}

std::optional<HeldBill> BillingController::holdCurrentBill(const QString &label)
{
    const BillingState &open = state();
    if (open.isProcessing || open.items.isEmpty())
        return std::nullopt;
    // A held bill keeps its lines, discount and time but not the estimate link, so a recalled bill
    // carries no activeQuotationId.
    HeldBill held{label.isEmpty() ? u"Held Bill"_s : label, open.items, open.discount, m_deps.clock->now()};
    m_deps.heldBills->add(held);
    resetOpenBill();
    return held;
}

bool BillingController::recallHeldBill(qsizetype index)
{
    auto held = m_deps.heldBills;
    if (state().isProcessing || index < 0 || index >= held->state().size())
        return false;
    // The bill is copied before it replaces the open one, and it leaves the list only after
    // replaceCartContents accepts it. A refused recall therefore loses nothing, and
    // lastRefusedLine names the offending line.
    const HeldBill bill = held->state().at(index);
    if (!replaceCartContents(bill.items, bill.discount))
        return false;
    held->removeAt(index);
    return true;
}

QCoro::Task<bool> BillingController::loadQuotationIntoCart(qint64 quotationId)
{
    // The holder may be dropped while this waits; keep it alive.
    auto self = weak_from_this().lock();
    // Cleared up front so that a refused load reports no left-out lines from an earlier estimate.
    m_lastLeftOutLines.clear();
    try {
        const auto loaded = co_await m_deps.quotations->getQuotationWithItems(quotationId);
        if (!loaded || loaded->quotation.convertedBillId)
            co_return false;

        // Only lines tied to a catalogue item are looked up. The fetched rows, the first category
        // id (1 when none exists) and the shop's tax setting go to estimateToCart with the
        // estimate's own lines.
        QList<qint64> itemIds;
        for (const QuotationItem &line : loaded->items)
            if (line.itemId)
                itemIds.append(*line.itemId);
        const QList<Item> rows = co_await m_deps.items->itemsWithIds(itemIds);
        const qint64 customCategory = (co_await m_deps.items->firstCategoryId()).value_or(1);
        const EstimateCart cart = estimateToCart(loaded->quotation, loaded->items, rows, customCategory,
                                                 m_deps.shopProfile->state().pricesIncludeTax);
        // The estimate id is passed on so checkout marks it converted. An estimate whose lines all
        // drop out gives an empty cart and is refused.
        if (cart.lines.isEmpty() || !replaceCartContents(cart.lines, cart.discount, quotationId))
            co_return false;
        m_lastLeftOutLines = cart.leftOut;

        const Quotation &q = loaded->quotation;
        // A stored customer id is tried first, and a phone match second. An unmatched phone with a
        // non-blank name clears the selection. In every other case, including an id that finds no
        // record, the current selection stays.
        if (q.customerId) {
            const auto customer = co_await m_deps.customers->getById(*q.customerId);
            if (customer)
                m_deps.selectedCustomer->setState(customer);
        } else if (q.customerPhone && !q.customerPhone->trimmed().isEmpty()) {
            const auto customer = co_await m_deps.customers->findByPhone(*q.customerPhone);
            if (customer)
                m_deps.selectedCustomer->setState(customer);
            else if (q.customerName && !q.customerName->trimmed().isEmpty())
                m_deps.selectedCustomer->setState(std::nullopt);
        }
        co_return true;
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"BillingController: could not load the estimate"_s, AppLog::describe(e));
        co_return false;
    }
}

QCoro::Task<std::optional<BillWithItems>> BillingController::checkoutAndPrint(QString paymentMode,
                                                                              std::optional<qint64> customerId,
                                                                              std::optional<QString> customerName,
                                                                              std::optional<QString> customerPhone)
{
    // A second checkout while one runs would store the same bill twice.
    const BillingState sold = state();
    // sold fixes the lines and totals that get stored, logged and sent to the kitchen, whatever
    // later happens to the state.
    if (sold.isProcessing || sold.items.isEmpty())
        co_return std::nullopt;
    // Refused before expectCheckout, so a negative total never wakes the bill worker.
    if (sold.isBelowZero())
        throw CheckoutRefusedError(negativeTotalMessage().toStdString());

    // The worker wakes while the bill is numbered and drafted, not after the sale is handed over.
    m_deps.bills->expectCheckout();
    // Held for the whole checkout: the register may stop watching the bill meanwhile.
    auto self = weak_from_this().lock();
    // The normalized mode is both stored with the bill and reported to analytics.
    const QString mode = normalizePaymentModeForDatabase(paymentMode);

    // A named local: GCC 12 destroys a temporary inside a co_await expression twice.
    const SaleCustomer customer{customerId, customerName, customerPhone};
    // Whether a customer id was given decides whether the customer's totals are credited inside
    // the transaction.
    const FollowUps followUps = followUpsOf(sold, customerId.has_value());
    // The sale's transaction goes to the database worker before the bill announces that it is
    // processing: the screens that redraw on that announcement then do so while the sale is
    // committed, not ahead of it. No event is handled in between, so nothing can change the bill.
    QCoro::Task<std::optional<CheckedOutBill>> storing = insertNumberedBill(sold, mode, customer, followUps.writes);
    setState(sold.copyWith(std::nullopt, std::nullopt, true));
    std::optional<CheckedOutBill> stored;
    try {
        // Only CheckoutRefusedError and its subclass leave insertNumberedBill, because it turns
        // every other std::exception into none.
        stored = co_await std::move(storing);
    } catch (const CheckoutRefusedError &) {
        // Refused with its cause named (a full disk, a read-only database): the bill stays open.
        setState(state().copyWith(std::nullopt, std::nullopt, false));
        throw;
    }
    // None means the transaction failed for a cause that is not named to the shop. The bill stays
    // open for another try.
    if (!stored) {
        setState(state().copyWith(std::nullopt, std::nullopt, false));
        co_return std::nullopt;
    }
    // On success the flag is not lowered here, because resetOpenBill inside afterSale replaces the
    // whole state.
    afterSale(sold, *stored, followUps.failureNotes, mode);
    co_return std::move(stored->stored);
}

BillingController::FollowUps BillingController::followUpsOf(const BillingState &sold, bool forACustomer)
{
    FollowUps followUps;
    // Writes and notes are appended in pairs, so writes[i] and failureNotes[i] describe the same
    // step. An estimate sale for a customer puts the converted mark at 0 and the credit at 1,
    // while a customer-only sale puts the credit at 0.
    if (const std::optional<qint64> estimate = sold.activeQuotationId) {
        followUps.writes.emplace_back([id = *estimate](Connection &c, const Bill &bill) {
            // Runs on the sale's own Connection with the bill just inserted, so the mark carries
            // the new bill id.
            QuotationRepository::markConverted(c, id, bill.id);
        });
        followUps.failureNotes << u"Checkout: could not mark the estimate converted"_s;
    }
    // A sale without a customer is answered with its bill alone.
    if (forACustomer) {
        followUps.writes.emplace_back([](Connection &c, const Bill &bill) { recordBillForCustomer(c, bill); });
        followUps.failureNotes << u"Checkout: could not add the bill to the customer"_s;
    }
    return followUps;
}

QCoro::Task<std::optional<CheckedOutBill>> BillingController::insertNumberedBill(const BillingState &sold,
                                                                                 QString paymentMode,
                                                                                 const SaleCustomer &customer,
                                                                                 std::vector<SaleFollowUp> followUps)
{
    std::optional<CheckedOutBill> saved;
    try {
        NewBill draft;
        // One clock reading sets both the bill time and the day its number is drawn for, so the
        // two always agree.
        draft.billDateTime = m_deps.clock->now();
        draft.numbering = co_await m_deps.billNumbers->numbering(draft.billDateTime);
        // The totals come from sold, the snapshot taken when checkout began.
        draft.totalAmount = sold.total();
        draft.taxAmount = sold.taxAmount();
        draft.discountAmount = sold.totalDiscount();
        draft.paymentMode = paymentMode;
        draft.customerName = customer.name;
        draft.customerPhone = customer.phone;
        draft.customerId = customer.id;
        draft.lines = sold.items;
        saved = co_await m_deps.bills->insertCheckedOutBill(std::move(draft), std::move(followUps));
    } catch (const std::exception &e) {
        AppLog::e(LogTag::billing, u"Checkout error (print path)"_s, AppLog::describe(e));
        // A cause the shop can mend is named; any other failure stays the plain "not saved".
        const QString cause = savingCause(e);
        if (!cause.isEmpty())
            throw CheckoutNotSavedError(cause);
        co_return std::nullopt;
    }
    co_return saved;
}

void BillingController::afterSale(const BillingState &sold, const CheckedOutBill &sale,
                                  const QStringList &failureNotes, const QString &paymentMode)
{
    // failureNotes is read in step with sale.followUpFailures, where a null exception_ptr marks a
    // write that succeeded. Rethrowing is how the stored exception's text is read for the log.
    for (qsizetype i = 0; i < failureNotes.size(); ++i) {
        if (const std::exception_ptr failure = sale.followUpFailures.at(size_t(i))) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception &e) {
                AppLog::w(LogTag::billing, failureNotes.at(i), AppLog::describe(e));
            }
        }
    }
    const BillWithItems &stored = sale.stored;
    // Handed to the store only once the sale's own writes are done: the store rewrites its file
    // with a disk sync of its own, which would otherwise share the disk with the sale's commit
    // that the cashier waits for. The sale waits for neither the store nor the file: the counter
    // is on its way to the store before this returns, and the host hands the store what was sent
    // to it before letting it go, so a quit right after the sale still writes it. The next bill's
    // number is decided from the stored bills as well, so a lost write skips no number and
    // repeats none.
    recordBillNumber(m_deps.billNumbers, stored.bill.billNumber.value_or(0), stored.bill.billDateTime);
    std::optional<QString> tableName;
    // The table name is read before resetOpenBill releases the table, so the kitchen ticket still
    // names it.
    if (const auto &table = m_deps.selectedTable->state())
        tableName = table->name;
    resetOpenBill();
    // The figures come from sold because the open bill has just been reset.
    logSale(sold.activeQuotationId.has_value(), int(sold.items.size()), paymentMode, int(sold.totalQuantity()),
            sold.total());
    printKitchenTicketOnCheckout(m_deps.preferences, m_deps.kotPrinter, sold.items, tableName);
}
