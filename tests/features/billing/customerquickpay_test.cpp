/*
 * Tests how a bill gets tied to a customer and how the quick-pay checkout behaves. CustomerEnv
 * seeds three customers on a TestShop; two of them share the same phone digits written
 * differently. The first test runs a case table through resolveBillCustomer, crossing a picked
 * customer, typed name and phone, and phone lookup. The LoadQuotation tests insert an estimate
 * through the quotation repository, load it into the billing controller, and check the cart lines,
 * the leftover discount and the selected-customer provider. The QuickPay tests drive completeSale
 * with a FakeHost that records prompts and messages, while toggling the printer connection and
 * receipt failures.
 */
#include <gtest/gtest.h>

#include "features/billing/domain/billingcustomer.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/domain/completesale.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/customers/data/customerrepository.h"
#include "features/printing/domain/printerstatus.h"
#include "features/quotations/data/quotationrepository.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// asha and twin carry the same ten digits, one with a hyphen, so cases can check which record a
// phone lookup lands on and whether a picked customer keeps its own id.
struct CustomerEnv : TestShop
{
    CustomerEnv()
    {
        asha = add(u"Asha K"_s, u"98450-12345"_s);
        twin = add(u"Asha twin"_s, u"9845012345"_s);
        ravi = add(u"Ravi"_s, u"7000"_s);
    }
    Customer add(const QString &name, const QString &phone)
    {
        // create yields the new id, and the record fetched by it is dereferenced straight away, so
        // each seeded customer must be readable right after it is created.
        return *await(customers->getById(await(customers->create(name, phone))));
    }
    ResolvedBillCustomer resolve(bool shown, std::optional<Customer> selected, std::optional<QString> name,
                                 std::optional<QString> phone)
    {
        // When shown is false, the cases labelled "hidden features" expect no phone lookup at all,
        // though a picked customer still counts.
        return await(resolveBillCustomer(*customers, shown, std::move(selected), std::move(name), std::move(phone)));
    }
    // This in-class initialiser runs before the constructor body, so customers is set before add
    // uses it.
    std::shared_ptr<CustomerRepository> customers = container().read(customerRepositoryProvider);
    Customer asha, twin, ravi;
};

} // namespace

TEST(ResolveBillCustomer, CombinesPickTypedValuesAndLookup)
{
    CustomerEnv env;
    using R = ResolvedBillCustomer;
    // An empty optional means the field was left untouched, which differs from blank text; the
    // "blanks only" case covers the blank text.
    const auto none = std::optional<QString>();
    struct Case
    {
        const char *name;
        bool shown;
        std::optional<Customer> selected;
        std::optional<QString> typedName, typedPhone;
        ResolvedBillCustomer expected;
    };
    // Read together, these rows show the rules: a typed name beats the stored one; a phone lookup
    // that ignores spacing and punctuation returns the stored spelling ("98450-12345"); a picked
    // customer keeps its id unless the typed phone belongs to someone else (asha plus "7000"
    // becomes ravi).
    const Case cases[] = {
        {"typed phone finds a customer, typed name kept", true, std::nullopt, u"Ms Asha"_s, u" 98450 12345 "_s,
         R{u"Ms Asha"_s, u"98450-12345"_s, env.asha.id}},
        {"typed phone only takes the stored name", true, std::nullopt, none, u"(98450) 12345"_s,
         R{u"Asha K"_s, u"98450-12345"_s, env.asha.id}},
        {"blanks only give nothing", true, std::nullopt, u"   "_s, u"  "_s, R{}},
        {"unknown phone stays without id", true, std::nullopt, u"Walk in"_s, u"123"_s,
         R{u"Walk in"_s, u"123"_s, std::nullopt}},
        {"picked customer keeps id when another record shares the phone", true, env.twin, none, none,
         R{u"Asha twin"_s, u"9845012345"_s, env.twin.id}},
        {"picked customer keeps id when the same phone is retyped", true, env.twin, u"Twin"_s, u"98450 12345"_s,
         R{u"Twin"_s, u"98450 12345"_s, env.twin.id}},
        {"picked customer with a phone nobody has keeps the id", true, env.asha, none, u"555"_s,
         R{u"Asha K"_s, u"555"_s, env.asha.id}},
        {"picked customer with another customer's phone becomes that one", true, env.asha, none, u"7000"_s,
         R{u"Ravi"_s, u"7000"_s, env.ravi.id}},
        {"hidden features: no lookup", false, std::nullopt, u"Walk in"_s, u"7000"_s,
         R{u"Walk in"_s, u"7000"_s, std::nullopt}},
        {"hidden features: the pick still counts", false, env.ravi, none, none, R{u"Ravi"_s, u"7000"_s, env.ravi.id}},
    };
    for (const Case &c : cases) {
        // Labels any failure with the case name, because all cases share one test.
        SCOPED_TRACE(c.name);
        const R got = env.resolve(c.shown, c.selected, c.typedName, c.typedPhone);
        EXPECT_EQ(got.name, c.expected.name);
        EXPECT_EQ(got.phone, c.expected.phone);
        EXPECT_EQ(got.customerId, c.expected.customerId);
    }
}

