/*
 * Tests the customer, bill and quotation repositories against a real shop file, awaiting each
 * asynchronous call before checking it. RepoEnv reads the three repositories from the shop's
 * container and adds helpers that make a customer and store a checked-out bill with one line.
 * Archived bills come from the shop's addBill, and some rows are written or read straight through
 * env.db. Each test builds its own RepoEnv, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include "features/billing/data/billrepository.h"
#include "features/customers/data/customerrepository.h"
#include "features/quotations/data/quotationrepository.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The member initializers run after the TestShop base is built, so container() already holds the
// providers they read.
struct RepoEnv : TestShop
{
    std::shared_ptr<CustomerRepository> customers = container().read(customerRepositoryProvider);
    std::shared_ptr<QuotationRepository> quotations = container().read(quotationRepositoryProvider);
    std::shared_ptr<BillRepository> billRepo = container().read(billRepositoryProvider);

    // Awaits the insert and hands back the new customer's id for the tests to pass to later calls.
    qint64 customer(const QString &name, const QString &phone) { return await(customers->create(name, phone)); }

    // A stored bill with one line; customer fields as given.
    qint64 bill(std::optional<qint64> customerId, std::optional<QString> phone, QDateTime at,
                std::optional<qint64> itemId = std::nullopt, qint64 quantity = 1, double total = 10)
    {
        // The bill is stored through the same checkout insert the register uses, so its customer
        // fields and line land as a real sale's would.
        NewBill draft;
        draft.billDateTime = at;
        draft.totalAmount = total;
        draft.paymentMode = u"Cash"_s;
        draft.customerId = customerId;
        draft.customerPhone = phone;
        // Without itemId the line takes id -1, which the history test counts as a custom line. The
        // unit price is total/quantity, so the line's total equals `total`: quantity 2 and total
        // 40 give 20 each.
        Item item = customCartItem(category, itemId.value_or(-1), u"Line"_s, total / double(quantity), 0);
        draft.lines = {CartItem{item, quantity, false}};
        return await(billRepo->insertCheckedOutBill(draft)).stored.bill.id;
    }
};

// Keeps the repository's order, so comparisons check ordering as well as membership.
QStringList names(const QList<Customer> &list)
{
    QStringList out;
    for (const Customer &c : list)
        out << c.name;
    return out;
}

} // namespace

TEST(CustomerRepository, PagesSearchesAndCountsAlike)
{
    RepoEnv env;
    for (const auto &[name, phone] :
         {std::pair{u"bina"_s, u"111"_s}, {u"Asha"_s, u"98450"_s}, {u"Chand"_s, u"222"_s}, {u"Anil"_s, u"45098"_s}})
        env.customer(name, phone);
    // Binary collation: upper case before lower case.
    EXPECT_EQ(names(await(env.customers->listCustomersPage(50))),
              (QStringList{u"Anil"_s, u"Asha"_s, u"Chand"_s, u"bina"_s}));
    // A query of blanks matches like no query and returns all four.
    EXPECT_EQ(names(await(env.customers->listCustomersPage(50, u"   "_s))).size(), 4);
    // The leading blank is dropped and "450" matches inside phones: Anil's 45098 and Asha's 98450,
    // but not Chand or bina.
    EXPECT_EQ(names(await(env.customers->listCustomersPage(50, u" 450"_s))), (QStringList{u"Anil"_s, u"Asha"_s}));
    EXPECT_EQ(names(await(env.customers->listCustomersPage(50, u"%"_s))).size(), 4);
    EXPECT_EQ(await(env.customers->countCustomers(u"450"_s)), 2);
    EXPECT_EQ(await(env.customers->countCustomers(QString())), 4);
    // A limit of 0 still yields one row.
    EXPECT_EQ(names(await(env.customers->listCustomersPage(0))).size(), 1);
    // A negative offset reads from the start; offset 2 with limit 2 gives the last two in
    // collation order.
    EXPECT_EQ(names(await(env.customers->listCustomersPage(2, QString(), -5))), (QStringList{u"Anil"_s, u"Asha"_s}));
    EXPECT_EQ(names(await(env.customers->listCustomersPage(2, QString(), 2))), (QStringList{u"Chand"_s, u"bina"_s}));
}

TEST(CustomerRepository, FindsByPhoneIgnoringSeparators)
{
    RepoEnv env;
    // Both phones reduce to the same digits, and the search returns the customer stored first.
    const qint64 first = env.customer(u"Ravi"_s, u"(984) 501-2345"_s);
    env.customer(u"Ravi again"_s, u"9845012345"_s);
    EXPECT_EQ(await(env.customers->findByPhone(u"98450 12345"_s))->id, first);
    // The "+91" stays in the normalized query, so it does not match the stored ten digits.
    EXPECT_FALSE(await(env.customers->findByPhone(u"+91 98450 12345"_s)));
    // A query made only of separators normalizes to nothing and finds no one.
    EXPECT_FALSE(await(env.customers->findByPhone(u" - ( ) "_s)));
    // Blanks, parentheses, dashes and the tab go, while "+" and "." stay: " +1 (22) 3-4.5\t"
    // becomes "+12234.5".
    EXPECT_EQ(CustomerRepository::normalizePhoneForMatch(u" +1 (22) 3-4.5\t"_s), u"+12234.5"_s);
}

TEST(CustomerRepository, RecordsPurchasesAndIgnoresMissingCustomers)
{
    RepoEnv env;
    const qint64 id = env.customer(u"Meena"_s, u"555"_s);
    await(env.customers->recordPurchase(id, 120.5));
    await(env.customers->recordPurchase(id, -20.5));
    const Customer c = *await(env.customers->getById(id));
    // 120.5 then -20.5 sum to 100, and the negative amount still counts as a visit.
    EXPECT_DOUBLE_EQ(c.totalSpend, 100);
    EXPECT_EQ(c.visitCount, 2);
    EXPECT_EQ(c.name, u"Meena"_s);
    await(env.customers->deleteCustomer(id));
    // A purchase for a deleted id neither throws nor brings the row back.
    EXPECT_NO_THROW(await(env.customers->recordPurchase(id, 5)));
    EXPECT_FALSE(await(env.customers->getById(id)));
}

// A sale adds to the totals and leaves the rest of the row as it stands, even a row that would
// not pass the check a new customer gets (a name longer than the form allows, written earlier).
TEST(CustomerRepository, APurchaseWritesOnlyTheTotals)
{
    RepoEnv env;
    const qint64 id = env.customer(u"Meena"_s, u"555"_s);
    const QString longName(120, u'x');
    // Writes past the form's rules with raw SQL, so only the purchase can change the row
    // afterwards.
    await(env.db->run([id, longName](Connection &c) {
        return c.execute(u"UPDATE customers SET name = ?, created_at = 'not a time' WHERE id = ?"_s, longName, id);
    }));
    await(env.customers->recordPurchase(id, 40));
    auto row = [id](Connection &c) {
        Statement q = c.query(u"SELECT name, created_at, total_spend, visit_count FROM customers WHERE id = ?"_s, id);
        q.executeStep();
        return std::tuple(q.getText(0), q.getText(1), q.getDouble(2), q.getInt64(3));
    };
    // Only total_spend and visit_count move; the long name and bad created_at read back untouched.
    EXPECT_EQ(await(env.db->run(row)), std::tuple(longName, u"not a time"_s, 40.0, qint64(1)));
}

TEST(CustomerRepository, HistoryByIdAndByPhoneNewestFirst)
{
    RepoEnv env;
    const qint64 asha = env.customer(u"Asha"_s, u"98450 12345"_s);
    const qint64 other = env.customer(u"Other"_s, u"111"_s);
    const QDateTime t0 = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
    const qint64 own = env.bill(asha, std::nullopt, t0, 5, 2, 40);
    const qint64 byPhone = env.bill(std::nullopt, u"98450-12345"_s, t0.addDays(2), 5, 3, 60);
    // The phone matches Asha's once separators go, but the bill names another customer, so it
    // stays out of her history.
    env.bill(other, u"9845012345"_s, t0.addDays(3), 5, 9, 90); // another customer's bill
    const qint64 archived = env.addBill({.at = t0.addDays(1),
                                         .lines = {{.name = u"Line"_s, .total = 15, .itemId = 6}},
                                         .archived = true,
                                         .number = 1,
                                         .customerId = asha});
    env.bill(asha, std::nullopt, t0.addDays(4)); // a custom line only

    const QList<Bill> history = await(env.customers->getBillsForCustomer(asha));
    QList<qint64> ids;
    for (const Bill &b : history)
        ids << b.id;
    ASSERT_EQ(ids.size(), 4);
    // Newest first, the custom-line bill from day 4 leads, and mid(1) skips it. The bill matched
    // only by phone is included, and the archived one falls in date order.
    EXPECT_EQ(ids.mid(1), (QList<qint64>{byPhone, archived, own}));

    const QList<FrequentPurchaseItem> top = await(env.customers->getTopItemsForCustomer(asha));
    ASSERT_EQ(top.size(), 2);
    // Item 5 sums 2 + 3 units from her own and her phone-matched bills, and 40 + 60 in amount. The
    // other customer's 9 units and the custom line are left out.
    EXPECT_EQ(top[0], (FrequentPurchaseItem{u"Line"_s, 5, 100}));
    EXPECT_EQ(top[1], (FrequentPurchaseItem{u"Line"_s, 1, 15}));
    EXPECT_TRUE(await(env.customers->getBillsForCustomer(999)).isEmpty());
}

TEST(CustomerRepository, TopItemsStopAtForty)
{
    RepoEnv env;
    const qint64 id = env.customer(u"Big"_s, u"1"_s);
    NewBill draft;
    draft.billDateTime = env.now;
    draft.paymentMode = u"Cash"_s;
    draft.customerId = id;
    // Line i has item id i and i units, so the item with the fewest units ranks last.
    for (int i = 1; i <= 41; ++i)
        draft.lines.append(CartItem{customCartItem(env.category, i, u"I%1"_s.arg(i), 1, 0), i, false});
    await(env.billRepo->insertCheckedOutBill(draft));
    const auto top = await(env.customers->getTopItemsForCustomer(id));
    // Ordered by units descending and cut at forty, the one-unit item 1 is the one dropped: first
    // 41, last 2.
    ASSERT_EQ(top.size(), 40);
    EXPECT_EQ(top.first().quantity, 41);
    EXPECT_EQ(top.last().quantity, 2);
}

TEST(BillRepository, ReadsLiveAndArchivedBillsAlike)
{
    RepoEnv env;
    const qint64 live = env.bill(std::nullopt, std::nullopt, env.now, 3, 2, 20);
    const qint64 old = env.addBill({.at = env.now.addDays(-400),
                                    .lines = {{.name = u"Line"_s, .total = 10, .itemId = 3}},
                                    .archived = true,
                                    .number = 1});

    // The live bill and the archived one are both read through getBillWithItems.
    const auto liveBill = await(env.billRepo->getBillWithItems(live));
    ASSERT_TRUE(liveBill);
    EXPECT_EQ(liveBill->items.size(), 1);
    const auto archived = await(env.billRepo->getBillWithItems(old));
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->bill.id, old);
    ASSERT_EQ(archived->items.size(), 1);
    // The archived line reports the bill id it was read under.
    EXPECT_EQ(archived->items[0].billId, old);
    EXPECT_FALSE(await(env.billRepo->getBillWithItems(12345)));

    EXPECT_EQ(await(env.billRepo->getTotalBillCount()), 2);
    // A negative offset reads from the start, and the newest bill, the live one, comes first.
    EXPECT_EQ(await(env.billRepo->getAllBills(40, -5)).size(), 2);
    EXPECT_EQ(await(env.billRepo->getAllBills(40, -5)).first().id, live);
}

TEST(BillRepository, UpdatesCustomerOfLiveBillsOnly)
{
    RepoEnv env;
    const qint64 live = env.bill(std::nullopt, u"1"_s, env.now);
    const qint64 old =
        env.addBill({.at = env.now, .lines = {{.name = u"Line"_s}}, .archived = true, .phone = u"1"_s, .number = 1});
    // Moves the clock so modifiedAt can be told apart from the time the bill was made.
    env.advanceMs(60000);
    // A blank name and an empty phone are both stored as absent, while the customer id is set.
    EXPECT_TRUE(await(env.billRepo->updateBillCustomerInfo(live, 4, u"   "_s, QString())));
    const Bill b = await(env.billRepo->getBillWithItems(live))->bill;
    EXPECT_EQ(b.customerName, std::nullopt);
    EXPECT_EQ(b.customerPhone, std::nullopt);
    EXPECT_EQ(b.customerId, 4);
    EXPECT_TRUE(b.isModified);
    EXPECT_EQ(b.modifiedAt, env.now);
    // Archived bills are refused with false.
    EXPECT_FALSE(await(env.billRepo->updateBillCustomerInfo(old, std::nullopt, u"A"_s, u"1"_s)));
    // Name and phone are trimmed before they are stored.
    EXPECT_TRUE(await(env.billRepo->updateBillCustomerInfo(live, std::nullopt, u" Asha "_s, u" 9 "_s)));
    EXPECT_EQ(await(env.billRepo->getBillWithItems(live))->bill.customerName, u"Asha"_s);
}

TEST(QuotationRepository, StoresListsConvertsAndDeletes)
{
    RepoEnv env;
    QuotationItemRow catalogueLine{3, u"Tea"_s, 20, 5, 0, 0, u"0902"_s, 2, 42};
    QuotationItemRow handLine{std::nullopt, u"Delivery"_s, 50, 0, 0, 0, std::nullopt, 1, 50};
    const qint64 first = await(env.quotations->insertQuotation(u"Wedding"_s, std::nullopt, u"Asha"_s, u"1"_s, 92, 2, 0,
                                                               {catalogueLine, handLine}));
    const qint64 second =
        await(env.quotations->insertQuotation(u"Empty"_s, env.now, std::nullopt, std::nullopt, 0, 0, 0, {}));
    // Ids are handed out in sequence.
    EXPECT_EQ(second, first + 1);

    const auto loaded = await(env.quotations->getQuotationWithItems(first));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->quotation.customerName, u"Asha"_s);
    EXPECT_EQ(loaded->quotation.customerId, std::nullopt);
    ASSERT_EQ(loaded->items.size(), 2);
    EXPECT_EQ(loaded->items[1].itemId, std::nullopt);
    EXPECT_EQ(loaded->items[0].hsnCode, u"0902"_s);
    EXPECT_TRUE(await(env.quotations->getQuotationWithItems(second))->items.isEmpty());
    EXPECT_FALSE(await(env.quotations->getQuotationWithItems(999)));

    // A 201-character title throws and a 200-character one is accepted, so the limit sits at 200.
    EXPECT_ANY_THROW(await(env.quotations->insertQuotation(QString(201, u'x'), std::nullopt, std::nullopt, std::nullopt,
                                                           0, 0, 0, {handLine})));
    EXPECT_NO_THROW(await(
        env.quotations->insertQuotation(QString(200, u'x'), std::nullopt, std::nullopt, std::nullopt, 0, 0, 0, {})));

    auto convert = [&](qint64 id) {
        auto job = [id](Connection &c) { return QuotationRepository::markConverted(c, id, 77); };
        return await(env.db->run(std::move(job)));
    };
    // markConverted reports the rows it changed: 1 for a stored quotation, 0 for an unknown id.
    EXPECT_EQ(convert(first), 1);
    EXPECT_EQ(convert(999), 0);
    QList<qint64> open;
    for (const Quotation &q : await(env.quotations->listOpenQuotations()))
        open << q.id;
    EXPECT_FALSE(open.contains(first));
    EXPECT_TRUE(open.contains(second));

    // Only open quotations are deleted, so the converted one and its two items stay, and an
    // unknown id is ignored.
    await(env.quotations->deleteOpen(first)); // converted: stays
    EXPECT_TRUE(await(env.quotations->getById(first)));
    await(env.quotations->deleteOpen(second));
    EXPECT_FALSE(await(env.quotations->getById(second)));
    EXPECT_NO_THROW(await(env.quotations->deleteOpen(999)));
    EXPECT_EQ(await(env.quotations->itemsFor(first)).size(), 2);
}
