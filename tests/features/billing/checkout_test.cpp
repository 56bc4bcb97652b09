#include <gtest/gtest.h>

#include "core/database/dbseeder.h"
#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billingproviders.h"
#include "features/customers/data/customerrepository.h"
#include "features/quotations/data/quotationrepository.h"
#include "features/reports/data/reportsrepository.h"
#include "failingdisk.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A shop with three catalogue items, a customer and an open estimate, and a bill of four lines
// (one of them custom) ready at the register.
struct CheckoutEnv : TestShop
{
    CheckoutEnv()
    {
        tea = addItem(u"Tea"_s, 20, {.tax = 5, .stock = 3});
        cake = addItem(u"Cake"_s, 118, {.tax = 18, .stock = 50});
        water = addItem(u"Water"_s, 10, {.stock = 8, .unlimited = true});
        customerId = await(container().read(customerRepositoryProvider)->create(u"Asha"_s, u"98450 12345"_s));
        quotationId = await(container()
                                .read(quotationRepositoryProvider)
                                ->insertQuotation(u"Party"_s, std::nullopt, std::nullopt, std::nullopt, 0, 0, 0, {}));
        bill = controller();
        Item customLine = customCartItem(category, -1, u"Gift wrap"_s, 15, 0);
        bill->replaceCartContents({CartItem{tea, 5, false}, CartItem{water, 2, false}, CartItem{customLine, 1, false},
                                   CartItem{cake, 1, true}},
                                  4, quotationId);
    }

    std::optional<BillWithItems> checkout(const QString &mode = u"upi"_s)
    {
        return await(bill->checkoutAndPrint(mode, customerId, u"Asha"_s, u"98450 12345"_s));
    }
    Customer customer() { return *await(container().read(customerRepositoryProvider)->getById(customerId)); }
    Quotation quotation() { return *await(container().read(quotationRepositoryProvider)->getById(quotationId)); }

    Item tea, cake, water;
    qint64 customerId = 0;
    qint64 quotationId = 0;
    std::shared_ptr<BillingController> bill;
};

} // namespace

TEST(Checkout, StoresTheWholeSaleInOneGo)
{
    CheckoutEnv env;
    const BillingState before = env.bill->state();
    const auto sale = env.checkout();
    ASSERT_TRUE(sale);

    const QList<Bill> bills = env.bills();
    ASSERT_EQ(bills.size(), 1);
    const Bill &stored = bills.first();
    EXPECT_EQ(sale->bill, stored);
    EXPECT_EQ(stored.billNumber, 1);
    EXPECT_EQ(stored.billDateTime, env.now);
    EXPECT_DOUBLE_EQ(stored.totalAmount, before.total());
    EXPECT_DOUBLE_EQ(stored.taxAmount, before.taxAmount());
    EXPECT_DOUBLE_EQ(stored.discountAmount, before.totalDiscount());
    EXPECT_EQ(stored.paymentMode, u"UPI"_s);
    EXPECT_EQ(stored.customerName, u"Asha"_s);
    EXPECT_EQ(stored.customerId, env.customerId);
    EXPECT_FALSE(stored.isModified);

    // Lines in cart order, with the ids their inserts returned; the custom line has no item id.
    const QList<BillItem> lines = env.billLines();
    EXPECT_EQ(sale->items, lines);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].itemId, env.tea.id);
    EXPECT_EQ(lines[0].quantity, 5);
    EXPECT_DOUBLE_EQ(lines[0].total, 105);
    EXPECT_EQ(lines[2].itemId, std::nullopt);
    EXPECT_EQ(lines[2].itemName, u"Gift wrap"_s);
    EXPECT_DOUBLE_EQ(lines[3].total, 118);
    EXPECT_DOUBLE_EQ(lines[3].taxPercent, 18);

    // Only limited catalogue items lose stock, without a floor.
    EXPECT_EQ(env.stockOf(env.tea.id), -2);
    EXPECT_EQ(env.stockOf(env.cake.id), 49);
    EXPECT_EQ(env.stockOf(env.water.id), 8);

    const Customer credited = env.customer();
    EXPECT_DOUBLE_EQ(credited.totalSpend, stored.totalAmount);
    EXPECT_EQ(credited.visitCount, 1);
    EXPECT_EQ(env.quotation().convertedBillId, stored.id);

    EXPECT_EQ(env.bill->state(), BillingState{});
    EXPECT_EQ(env.plugins().preferences.value(u"bill_number_counter"_s).toLongLong(), 1);
}