TEST(LoadQuotation, RebuildsLinesFromTheCatalogueAndSelectsTheCustomer)
{
    CustomerEnv env;
    Item tea = env.addItem(u"Tea"_s, 20, {.tax = 5, .stock = 40});
    Item gone = env.addItem(u"Gone"_s, 5, {.stock = 1});
    // Deletes the item after the estimate's row can still point at it, so the load meets an id
    // that is no longer in the catalogue.
    await(env.db->run([id = gone.id](Connection &c) { c.items().deleteById(id); }));
    auto quotations = env.container().read(quotationRepositoryProvider);
    // Lines: tea at an estimate price with 10 % off (2 units), a hand line, a deleted item, a second hand line.
    const QList<QuotationItemRow> rows{{tea.id, u"Tea (estimate)"_s, 18, 5, 10, 0, u"0902"_s, 2, 0},
                                       {std::nullopt, u"Delivery"_s, 50, 12, 0, 0, std::nullopt, 1, 56},
                                       {gone.id, u"Gone"_s, 5, 0, 0, 1, std::nullopt, 4, 16},
                                       {std::nullopt, u"Tip"_s, 10, 0, 0, 0, std::nullopt, 1, 10}};
    // Whole discount 3.6 (tea) + 4 (gone) + 7 of the estimate itself.
    const qint64 id = await(
        quotations->insertQuotation(u"Lunch"_s, std::nullopt, u"Someone"_s, u"7000"_s, 100, 3, 3.6 + 4 + 7, rows));
    auto bill = env.controller();
    ASSERT_TRUE(await(bill->loadQuotationIntoCart(id)));

    const BillingState &s = bill->state();
    EXPECT_EQ(s.activeQuotationId, id);
    // 14.6 stored minus the tea line's 3.6 and the deleted line's 4 leaves the estimate's own 7;
    // the dropped line's discount comes off too.
    EXPECT_NEAR(s.discount, 7, 1e-9);
    // Four rows in, and the row whose item was deleted is dropped.
    ASSERT_EQ(s.items.size(), 3);
    const CartItem &t = s.items[0];
    EXPECT_EQ(t.item.id, tea.id);
    EXPECT_EQ(t.item.name, u"Tea (estimate)"_s);
    EXPECT_EQ(t.item.price, 18);
    EXPECT_EQ(t.item.discountPercent, 10);
    EXPECT_EQ(t.item.hsnCode, u"0902"_s);
    // The quotation row carries no stock, so 40 can only come from the catalogue item.
    EXPECT_EQ(t.item.stockQty, 40); // from the catalogue row
    EXPECT_EQ(t.quantity, 2);
    EXPECT_FALSE(t.taxInclusive);
    // Hand-typed lines get negative ids, -1 and -2 in their order, and take the shop's default
    // category.
    EXPECT_EQ(s.items[1].item.id, -1);
    EXPECT_EQ(s.items[1].item.categoryId, env.category);
    EXPECT_EQ(s.items[1].item.taxPercent, 12);
    EXPECT_EQ(s.items[2].item.id, -2);
    // The estimate's phone "7000" matches ravi, so ravi becomes the selected customer even though
    // the estimate names "Someone".
    EXPECT_EQ(env.container().read(selectedBillingCustomerProvider)->state(), env.ravi);

    // Sold: the estimate is converted and cannot be loaded again.
    ASSERT_TRUE(await(bill->checkoutAndPrint(u"Cash"_s)));
    // After the sale, loading the same estimate fails, and so does an id that was never stored.
    EXPECT_FALSE(await(bill->loadQuotationIntoCart(id)));
    EXPECT_FALSE(await(bill->loadQuotationIntoCart(9999)));
}

