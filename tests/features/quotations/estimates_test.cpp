/*
 * Checks estimates from four sides: the plain totals of an estimate draft, the builder screen that
 * saves one, the list screen that shows and deletes them, and the register that loads a saved
 * estimate and sells it. EstimateWindow is a test shop with a shown window, a layout for the
 * screen under test and an app-wide messenger. Its helpers read quotations and their lines back in
 * id order. Several tests compare an estimate's figures with the register's bill for the same
 * lines, once with shop prices that include tax and once with prices that exclude it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app/screendeps.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/dampedscrollview.h"
#include "core/widgets/lazycardview.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/quotations/data/quotationrepository.h"
#include "features/quotations/domain/estimatedraft.h"
#include "features/quotations/presentation/createestimatescreen.h"
#include "features/quotations/presentation/quotationslistscreen.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A shop (real file, fake printers) with a shown window and the bottom messenger.
struct EstimateWindow : TestShop
{
    EstimateWindow()
    {
        // Waits for the currency to load, so the symbol that tests read and the labels show is the
        // loaded one.
        await(container().read(currencyProvider)->whenLoaded());
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        layout = new QVBoxLayout(window.get());
        messenger = new AppMessenger(window.get());
        messenger->makeAppWide();
        window->show();
    }
    ~EstimateWindow()
    {
        // The window and its screens go first, and pending events run while the shop below, the
        // base, is still alive.
        window.reset();
        processEvents();
    }
    template <class W> W *find(const QString &name) const { return window->findChild<W *>(name); }
    void press(QPushButton *b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
    }
    QList<Quotation> quotations()
    {
        return await(db->run([](Connection &c) { return c.quotations().select().orderBy(u"id"_s).get(); }));
    }
    QList<QuotationItem> quotationLines()
    {
        return await(db->run([](Connection &c) { return c.quotationItems().select().orderBy(u"id"_s).get(); }));
    }
    std::unique_ptr<QWidget> window;
    QVBoxLayout *layout = nullptr;
    AppMessenger *messenger = nullptr;
};

// Sets whether the shop's prices hold their tax, once the profile has loaded.
void setShopPricesIncludeTax(TestShop &shop, bool on)
{
    // Waiting for the load makes the copy the loaded profile, so only pricesIncludeTax changes and
    // every other setting keeps its value.
    auto profile = shop.container().read(shopProfileProvider);
    await(profile->whenLoaded());
    ShopProfile changed = profile->state();
    changed.pricesIncludeTax = on;
    profile->setState(changed);
}
} // namespace

TEST(EstimateDraft, TotalsMergingAndQuantities)
{
    Item tea;
    tea.id = 1;
    tea.price = 100;
    tea.taxPercent = 18;
    tea.discountAmount = 10;
    Item cake;
    cake.id = 2;
    cake.price = 50;
    cake.discountPercent = 10;
    QList<CartItem> lines;
    // Tea is added three times and cake once; addCatalogueItem merges repeats, leaving two lines
    // with tea's quantity at 3.
    for (const Item &i : {tea, tea, cake, tea})
        lines = addCatalogueItem(lines, i, false);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].quantity, 3);
    // Worked numbers: subtotal 3 × 100 + 50 = 350. Item discounts are 3 × 10 off tea plus 10 % of
    // 50 off cake = 35. Tax is 18 % on tea's 300 − 30 = 270 only, since cake has none. Total
    // discount is 35 plus the estimate's 20 = 55, and that 20 is not taken off the taxed amount.
    const EstimateDraftTotals t(lines, 20);
    EXPECT_DOUBLE_EQ(t.subtotal(), 350);
    EXPECT_DOUBLE_EQ(t.itemDiscountsTotal(), 35);
    EXPECT_DOUBLE_EQ(t.taxAmount(), 270 * 0.18);
    EXPECT_DOUBLE_EQ(t.totalDiscount(), 55);
    EXPECT_DOUBLE_EQ(t.total(), t.subtotal() - t.totalDiscount() + t.taxAmount());
    // Taking away cake's one unit drops its line instead of keeping it at zero.
    lines = changeQuantity(lines, 1, -1);
    EXPECT_EQ(lines.size(), 1);
}

// An estimate line holds its tax inside the price exactly when the register's line of that item
// does (the item's own mark, else the shop's setting), and the lines are summed as a bill's.
TEST(EstimateDraft, SameLinesSameFiguresAsTheBill)
{
    for (const bool shopIncludesTax : {false, true}) {
        SCOPED_TRACE(shopIncludesTax ? "shop prices include tax" : "shop prices exclude tax");
        TestShop shop;
        setShopPricesIncludeTax(shop, shopIncludesTax);
        // Ghee carries its own tax-inclusive mark, while tea follows the shop's setting, which the
        // loop switches.
        const Item ghee = shop.addItem(u"Ghee"_s, 56, {.tax = 12, .stock = 10, .includesTax = true});
        Item tea = shop.addItem(u"Tea"_s, 20, {.tax = 5, .stock = 10});
        tea.discountPercent = 10;
        auto bill = shop.controller();
        // The same items go on the register's bill with the same discount of 5, so the two sets of
        // figures can be compared line by line.
        ASSERT_TRUE(bill->addItemUnits(ghee, 2));
        ASSERT_TRUE(bill->addItemUnits(tea, 3));
        bill->setDiscount(5);

        QList<CartItem> lines;
        // The third argument passes the shop's setting, which a line uses when its item has no
        // mark of its own.
        for (const Item &i : {ghee, ghee, tea, tea, tea})
            lines = addCatalogueItem(lines, i, shopIncludesTax);
        const EstimateDraftTotals estimate(lines, 5);
        const BillingState &sale = bill->state();
        ASSERT_EQ(lines.size(), sale.items.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].taxInclusive, sale.items[i].taxInclusive) << i;
        EXPECT_DOUBLE_EQ(estimate.total(), sale.total());
        EXPECT_DOUBLE_EQ(estimate.taxAmount(), sale.taxAmount());
        EXPECT_DOUBLE_EQ(estimate.itemDiscountsTotal(), sale.itemDiscountsTotal());
        EXPECT_DOUBLE_EQ(estimate.totalDiscount(), sale.totalDiscount());
        // Two ghee at 56 with 12 % inside are 112; three tea less 10 % are 54, with 5 % on top
        // unless the shop's prices hold it.
        EXPECT_DOUBLE_EQ(lines[0].total(), 112);
        // Prices excluding tax give 112 + 54 × 1.05 − 5 = 163.7; prices including tax give 112 +
        // 54 − 5 = 161.
        EXPECT_NEAR(estimate.total(), 112 + (shopIncludesTax ? 54 : 56.7) - 5, 1e-9);
        // The summary adds up on inclusive lines too.
        EXPECT_NEAR(estimate.subtotal() - estimate.totalDiscount() + estimate.taxAmount(), estimate.total(), 1e-9);
    }
}

// Saved from the builder and loaded into the register, an estimate is sold at the total it shows,
// catalogue and custom lines alike.
TEST(CreateEstimate, TheBillMadeFromAnEstimateChargesItsTotal)
{
    for (const bool shopIncludesTax : {false, true}) {
        SCOPED_TRACE(shopIncludesTax ? "shop prices include tax" : "shop prices exclude tax");
        EstimateWindow w;
        setShopPricesIncludeTax(w, shopIncludesTax);
        const Item ghee = w.addItem(u"Ghee"_s, 56, {.tax = 12, .stock = 10, .includesTax = true});
        const Item tea = w.addItem(u"Tea"_s, 20, {.tax = 5, .stock = 10});
        auto *screen = new CreateEstimateScreen(createEstimateScreenDeps(w.container()), std::nullopt);
        w.layout->addWidget(screen);
        ASSERT_TRUE(pollUntil([&] { return screen->isCatalogueLoaded(); }));
        // Lines are added through the screen's own methods rather than by clicking, so the total
        // label can be read at once.
        screen->addItem(ghee);
        screen->addItem(ghee);
        screen->addItem(tea);
        screen->addCustomLine({u"Gift box"_s, 100, 1, 18});
        // Prices excluding tax: ghee 112 with its tax inside, tea 20 + 5 % = 21 and the box 100 +
        // 18 % = 118. Prices including tax keep tea and the box at 20 and 100.
        const double expected = shopIncludesTax ? 112 + 20 + 100 : 112 + 21 + 118;
        const QString sym = w.container().read(currencyProvider)->state();
        // The label reads Total, two spaces, the currency symbol and the amount to two decimals.
        EXPECT_EQ(w.find<QLabel>(u"estimateTotal"_s)->text(), u"Total  "_s + sym + QString::number(expected, 'f', 2));

        w.press(w.find<QPushButton>(u"estimateSave"_s));
        ASSERT_TRUE(pollUntil([&] { return w.quotations().size() == 1; }));
        const Quotation q = w.quotations()[0];
        EXPECT_NEAR(q.totalAmount, expected, 1e-9);
        // The first stored line keeps ghee's 112 with its tax inside.
        EXPECT_NEAR(w.quotationLines()[0].total, 112, 1e-9);

        auto bill = w.controller();
        // Loading the estimate into the register and checking out must give back the stored total,
        // tax and discount, with the custom line included.
        ASSERT_TRUE(await(bill->loadQuotationIntoCart(q.id)));
        EXPECT_NEAR(bill->state().total(), q.totalAmount, 1e-9);
        EXPECT_NEAR(bill->state().taxAmount(), q.taxAmount, 1e-9);
        EXPECT_NEAR(bill->state().totalDiscount(), q.discountAmount, 1e-9);
        const auto sale = await(bill->checkoutAndPrint(u"Cash"_s));
        ASSERT_TRUE(sale);
        EXPECT_NEAR(sale->bill.totalAmount, q.totalAmount, 1e-9);
        EXPECT_NEAR(sale->bill.taxAmount, q.taxAmount, 1e-9);
    }
}

TEST(CreateEstimate, PicksFromTheFirstEightyActiveItems)
{
    EstimateWindow w;
    for (int i = 0; i < 100; ++i)
        w.addItem(u"Item %1"_s.arg(i, 3, 10, QChar(u'0')), 1);
    w.addItem(u"Hidden tea"_s, 1, {.active = false, .code = u"SKU-9"_s});
    auto *screen = new CreateEstimateScreen(createEstimateScreenDeps(w.container()), std::nullopt);
    w.layout->addWidget(screen);
    ASSERT_TRUE(pollUntil([&] { return screen->isCatalogueLoaded(); }));
    // The picker offers 80 of the 100 active items while the search is empty.
    EXPECT_EQ(screen->picker().rowCount(), 80);
    auto *search = w.find<QLineEdit>(u"estimateSearch"_s);
    // The search trims and ignores case; ten names, Item 090 to Item 099, contain the text, and
    // ten rows are expected.
    search->setText(u"  ITEM 09 "_s);
    EXPECT_EQ(screen->picker().rowCount(), 10);
    // Only the inactive item's code holds this text, and nothing is offered, so the empty label
    // reads No matches.
    search->setText(u"sku"_s);
    EXPECT_EQ(screen->picker().rowCount(), 0);
    EXPECT_EQ(w.find<QLabel>(u"estimatePickerEmpty"_s)->text(), u"No matches"_s);
}

TEST(CreateEstimate, SavesFromTheRegistersCartLeavingTheCartAsItWas)
{
    EstimateWindow w;
    Item cake = w.addItem(u"Cake"_s, 118, {.tax = 18, .stock = 5, .includesTax = true});
    Item tea = w.addItem(u"Tea"_s, 20, {.stock = 5});
    auto bill = w.controller();
    // The cart holds a tax-inclusive cake and two tea with a cart discount of 10. The snapshot
    // taken below is compared after the save to show that the cart was left unchanged.
    bill->replaceCartContents({CartItem{cake, 1, true}, CartItem{tea, 2, false}}, 10, std::nullopt);
    const BillingState before = bill->state();

    auto *screen =
        new CreateEstimateScreen(createEstimateScreenDeps(w.container()),
                                 EstimateSeed{w.controller()->state().items, w.controller()->state().discount});
    w.layout->addWidget(screen);
    ASSERT_TRUE(pollUntil([&] { return screen->isCatalogueLoaded(); }));
    ASSERT_EQ(screen->lines().size(), 2);
    EXPECT_EQ(screen->estimateDiscount(), 10);
    // A custom line from its dialog, by keyboard.
    w.press(w.find<QPushButton>(u"estimateCustom"_s));
    ASSERT_TRUE(pollUntil([&] { return w.find<QDialog>(u"customLineDialog"_s); }));
    auto *dialog = w.find<QDialog>(u"customLineDialog"_s);
    // Adding with an empty description is refused with a message, and the same dialog stays in
    // use.
    w.press(dialog->findChild<QPushButton *>(u"customLineAdd"_s));
    ASSERT_TRUE(pollUntil([&] { return w.messenger->currentMessage() == u"Enter a description"_s; }));
    QTest::keyClicks(dialog->findChild<QLineEdit *>(u"customLineDescription"_s), u"Gift wrap"_s);
    // The price field drops what it cannot take, the letter and the second point, so 1a5.5.0
    // arrives as 15.50.
    QTest::keyClicks(dialog->findChild<QLineEdit *>(u"customLinePrice"_s), u"1a5.5.0"_s);
    EXPECT_EQ(dialog->findChild<QLineEdit *>(u"customLinePrice"_s)->text(), u"15.50"_s);
    w.press(dialog->findChild<QPushButton *>(u"customLineAdd"_s));
    ASSERT_TRUE(pollUntil([&] { return screen->lines().size() == 3; }));
    // A custom line has item id -1 in the builder and is stored with no item id.
    EXPECT_EQ(screen->lines()[2].item.id, -1);

    auto *save = w.find<QPushButton>(u"estimateSave"_s);
    w.press(save);
    ASSERT_TRUE(pollUntil([&] { return w.quotations().size() == 1; }));
    const Quotation q = w.quotations()[0];
    EXPECT_FALSE(q.customerId);
    EXPECT_FALSE(q.customerName);
    const EstimateDraftTotals totals(screen->lines(), 10);
    EXPECT_DOUBLE_EQ(q.discountAmount, totals.totalDiscount());
    EXPECT_DOUBLE_EQ(q.discountAmount, 10);
    // Worked numbers: cake 118 with its tax inside, tea 2 × 20 = 40 and gift wrap 15.5, less the
    // cart's 10, give 163.5.
    EXPECT_DOUBLE_EQ(q.totalAmount, 118 + 40 + 15.5 - 10);
    const auto rows = w.quotationLines();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_NEAR(rows[0].total, 118, 1e-9); // the tax stays inside a tax-inclusive 118, as on the bill
    EXPECT_EQ(rows[0].itemId, cake.id);
    EXPECT_FALSE(rows[2].itemId);
    // The register's state still equals the snapshot taken before the builder opened.
    EXPECT_EQ(bill->state(), before);
}

TEST(Estimates, ListDeletesAndAConvertedEstimateLeavesTheList)
{
    EstimateWindow w;
    Item tea = w.addItem(u"Tea"_s, 20, {.stock = 5});
    auto repo = w.container().read(quotationRepositoryProvider);
    // One line of two Tea worth 40 is shared by both estimates.
    const QuotationItemRow line{tea.id, u"Tea"_s, 20, 0, 0, 0, std::nullopt, 2, 40};
    const qint64 keep = await(repo->insertQuotation(u"Party"_s, QDateTime(QDate(2026, 5, 1), QTime(0, 0)), u"Asha"_s,
                                                    std::nullopt, 1234.5, 0, 0, {line}));
    const qint64 drop =
        await(repo->insertQuotation(u"Drop me"_s, std::nullopt, std::nullopt, std::nullopt, 1, 0, 0, {line}));
    auto *screen = new QuotationsListScreen(quotationsListScreenDeps(w.container()));
    w.layout->addWidget(screen);
    ASSERT_TRUE(pollUntil([&] { return screen->quotations().rowCount() == 2; }));
    ASSERT_TRUE(pollUntil([&] { return screen->list()->card(0) && screen->list()->card(1); }));
    // Cards are matched to estimates by id, since the list's order is not assumed.
    QWidget *partyCard =
        screen->quotations().quotation(0).id == keep ? screen->list()->card(0) : screen->list()->card(1);
    QWidget *dropCard = partyCard == screen->list()->card(0) ? screen->list()->card(1) : screen->list()->card(0);
    const QString sym = w.container().read(currencyProvider)->state();
    EXPECT_EQ(partyCard->findChild<QLabel *>(u"estimateAmount"_s)->text(), sym + u"1234.50"_s);
    EXPECT_EQ(partyCard->findChild<QLabel *>(u"estimateValidUntil"_s)->text(), u"Valid until May 1, 2026"_s);
    // An estimate saved without a valid-until date has no such label on its card.
    EXPECT_FALSE(dropCard->findChild<QLabel *>(u"estimateValidUntil"_s));

    // Deleting asks first, and the dialog quotes the estimate's name. The confirm removes the row
    // from both the list and the database.
    w.press(dropCard->findChild<QPushButton *>(u"estimateDelete"_s));
    ASSERT_TRUE(pollUntil([&] { return w.find<QDialog>(u"deleteEstimateDialog"_s); }));
    EXPECT_EQ(w.find<QLabel>(u"deleteEstimateDialogText"_s)->text(), u"Remove \"Drop me\"? This cannot be undone."_s);
    w.press(w.find<QPushButton>(u"deleteEstimateDialogConfirm"_s));
    ASSERT_TRUE(pollUntil([&] { return w.messenger->currentMessage() == u"Estimate deleted"_s; }));
    EXPECT_EQ(screen->quotations().rowCount(), 1);
    EXPECT_FALSE(await(repo->getById(drop)));

    // The register sells it: checkout marks it converted and the list no longer shows it.
    auto bill = w.controller();
    // Selling the kept estimate through the register sets its converted bill id. After a refresh
    // the list is empty, because the other estimate was deleted and a converted one is not listed.
    ASSERT_TRUE(await(bill->loadQuotationIntoCart(keep)));
    ASSERT_TRUE(await(bill->checkoutAndPrint(u"Cash"_s)));
    EXPECT_TRUE(await(repo->getById(keep))->convertedBillId);
    w.press(w.find<QPushButton>(u"estimateRefresh"_s));
    ASSERT_TRUE(pollUntil([&] { return w.find<QWidget>(u"estimatesEmpty"_s)->isVisible(); }));
}

// A free-text line keeps its own discount in the register, so the bill charges the stored total.
TEST(Estimates, ADiscountedCustomLineLoadsAtTheEstimatesTotal)
{
    EstimateWindow w;
    Item tea = w.addItem(u"Tea"_s, 20, {.stock = 5});
    auto repo = w.container().read(quotationRepositoryProvider);
    // Gift box: 2 × 100 less 5 a unit; tea: 2 × 20; the estimate's own discount: 15.
    const QuotationItemRow box{std::nullopt, u"Gift box"_s, 100, 0, 0, 5, std::nullopt, 2, 190};
    const QuotationItemRow teaLine{tea.id, u"Tea"_s, 20, 0, 0, 0, std::nullopt, 2, 40};
    // 215 is 190 + 40 − 15, and 25 is all the discount: 10 on the box's units plus 15 on the
    // estimate.
    const qint64 id =
        await(repo->insertQuotation(u"Hamper"_s, std::nullopt, std::nullopt, std::nullopt, 215, 0, 25, {box, teaLine}));
    auto bill = w.controller();
    ASSERT_TRUE(await(bill->loadQuotationIntoCart(id)));
    EXPECT_DOUBLE_EQ(bill->state().total(), 215);
    // Loaded into the register, the 25 splits back into the box line's 5 a unit and a bill
    // discount of 15.
    EXPECT_DOUBLE_EQ(bill->state().discount, 15);
    EXPECT_DOUBLE_EQ(bill->state().totalDiscount(), 25);
    const auto sale = await(bill->checkoutAndPrint(u"Cash"_s));
    ASSERT_TRUE(sale);
    EXPECT_DOUBLE_EQ(sale->bill.totalAmount, 215);
    EXPECT_DOUBLE_EQ(sale->bill.discountAmount, 25);
    EXPECT_DOUBLE_EQ(sale->items[0].discountAmount, 5);
}

// The picker shows each product's picture and adds a product on one click, or on Enter.
TEST(CreateEstimate, PickerShowsPicturesAndAddsOnOneClick)
{
    EstimateWindow w;
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = w.dataDir() + u"/tea.png"_s;
    // The picture is saved in the shop's data directory and linked to the item by a direct update,
    // with no screen involved.
    ASSERT_TRUE(red.save(picture));
    Item tea = w.addItem(u"Tea"_s, 20);
    await(w.db->run([id = tea.id, picture](Connection &c) {
        c.execute(u"UPDATE items SET image_path = ? WHERE id = ?"_s, picture, id);
    }));
    auto *screen = new CreateEstimateScreen(createEstimateScreenDeps(w.container()), std::nullopt);
    w.layout->addWidget(screen);
    ASSERT_TRUE(pollUntil([&] { return screen->isCatalogueLoaded(); }));
    auto *picker = w.find<QListView>(u"estimatePicker"_s);
    processEvents();
    // The row's rectangle is read after events run, so the view has laid it out.
    const QRect row = picker->visualRect(picker->model()->index(0, 0));
    // The thumbnail square at the row's start shows the picture once it is decoded.
    EXPECT_TRUE(pollUntil([&] {
        const QImage shown = picker->viewport()->grab().toImage();
        // A pixel 24 across from the row's left edge, at mid height, falls inside the thumbnail;
        // polling gives the picture time to be decoded.
        return QColor(shown.pixel(row.left() + 24, row.center().y())) == QColor(Qt::red);
    }));

    // One click adds one unit, and Return on the selected row adds a second unit to the same line
    // instead of a new line.
    QTest::mouseClick(picker->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(screen->lines().size(), 1);
    EXPECT_EQ(screen->lines()[0].quantity, 1);
    picker->setFocus();
    picker->setCurrentIndex(picker->model()->index(0, 0));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(screen->lines()[0].quantity, 2);
}

// The open estimates scroll as one page through the damped view, a fixed step per wheel notch, and
// the cards further down are built when they come into sight.
TEST(Estimates, ListScrollsAStepPerNotchAndBuildsCardsAsTheyShow)
{
    EstimateWindow w;
    auto repo = w.container().read(quotationRepositoryProvider);
    const QuotationItemRow line{std::nullopt, u"Tea"_s, 20, 0, 0, 0, std::nullopt, 1, 20};
    // Thirty estimates are more than the view shows at once, so the last card is not built until
    // it is scrolled to.
    for (int i = 0; i < 30; ++i)
        await(
            repo->insertQuotation(u"Estimate %1"_s.arg(i), std::nullopt, std::nullopt, std::nullopt, 20, 0, 0, {line}));
    auto *screen = new QuotationsListScreen(quotationsListScreenDeps(w.container()));
    w.layout->addWidget(screen);
    ASSERT_TRUE(pollUntil([&] { return screen->quotations().rowCount() == 30; }));
    DampedScrollView *scroll = screen->scrollView();
    // The damped view must enclose the list, so the whole page scrolls as one.
    ASSERT_TRUE(scroll && scroll->isAncestorOf(screen->list()));
    EXPECT_EQ(scroll->wheelStep(), 80);
    ASSERT_TRUE(pollUntil([&] { return screen->list()->card(0); }));
    EXPECT_FALSE(screen->list()->card(29));

    QWidget *over = screen->list()->viewport();
    const QPointF at(over->width() / 2.0, 40);
    // One notch is a downward delta of 120. The view moves its target by its 80 step and then
    // animates the scroll bar there.
    QWheelEvent notch(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &notch);
    EXPECT_EQ(scroll->targetOffset(), 80);
    ASSERT_TRUE(pollUntil([&] { return scroll->verticalScrollBar()->value() == 80; }));

    // A far larger step is clamped, so the bar stops at its maximum and brings the last card into
    // sight, where it gets built.
    scroll->scrollBy(100000);
    ASSERT_TRUE(
        pollUntil([&] { return scroll->verticalScrollBar()->value() == scroll->verticalScrollBar()->maximum(); }));
    EXPECT_TRUE(pollUntil([&] { return screen->list()->card(29); }));
}

// A screen closed while its read runs is never called back, whether the read answers or fails (a
// touch of the closed screen is what the sanitized run sees). The worker answers in order, so a job
// queued after the close ends after the screen's read.
TEST(Estimates, AScreenClosedWhileItReadsIsNeverCalledBack)
{
    using Make = std::function<QWidget *(ProviderContainer &)>;
    const std::vector<std::pair<QString, Make>> screens = {
        {u"quotations"_s,
         [](ProviderContainer &c) -> QWidget * { return new QuotationsListScreen(quotationsListScreenDeps(c)); }},
        {u"items"_s, [](ProviderContainer &c) -> QWidget * {
             return new CreateEstimateScreen(createEstimateScreenDeps(c), std::nullopt);
         }}};
    for (const auto &[table, make] : screens) {
        for (const bool fails : {false, true}) {
            EstimateWindow w;
            w.addItem(u"Tea"_s, 20);
            // breakReads makes reads of the named table fail, so the screen's read fails instead
            // of answering.
            if (fails)
                w.breakReads(table);
            QWidget *screen = make(w.container());
            w.layout->addWidget(screen);
            // The screen is deleted at once, while its first read is still queued.
            delete screen;
            // This empty job is queued after the screen's read and so ends after it; processEvents
            // then delivers any callback, and no message may appear.
            await(w.db->run([](Connection &) {}));
            processEvents();
            EXPECT_TRUE(w.messenger->currentMessage().isEmpty()) << table.toStdString();
        }
    }
}