TEST(Checkout, StockFollowsTheStoredFigureAtCheckoutTime)
{
    CheckoutEnv env;
    // The same item on two lines, and the stored stock changed after the lines were made.
    env.bill->replaceCartContents({CartItem{env.cake, 2, true}, CartItem{env.cake, 3, true}}, 0);
    await(env.db->run(
        [id = env.cake.id](Connection &c) { c.execute(u"UPDATE items SET stock_qty = 7 WHERE id = ?"_s, id); }));
    ASSERT_TRUE(env.checkout());
    EXPECT_EQ(env.stockOf(env.cake.id), 2);
}

TEST(Checkout, EmptyBillTakesNoNumber)
{
    TestShop env;
    EXPECT_FALSE(await(env.controller()->checkoutAndPrint(u"Cash"_s)));
    EXPECT_FALSE(env.plugins().preferences.contains(u"bill_number_counter"_s));
    EXPECT_TRUE(env.bills().isEmpty());
}

TEST(Checkout, FailedTransactionStoresNothingAndUsesNoNumber)
{
    CheckoutEnv env;
    const BillingState before = env.bill->state();
    env.breakWrites(u"bill_items"_s, u"INSERT"_s);
    EXPECT_FALSE(env.checkout());
    EXPECT_TRUE(env.bills().isEmpty());
    EXPECT_EQ(env.stockOf(env.tea.id), 3);
    EXPECT_EQ(env.bill->state(), before); // the cart stays, not processing
    EXPECT_EQ(env.customer().visitCount, 0);
    EXPECT_EQ(env.quotation().convertedBillId, std::nullopt);
    EXPECT_FALSE(env.plugins().preferences.contains(u"bill_number_counter"_s));

    // The retry gets the number the failed sale would have had.
    await(env.db->run([](Connection &c) { c.execute(u"DROP TRIGGER broken_bill_items_INSERT"_s); }));
    ASSERT_TRUE(env.checkout());
    EXPECT_EQ(env.bills().first().billNumber, 1);
}