TEST(LoadQuotation, UnknownPhoneWithANameClearsTheSelection)
{
    CustomerEnv env;
    // Preselects asha, so the test can show that loading the estimate clears the selection rather
    // than leaving it alone.
    env.container().read(selectedBillingCustomerProvider)->setState(env.asha);
    auto quotations = env.container().read(quotationRepositoryProvider);
    const QList<QuotationItemRow> rows{{std::nullopt, u"Delivery"_s, 50, 0, 0, 0, std::nullopt, 1, 50}};
    const qint64 id = await(quotations->insertQuotation(u"x"_s, std::nullopt, u"Nobody"_s, u"404"_s, 50, 0, 0, rows));
    ASSERT_TRUE(await(env.controller()->loadQuotationIntoCart(id)));
    EXPECT_EQ(env.container().read(selectedBillingCustomerProvider)->state(), std::nullopt);

    // An estimate of only deleted items yields no line.
    const QList<QuotationItemRow> missing{{4242, u"Ghost"_s, 1, 0, 0, 0, std::nullopt, 1, 1}};
    const qint64 ghost =
        await(quotations->insertQuotation(u"y"_s, std::nullopt, std::nullopt, std::nullopt, 1, 0, 0, missing));
    // Every row points at a missing item, so the cart would be empty and the load reports failure.
    EXPECT_FALSE(await(env.controller()->loadQuotationIntoCart(ghost)));
}

namespace {

// proceed answers the no-printer prompt, asked counts how often that prompt appeared, and messages
// keeps each shown text with its kind, in order.
struct FakeHost : SaleHost
{
    bool proceed = true;
    int asked = 0;
    std::vector<std::pair<QString, SaleMessageKind>> messages;
    QCoro::Task<bool> confirmSaveWithoutPrinter() override
    {
        ++asked;
        co_return proceed;
    }
    void showMessage(const QString &text, SaleMessageKind kind) override { messages.emplace_back(text, kind); }
};

struct QuickPayEnv : CustomerEnv
{
    QuickPayEnv()
    {
        // The Tea line is added so each quickPay has a non-empty cart; the last test clears it to
        // check the empty case.
        bill = controller();
        tea = addItem(u"Tea"_s, 20, {.stock = 10});
        bill->addItem(tea);
    }
    void connectPrinter()
    {
        // Copies the current status and changes only the type and connected flag, so the other
        // fields keep their values when it is written back.
        auto status = container().read(printerStatusProvider);
        PrinterStatus s = status->state();
        s.type = PrinterConnectionType::usb;
        s.isConnected = true;
        status->setState(s);
    }
    void quickPay(const QString &method)
    {
        SaleRequest request;
        request.paymentMethod = method;
        // The request sets only the payment method; its other fields keep their defaults.
        await(completeSale(saleServicesOf(container()), SalePolicy::quickPay(), host, request));
    }
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    std::shared_ptr<BillingController> bill;
    Item tea;
};

} // namespace