TEST(Checkout, AFullDiskOrAReadOnlyDatabaseIsNamedAndStoresNothing)
{
    struct Case
    {
        FailingDisk::Fault fault;
        const char *message;
    };
    const Case cases[] = {
        {FailingDisk::Fault::full, "Checkout failed to save. The disk is full."},
        {FailingDisk::Fault::journalRefused, "Checkout failed to save. The database is read-only."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        FailingDisk disk;
        CheckoutEnv env;
        const BillingState before = env.bill->state();
        disk.set(c.fault);
        std::string refusal;
        try {
            env.checkout();
        } catch (const CheckoutRefusedError &e) {
            refusal = e.what();
        }
        disk.set(FailingDisk::Fault::none);
        EXPECT_EQ(refusal, c.message);
        EXPECT_TRUE(env.bills().isEmpty());
        EXPECT_EQ(env.stockOf(env.tea.id), 3);
        EXPECT_EQ(env.bill->state(), before); // the cart stays, not processing
        // With room again the same bill goes through.
        ASSERT_TRUE(env.checkout());
        EXPECT_EQ(env.bills().size(), 1);
    }
}

TEST(Checkout, ACounterThatCannotBeWrittenKeepsTheSaleAndTheSeries)
{
    CheckoutEnv env;
    env.plugins().failPreferenceWrites = true;
    ASSERT_TRUE(env.checkout());
    EXPECT_EQ(env.bills().size(), 1);
    EXPECT_EQ(env.bill->state(), BillingState{});

    env.bill->addItem(env.cake);
    ASSERT_TRUE(env.checkout());
    EXPECT_EQ(env.bills().last().billNumber, 2);
    EXPECT_FALSE(env.plugins().preferences.contains(u"bill_number_counter"_s));
}

TEST(Checkout, FollowUpFailuresLeaveOneSaleAndAnEmptyCart)
{
    struct Breakage
    {
        const char *name;
        std::function<void(CheckoutEnv &)> apply;
        // What the other follow-up still stores: the customer's visits (none: the record is gone)
        // and the estimate's mark.
        std::optional<qint64> visits;
        bool marked;
    };
    const Breakage breakages[] = {
        {"estimate cannot be marked", [](CheckoutEnv &e) { e.breakWrites(u"quotations"_s, u"UPDATE"_s); }, 1, false},
        {"customer cannot be credited", [](CheckoutEnv &e) { e.breakWrites(u"customers"_s, u"UPDATE"_s); }, 0, true},
        {"kitchen printer fails",
         [](CheckoutEnv &e) {
             e.plugins().preferences.insert(u"kot_enabled"_s, true);
             e.plugins().preferences.insert(u"kot_print_on_checkout"_s, true);
             e.kot->fail = true;
         },
         1, true},
        {"customer record gone",
         [](CheckoutEnv &e) { await(e.container().read(customerRepositoryProvider)->deleteCustomer(e.customerId)); },
         std::nullopt, true},
    };
    for (const Breakage &b : breakages) {
        SCOPED_TRACE(b.name);
        CheckoutEnv env;
        b.apply(env);
        const auto sale = env.checkout();
        ASSERT_TRUE(sale);
        EXPECT_EQ(env.bills().size(), 1);
        EXPECT_EQ(env.billLines().size(), 4);
        EXPECT_EQ(env.stockOf(env.tea.id), -2);
        if (b.visits) {
            EXPECT_EQ(env.customer().visitCount, *b.visits);
        }
        EXPECT_EQ(env.quotation().convertedBillId.has_value(), b.marked);
        EXPECT_EQ(env.bill->state(), BillingState{});
        // Checking out again has nothing left to store.
        EXPECT_FALSE(env.checkout());
        EXPECT_EQ(env.bills().size(), 1);
    }
}

// The customer's totals and the estimate's mark commit with the bill. A sale that ends between its
// bill and its first follow-up (a crash, a power cut), or whose follow-up meets a failure after
// which SQLite rolls the whole transaction back, leaves nothing of itself and is reported as not
// saved; retried, it is stored whole under the number it would have had.
TEST(Checkout, ASaleIsStoredWholeOrNotAtAll)
{
    struct Case
    {
        const char *what;
        // Runs on the database worker.
        std::function<void(FailingDisk &)> betweenBillAndFollowUps;
        // Empty: reported as not saved, with no cause to name.
        std::string refusal;
    };
    const Case cases[] = {
        {"the job ends there", [](FailingDisk &) { throw std::runtime_error("the till lost power"); }, ""},
        // Full for the first follow-up's write only: the next one would go through, and must not
        // land in a transaction of its own.
        {"the disk is full for a moment", [](FailingDisk &disk) { disk.set(FailingDisk::Fault::fullForOneWrite); },
         "Checkout failed to save. The disk is full."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FailingDisk disk;
        CheckoutEnv env;
        const BillingState before = env.bill->state();
        struct Unhook
        {
            ~Unhook() { BillRepository::setBillStoredHookForTests({}); }
        } unhook;
        BillRepository::setBillStoredHookForTests([&] { c.betweenBillAndFollowUps(disk); });
        std::optional<BillWithItems> sale;
        std::string refusal;
        try {
            sale = env.checkout();
        } catch (const CheckoutRefusedError &e) {
            refusal = e.what();
        }
        BillRepository::setBillStoredHookForTests({});
        disk.set(FailingDisk::Fault::none);

        const bool billStored = env.bills().size() == 1;
        const Customer customer = env.customer();
        const std::vector<bool> stored{billStored,
                                       env.billLines().size() == 4,
                                       env.stockOf(env.tea.id) == -2,
                                       customer.totalSpend > 0,
                                       customer.visitCount == 1,
                                       env.quotation().convertedBillId.has_value()};
        EXPECT_EQ(stored, std::vector<bool>(stored.size(), billStored)) << "bill, lines, stock, spend, visits, mark";
        EXPECT_EQ(sale.has_value(), billStored);
        EXPECT_FALSE(billStored);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(env.bill->state(), before); // the cart stays, not processing
        EXPECT_FALSE(env.plugins().preferences.contains(u"bill_number_counter"_s));

        const auto retried = env.checkout();
        ASSERT_TRUE(retried);
        EXPECT_EQ(retried->bill.billNumber, 1);
        EXPECT_EQ(env.customer().visitCount, 1);
        EXPECT_DOUBLE_EQ(env.customer().totalSpend, retried->bill.totalAmount);
        EXPECT_EQ(env.quotation().convertedBillId, retried->bill.id);
    }
}

TEST(Checkout, SecondCheckoutWhileOneRunsIsRefused)
{
    CheckoutEnv env;
    auto first = env.bill->checkoutAndPrint(u"Cash"_s);
    ASSERT_TRUE(env.bill->state().isProcessing);
    EXPECT_FALSE(await(env.bill->checkoutAndPrint(u"Cash"_s)));
    EXPECT_TRUE(await(std::move(first)));
    EXPECT_EQ(env.bills().size(), 1);
    EXPECT_EQ(env.plugins().preferences.value(u"bill_number_counter"_s).toLongLong(), 1);
}

// The screens redraw when the bill turns to processing; the sale must already be on its way to
// the disk by then. Jobs run in arrival order, so a count asked for at that moment sees the sale
// only when its transaction was handed over first.
TEST(Checkout, TheSaleIsWithTheDatabaseBeforeTheBillAnnouncesIt)
{
    CheckoutEnv env;
    // As in a running shop, the preferences were read long before the sale.
    await(env.container().read(preferencesProvider)->ensureLoaded());
    std::optional<QCoro::Task<qint64>> countAtAnnouncement;
    QObject listening; // gone before what the handler touches
    QObject::connect(env.bill.get(), &Notifier::changed, &listening, [&] {
        if (!env.bill->state().isProcessing || countAtAnnouncement)
            return;
        auto count = [](Connection &c) {
            Statement q = c.query(u"SELECT COUNT(*) FROM bills"_s);
            q.executeStep();
            return q.getInt64(0);
        };
        countAtAnnouncement.emplace(env.db->run(std::move(count)));
    });
    ASSERT_TRUE(env.checkout());
    ASSERT_TRUE(countAtAnnouncement);
    EXPECT_EQ(await(std::move(*countAtAnnouncement)), 1);
}

// Each trip between the register and the database costs two thread wakes the cashier waits for:
// the estimate and the customer's totals go with the sale's own hand-over, not in trips after it.
// A read queued right behind the sale sees them only then.
TEST(Checkout, TheEstimateAndTheCustomersTotalsGoInTheSalesOneHandOver)
{
    CheckoutEnv env;
    await(env.container().read(preferencesProvider)->ensureLoaded());
    auto running = env.bill->checkoutAndPrint(u"upi"_s, env.customerId, u"Asha"_s, u"98450 12345"_s);
    auto behind = [customer = env.customerId, estimate = env.quotationId](Connection &c) {
        return std::pair(c.customers().findById(customer)->visitCount,
                         c.quotations().findById(estimate)->convertedBillId.has_value());
    };
    auto seenBehind = env.db->run(std::move(behind));
    ASSERT_TRUE(await(std::move(running)));
    EXPECT_EQ(await(std::move(seenBehind)), std::pair(qint64(1), true));
}

// The store rewrites its file, with a disk sync of its own, when it takes the counter: that sync
// must not fall among those of the customer's totals, which the cashier waits for. The sale does
// not wait for the store; the counter is on its way when the sale returns, so the store holds it
// once the messages sent by then are delivered (as the host delivers them before a quit).
TEST(Checkout, TheCounterReachesTheStoreAfterTheCustomersTotals)
{
    CheckoutEnv env;
    std::vector<std::string> order;
    QObject listening;
    QObject::connect(env.db.get(), &AppDatabase::tablesUpdated, &listening, [&](const TableUpdates &updates) {
        if (updates.tables().contains(TableId::Customers))
            order.push_back("customer's totals");
    });
    env.plugins().answer(u"zembira/preferences"_s, u"setInt"_s, [&](const QVariant &arguments) -> QVariant {
        const QVariantMap change = arguments.toMap();
        if (change.value(u"key"_s) == u"bill_number_counter"_s)
            order.push_back("counter");
        env.plugins().preferences.insert(change.value(u"key"_s).toString(), change.value(u"value"_s));
        return true;
    });
    ASSERT_TRUE(env.checkout());
    env.messenger().deliverSent();
    EXPECT_EQ(order, (std::vector<std::string>{"customer's totals", "counter"}));
    EXPECT_EQ(env.plugins().preferences.value(u"bill_number_counter"_s).toLongLong(), 1);
}

TEST(Checkout, BillIsTheOneAtTheStartAndChangesAreRefusedMeanwhile)
{
    CheckoutEnv env;
    auto held = env.container().read(heldBillsProvider);
    held->add(HeldBill{u"Later"_s, {CartItem{env.cake, 9, true}}, 0, env.now});
    const BillingState before = env.bill->state();

    auto running = env.bill->checkoutAndPrint(u"Cash"_s);
    ASSERT_TRUE(env.bill->state().isProcessing);
    env.advanceMs(1000);
    env.bill->addItem(env.cake);
    env.bill->removeItem(env.tea);
    env.bill->updateQuantity(env.tea, 50);
    env.bill->overridePrice(env.tea, 1);
    env.bill->setDiscount(100);
    env.bill->replaceCartContents({}, 0);
    EXPECT_FALSE(env.bill->clearCart());
    EXPECT_FALSE(env.bill->holdCurrentBill(u"x"_s));
    EXPECT_FALSE(env.bill->recallHeldBill(0));
    EXPECT_EQ(env.bill->state().items, before.items);
    EXPECT_EQ(env.bill->state().discount, before.discount);
    EXPECT_EQ(held->state().size(), 1); // the held bill is still there

    ASSERT_TRUE(await(std::move(running)));
    EXPECT_DOUBLE_EQ(env.bills().first().totalAmount, before.total());
    EXPECT_EQ(env.billLines().size(), before.items.size());
}

TEST(Checkout, NegativeTotalIsRefusedWithAMessage)
{
    CheckoutEnv env;
    env.bill->setDiscount(10000);
    try {
        env.checkout();
        FAIL() << "a negative bill was accepted";
    } catch (const CheckoutRefusedError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), BillingController::negativeTotalMessage());
    }
    EXPECT_TRUE(env.bills().isEmpty());
    EXPECT_FALSE(env.plugins().preferences.contains(u"bill_number_counter"_s));
    EXPECT_FALSE(env.bill->state().isProcessing);
}

TEST(Checkout, KitchenTicketCarriesTheTableName)
{
    for (const bool withTable : {true, false}) {
        SCOPED_TRACE(withTable);
        CheckoutEnv env;
        env.plugins().preferences.insert(u"kot_enabled"_s, true);
        env.plugins().preferences.insert(u"kot_print_on_checkout"_s, true);
        env.plugins().preferences.insert(u"table_management_enabled"_s, true);
        auto tables = env.container().read(diningTablesProvider);
        await(tables->whenLoaded());
        await(env.container().read(tableManagementVisibleProvider)->whenLoaded());
        auto selection = env.container().read(selectedBillingTableIdProvider);
        if (withTable)
            await(selection->select(u"t3"_s));
        ASSERT_TRUE(env.checkout());
        ASSERT_EQ(env.kot->tickets.size(), 1u);
        EXPECT_EQ(env.kot->tickets[0].lines.size(), 4);
        EXPECT_EQ(env.kot->tickets[0].tableName, withTable ? std::optional(u"Table 3"_s) : std::nullopt);
        // The bill's table is free again and no longer selected.
        EXPECT_TRUE(pollUntil([&] { return !tables->state()[2].occupied && !selection->state(); }));
    }
}

TEST(Checkout, NoKitchenTicketUnlessBothSwitchesAreOn)
{
    CheckoutEnv env;
    env.plugins().preferences.insert(u"kot_enabled"_s, true);
    ASSERT_TRUE(env.checkout());
    EXPECT_TRUE(env.kot->tickets.empty());
}