TEST(QuickPay, WithoutPrinterAsksThenSavesAndCounts)
{
    QuickPayEnv env;
    // Declining the prompt saves no bill and shows no message.
    env.host->proceed = false;
    env.quickPay(u"cash"_s);
    EXPECT_EQ(env.host->asked, 1);
    EXPECT_TRUE(env.bills().isEmpty());
    EXPECT_TRUE(env.host->messages.empty());

    env.host->proceed = true;
    env.container().read(selectedBillingCustomerProvider)->setState(env.ravi);
    // "CASH" is stored as "Cash", and the selected customer's id goes onto the bill.
    env.quickPay(u"CASH"_s);
    ASSERT_EQ(env.bills().size(), 1);
    EXPECT_EQ(env.bills().first().paymentMode, u"Cash"_s);
    EXPECT_EQ(env.bills().first().customerId, env.ravi.id);
    // The print count rises to 1 even though no receipt was printed, because there is no printer.
    EXPECT_EQ(env.container().read(printCountProvider)->state(), 1);
    EXPECT_EQ(env.host->messages.back().first, u"Bill saved"_s);
    EXPECT_TRUE(env.receipts->printed.empty());
}

TEST(QuickPay, PrintsAfterTheSaleAndReportsPrintFailures)
{
    for (const bool printerFails : {false, true}) {
        SCOPED_TRACE(printerFails);
        QuickPayEnv env;
        env.connectPrinter();
        env.receipts->fail = printerFails;
        env.quickPay(u"upi"_s);
        // With a printer connected, the save-without-printer question is never asked.
        EXPECT_EQ(env.host->asked, 0);
        ASSERT_EQ(env.bills().size(), 1);
        // The count is 1 whether or not the print then fails, so it follows the saved sale rather
        // than print success.
        EXPECT_EQ(env.container().read(printCountProvider)->state(), 1);
        // The print result message can arrive after completeSale returns, so the test polls
        // instead of checking at once.
        EXPECT_TRUE(pollUntil([&] { return !env.host->messages.empty(); }));
        if (printerFails) {
            EXPECT_EQ(env.host->messages.back().first,
                      u"Print failed: Printer is offline. Please reconnect your Bluetooth printer."_s);
            EXPECT_EQ(env.host->messages.back().second, SaleMessageKind::printFailure);
        } else {
            EXPECT_EQ(env.host->messages.back().first, u"Printed successfully"_s);
            ASSERT_EQ(env.receipts->printed.size(), 1u);
            EXPECT_EQ(env.receipts->printed[0].paymentMode, u"UPI"_s);
        }
    }
}

TEST(QuickPay, ReportsRefusedAndFailedCheckouts)
{
    QuickPayEnv env;
    env.connectPrinter();
    // A discount of 1000 on a 20 bill would make the total negative, so the checkout is refused
    // with the controller's message.
    env.bill->setDiscount(1000);
    env.quickPay(u"Cash"_s);
    ASSERT_FALSE(env.host->messages.empty());
    EXPECT_EQ(env.host->messages.back().first, u"Error: "_s + BillingController::negativeTotalMessage());

    env.bill->setDiscount(0);
    // The bill INSERT fails, so the print count stays 0 and the cart keeps its line for a retry.
    env.breakWrites(u"bills"_s, u"INSERT"_s);
    env.quickPay(u"Cash"_s);
    EXPECT_EQ(env.host->messages.back().first, u"Checkout failed"_s);
    EXPECT_EQ(env.container().read(printCountProvider)->state(), 0);
    EXPECT_EQ(env.bill->state().items.size(), 1);

    // An empty bill does nothing at all.
    env.bill->clearCart();
    const auto before = env.host->messages.size();
    // An empty cart makes completeSale return without showing any message.
    env.quickPay(u"Cash"_s);
    EXPECT_EQ(env.host->messages.size(), before);
}