TEST(Checkout, ClearCartDropsCustomerAndTable)
{
    CheckoutEnv env;
    env.plugins().preferences.insert(u"table_management_enabled"_s, true);
    auto tables = env.container().read(diningTablesProvider);
    await(tables->whenLoaded());
    await(env.container().read(tableManagementVisibleProvider)->whenLoaded());
    await(env.container().read(selectedBillingTableIdProvider)->select(u"t1"_s));
    env.container().read(selectedBillingCustomerProvider)->setState(env.customer());
    EXPECT_TRUE(env.bill->clearCart());
    EXPECT_EQ(env.bill->state(), BillingState{});
    EXPECT_EQ(env.container().read(selectedBillingCustomerProvider)->state(), std::nullopt);
    EXPECT_TRUE(pollUntil([&] { return !tables->state()[0].occupied; }));
    EXPECT_EQ(env.container().read(selectedBillingTableIdProvider)->state(), std::nullopt);
}

TEST(Checkout, FinishesWhenTheBillHolderIsDroppedMidway)
{
    TestShop env;
    const Item tea = env.addItem(u"Tea"_s, 20, {.tax = 5, .stock = 3});
    auto watcher = std::make_unique<QObject>();
    std::shared_ptr<BillingController> bill = env.container().watch(billingControllerProvider, watcher.get());
    bill->addItem(tea);
    auto running = bill->checkoutAndPrint(u"Cash"_s);
    bill.reset();
    watcher.reset();
    // As when the database is replaced under a running sale.
    env.container().invalidate(billingControllerProvider);
    processEvents();
    EXPECT_FALSE(env.container().exists(billingControllerProvider));
    EXPECT_TRUE(await(std::move(running)));
    EXPECT_EQ(env.bills().size(), 1);
    EXPECT_EQ(env.stockOf(tea.id), 2);
}

TEST(Checkout, AnUnreadableCounterOrDayGivesTheNextFreeNumberAndIsHealed)
{
    struct Case
    {
        const char *what;
        QVariantMap stored;
        QStringList setAside;
        qint64 expected; // beside the bills 1 to 3
    };
    const std::vector<Case> cases{
        {"counter of the wrong type", {{u"bill_number_counter"_s, u"57"_s}}, {}, 4},
        {"day of the wrong type",
         {{u"bill_number_counter"_s, qint64(57)}, {u"bill_number_last_date"_s, qint64(20260306)}},
         {},
         58},
        {"counter set aside as unreadable", {}, {u"bill_number_counter"_s}, 4},
        {"day set aside as unreadable", {{u"bill_number_counter"_s, qint64(57)}}, {u"bill_number_last_date"_s}, 58},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CheckoutEnv env;
        for (qint64 n = 1; n <= 3; ++n)
            env.addBill({.number = n});
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            env.plugins().preferences.insert(it.key(), it.value());
        QVariantList setAside;
        for (const QString &key : c.setAside)
            setAside << key;
        env.plugins().answer(u"zembira/preferences"_s, u"getUnreadableKeys"_s,
                             [setAside](const QVariant &) -> QVariant { return setAside; });
        // The first load, started by the holders, ends before the store is read again.
        await(env.container().read(preferencesProvider)->ensureLoaded());
        await(env.container().read(preferencesProvider)->reload());
        const auto sale = env.checkout();
        ASSERT_TRUE(sale);
        EXPECT_EQ(sale->bill.billNumber, c.expected);
        env.messenger().deliverSent(); // the healing write is on its way when the sale returns
        EXPECT_EQ(env.plugins().preferences.value(u"bill_number_counter"_s), QVariant(c.expected));
        EXPECT_EQ(env.plugins().preferences.value(u"bill_number_last_date"_s), QVariant(u"2026-03-07"_s));
    }
}

TEST(Checkout, AnUnreadableEntryElsewhereLeavesThemeAndNumberingAsTheyWere)
{
    CheckoutEnv env;
    env.plugins().preferences.insert(u"isDarkMode"_s, true);
    env.plugins().preferences.insert(u"bill_number_counter"_s, qint64(57));
    env.plugins().answer(u"zembira/preferences"_s, u"getUnreadableKeys"_s,
                         [](const QVariant &) -> QVariant { return QVariantList{u"printer_profile"_s}; });
    await(env.container().read(preferencesProvider)->ensureLoaded());
    await(env.container().read(preferencesProvider)->reload());
    auto theme = env.container().read(themeModeProvider);
    await(theme->whenLoaded());
    EXPECT_TRUE(theme->state());
    const auto sale = env.checkout();
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->bill.billNumber, 58);
}

TEST(Checkout, TheSampleCatalogueAddsUpAndTheMonthsTaxSummaryAgrees)
{
    struct Case
    {
        const char *what;
        bool pricesIncludeTax;
        double discountPercent;
        double total;
        double tax;
    };
    const std::vector<Case> cases{
        {"prices without tax", false, 0, 315.0, 15.0},
        {"10 % off the bill", false, 10, 285.0, 15.0},
        {"prices including tax", true, 0, 300.0, 300.0 - 300.0 / 1.05},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestShop env;
        // The fixture's own category would keep the sample catalogue out.
        const qint64 fixtureCategory = env.category;
        await(env.db->run([fixtureCategory](Connection &conn) { conn.categories().deleteById(fixtureCategory); }));
        await(DbSeeder::seed(*env.db));
        env.plugins().preferences.insert(u"shop_prices_include_tax"_s, c.pricesIncludeTax);
        auto profile = env.container().read(shopProfileProvider);
        await(profile->whenLoaded());
        const auto byName = [&env](const QString &name) -> Item {
            return await(env.db->run([name](Connection &conn) {
                return conn.items().select().where(Where(u"name = ?"_s, name)).getSingle();
            }));
        };
        auto bill = env.controller();
        const Item dosa = byName(u"Masala Dosa"_s);
        const Item biryani = byName(u"Chicken Biryani"_s);
        bill->addItem(dosa);
        env.advanceMs(BillingController::repeatGuardMs);
        bill->addItem(dosa);
        bill->addItem(biryani);
        bill->setDiscount(bill->state().subtotal() * c.discountPercent / 100);

        const auto sale = await(bill->checkoutAndPrint(u"cash"_s));
        ASSERT_TRUE(sale);
        // The figures as stored.
        const QList<Bill> stored = env.bills();
        ASSERT_EQ(stored.size(), 1);
        EXPECT_NEAR(stored.first().totalAmount, c.total, 1e-9);
        EXPECT_NEAR(stored.first().taxAmount, c.tax, 1e-9);
        const auto reports = env.container().read(reportsRepositoryProvider);
        const auto month = await(reports->hsnSummaryInRange(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                                            QDateTime(QDate(2026, 4, 1), QTime(0, 0))));
        double summaryTax = 0;
        for (const HsnSummaryRow &row : month)
            summaryTax += row.totalTaxAmount;
        EXPECT_NEAR(summaryTax, stored.first().taxAmount, 1e-9);
    }
}
