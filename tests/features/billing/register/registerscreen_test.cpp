/*
 * Drives the billing register screen through ScreenWorld, from typed and scanned entry to a saved
 * bill, and checks its layout, looks, status bar, database restore, recent bills and held bills.
 * Each test builds a ScreenWorld from a preference map (and sometimes a window width), finds
 * widgets by object name and sends them QTest keys and clicks. Lookups, saves and dialogs finish
 * on later turns of the event loop, so results are awaited with pollUntil and
 * waitDialog/waitMessage rather than read at once. Both entry tests ring up the same sale and
 * share expectSampleSale to check it.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>

#include "appliedlook.h"
#include "clippedtexts.h"
#include "core/look/apptheme.h"
#include "inkcontrast.h"
#include "core/database/appdatabase.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/cart/billingpayactionsrow.h"
#include "features/billing/presentation/cart/cartview.h"
#include "features/billing/presentation/checkout/checkoutscreen.h"
#include "features/billing/presentation/register/itemgrid.h"
#include "features/billing/presentation/register/quickentryview.h"
#include "features/billing/presentation/register/scannerview.h"
#include "screenworld.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Preferences that open the register in quick entry with quick checkout set to directPrint, so F9
// goes straight to printing instead of the checkout screen.
const QVariantMap directPrintQuick = {{u"billing_mode"_s, u"quickEntry"_s},
                                      {u"quick_checkout_mode"_s, u"directPrint"_s}};

// Checks the one sale both entry tests ring up: IND001 twice (stored as item 30) and IND006 once
// (item 35). The line totals are 126.0 and 189.0, so the bill total is 126 + 189 = 315 with 15 of
// it tax, and stock of each item is down by the quantity sold.
void expectSampleSale(ScreenWorld &w)
{
    // The save ends asynchronously after the printer dialog is answered; ASSERT stops the test
    // here so first() is never called on an empty list.
    ASSERT_TRUE(pollUntil([&] { return w.bills().size() == 1; }));
    const Bill bill = w.bills().first();
    EXPECT_DOUBLE_EQ(bill.totalAmount, 315.0);
    EXPECT_DOUBLE_EQ(bill.taxAmount, 15.0);
    EXPECT_EQ(bill.paymentMode, u"Cash"_s);
    EXPECT_EQ(bill.billNumber, 1);
    // Lines are expected in the order their items were added.
    const QList<BillItem> lines = w.billLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].itemId, 30);
    EXPECT_EQ(lines[0].quantity, 2);
    EXPECT_DOUBLE_EQ(lines[0].total, 126.0);
    EXPECT_EQ(lines[1].itemId, 35);
    EXPECT_EQ(lines[1].quantity, 1);
    EXPECT_DOUBLE_EQ(lines[1].total, 189.0);
    EXPECT_EQ(w.stockOf(30), 98);
    EXPECT_EQ(w.stockOf(35), 49);
}

} // namespace

// Quick entry takes a code, then Enter, then a quantity, then Enter; an Enter with no quantity
// keeps the default, which the sale records as 1.
TEST(RegisterRoads, QuickEntryKeysThenF9DirectPrintSavesOneBill)
{
    ScreenWorld w(directPrintQuick);
    auto *quick = w.find<QuickEntryView>(u"quickEntryView"_s);
    // The view is found again on each poll because it can appear only after the screen has applied
    // the stored mode.
    ASSERT_TRUE(pollUntil([&] {
        quick = w.find<QuickEntryView>(u"quickEntryView"_s);
        return quick && quick->isLoaded();
    }));
    QLineEdit *field = quick->entryField();
    field->setFocus();
    // Typed in one go: each Enter is handled in order while the lookups run.
    QTest::keyClicks(field, u"IND001"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, u"2"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, u"IND006"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // This second Enter confirms IND006 with an empty quantity field.
    QTest::keyClick(field, Qt::Key_Return);
    // Waiting for isIdle as well as the item count makes sure no lookup is still running before
    // F9.
    ASSERT_TRUE(pollUntil([&] { return quick->isIdle() && w.bill()->state().items.size() == 2; }));
    EXPECT_EQ(w.bill()->state().items[0].quantity, 2);

    // With no printer connected, direct print stops at printerNotConnectedDialog; Return accepts
    // it and the bill is still saved.
    w.key(Qt::Key_F9);
    ASSERT_TRUE(w.waitDialog(u"printerNotConnectedDialog"_s));
    QTest::keyClick(w.dialog(u"printerNotConnectedDialog"_s), Qt::Key_Return);
    expectSampleSale(w);
    EXPECT_TRUE(w.waitMessage(u"Bill saved"_s));
    // The print counter reads 1 after this one sale.
    EXPECT_EQ(w.container().read(printCountProvider)->state(), 1);
    // The emptied bill puts quick entry back to a clean code step.
    EXPECT_TRUE(pollUntil([&] { return quick->step() == QuickEntryView::Step::waitingForCode; }));
    EXPECT_TRUE(field->text().isEmpty());
}

// Scanner mode adds one unit per scan, so IND001 is scanned twice to reach quantity 2.
TEST(RegisterRoads, ScanFieldThenF9QuickPaySavesOneBill)
{
    ScreenWorld w({{u"billing_mode"_s, u"scanner"_s}});
    ScannerView *scanner = nullptr;
    ASSERT_TRUE(pollUntil([&] {
        scanner = w.find<ScannerView>(u"scannerView"_s);
        return scanner && scanner->isLoaded();
    }));
    QLineEdit *field = scanner->scanField();
    field->setFocus();
    QTest::keyClicks(field, u"IND001"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // The shop clock is moved on a second before each IND001 scan so the second one is not taken
    // for the scanner repeating the first.
    w.advanceMs(1000);
    ASSERT_TRUE(pollUntil([&] { return scanner->isIdle() && w.bill()->state().items.size() == 1; }));
    w.advanceMs(1000);
    QTest::keyClicks(field, u"IND001"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // The repeated code raises the first line's quantity to 2 instead of adding a line, which is
    // why totalQuantity is checked here and not the item count.
    ASSERT_TRUE(pollUntil([&] { return scanner->isIdle() && w.bill()->state().totalQuantity() == 2; }));
    // A different code follows straight away and becomes a second line.
    QTest::keyClicks(field, u"IND006"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return scanner->isIdle() && w.bill()->state().items.size() == 2; }));

    w.key(Qt::Key_F9);
    ASSERT_TRUE(w.waitDialog(u"printerNotConnectedDialog"_s));
    QTest::keyClick(w.dialog(u"printerNotConnectedDialog"_s), Qt::Key_Return);
    expectSampleSale(w);
    EXPECT_TRUE(w.waitMessage(u"Bill saved"_s));
}

// 839 and 840 sit on either side of the compact threshold: below 840 the register is compact.
TEST(RegisterLayout, WidthDecidesCompactAndSegmentsKeepBothPanes)
{
    for (const int width : {839, 840}) {
        ScreenWorld w({}, true, width);
        BillingScreen *screen = w.screen();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->isCompact(), width < 840) << width;
        // The wide layout has no segment buttons, so the rest of the loop only runs at 839.
        if (width >= 840)
            continue;
        auto *segment0 = w.find<QPushButton>(u"compactSegment0"_s);
        auto *segment1 = w.find<QPushButton>(u"compactSegment1"_s);
        EXPECT_EQ(segment0->text(), u"Products"_s);
        EXPECT_EQ(segment1->text(), u"Cart"_s);
        w.add(u"IND001"_s);
        // The bill's total shows on the entry segment as well.
        EXPECT_EQ(segment0->text(), u"Products · ₹63.00"_s);
        EXPECT_EQ(segment1->text(), u"Cart (1)"_s);
        // The default mode shows the item grid as the entry pane.
        auto *grid = qobject_cast<ItemGrid *>(screen->entryPane());
        ASSERT_TRUE(grid);
        QTest::keyClicks(w.find<QLineEdit>(u"itemGridSearch"_s), u"dosa"_s);
        QTest::mouseClick(segment1, Qt::LeftButton);
        EXPECT_EQ(screen->compactTab(), 1);
        EXPECT_TRUE(screen->billPane()->isVisible());
        // The segment is found again by name rather than reusing segment0.
        QTest::mouseClick(w.find<QPushButton>(u"compactSegment0"_s), Qt::LeftButton);
        // The same pane comes back with its typed text.
        EXPECT_EQ(screen->entryPane(), grid);
        EXPECT_EQ(w.find<QLineEdit>(u"itemGridSearch"_s)->text(), u"dosa"_s);

        // A layout switch returns to the first segment; the scanner's segments carry no count.
        screen->setCompactTab(1);
        QTest::mouseClick(w.find<QPushButton>(u"modeScan"_s), Qt::LeftButton);
        EXPECT_EQ(screen->compactTab(), 0);
        // In scanner mode the second segment is titled Summary with no line count.
        EXPECT_EQ(segment1->text(), u"Summary"_s);
        screen->setCompactTab(1);
        QTest::mouseClick(w.find<QPushButton>(u"modeGrid"_s), Qt::LeftButton);
        // Back in grid mode the products segment shows the bill's total again.
        EXPECT_EQ(w.find<QPushButton>(u"compactSegment0"_s)->text(), u"Products · ₹63.00"_s);
        EXPECT_EQ(screen->compactTab(), 0);
    }
}

TEST(RegisterLayout, EveryTextShowsWholeInEachModeAtTheFirstWindowWidth)
{
    // Every mode is checked in the light look and then in the dark look.
    for (const bool dark : {false, true}) {
        AppliedLook look(dark);
        // The register's width in the first window: 1200 less the navigation rail.
        ScreenWorld w({}, true, 1000);
        w.add(u"IND001"_s);
        for (const QString &mode : {u"modeGrid"_s, u"modeQuick"_s, u"modeScan"_s}) {
            QTest::mouseClick(w.find<QPushButton>(mode), Qt::LeftButton);
            processEvents();
            // A scan, so that its banner is looked at too: a second after the last one on the shop's
            // standing clock, so that it is not taken for the scanner repeating that one.
            w.advanceMs(1000);
            w.scans()->handleScan(u"IND002"_s);
            ASSERT_TRUE(pollUntil([&] { return w.scans()->isBannerVisible(); }));
            // The cart's figures can be laid out on a later turn of the event loop than the banner.
            QStringList clipped;
            // The poll's result is ignored; the EXPECT after it reports whatever was still
            // clipped, tagged with the mode and the look.
            pollUntil(
                [&] {
                    clipped = clippedTexts(*w.window);
                    return clipped.isEmpty();
                },
                std::chrono::seconds(2));
            EXPECT_TRUE(clipped.isEmpty())
                << mode.toStdString() << (dark ? " dark: " : " light: ") << clipped.join(u"; "_s).toStdString();
        }
        // Quick entry's rows span the list beside its scroll bar: nothing to scroll sideways to.
        QTest::mouseClick(w.find<QPushButton>(u"modeQuick"_s), Qt::LeftButton);
        processEvents();
        // Only quick entry's list is checked: with the one line added it shows a vertical scroll
        // bar, and no horizontal one may appear beside it.
        auto *list = w.find<QListView>(u"quickEntryList"_s);
        ASSERT_TRUE(list && list->verticalScrollBar()->isVisible());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    }
}

// The discount row must read against the window colour in both looks.
TEST(RegisterLayout, CartDiscountRowReadsInBothLooks)
{
    for (const bool dark : {false, true}) {
        AppliedLook look(dark);
        ScreenWorld w({{u"isDarkMode"_s, dark}});
        w.add(u"IND001"_s);
        processEvents();
        auto *row = w.find<QWidget>(u"cartDiscountRow"_s);
        ASSERT_TRUE(row->isVisible());
        // 4.5:1 is the usual minimum contrast for body text.
        EXPECT_GE(inkContrast(row, QApplication::palette().color(QPalette::Window)), 4.5) << (dark ? "dark" : "light");
    }
}

// The pay buttons in the current look's accent: "Quick pay" filled with it under white, "Checkout"
// outlined with its label in it on the panel, as drawn.
TEST(RegisterLayout, PayButtonsDrawInTheCurrentLooksAccent)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppliedLook look(dark);
        ScreenWorld w({{u"isDarkMode"_s, dark}});
        w.add(u"IND001"_s);
        processEvents();
        const QColor accent = AppTheme::colors(dark).primary;
        // The button's own primary is checked first, so that a pixel mismatch below is not blamed
        // on a wrong colour choice.
        ASSERT_EQ(AppTheme::primaryOf(w.find<QPushButton>(u"quickPayButton"_s)).name().toStdString(),
                  accent.name().toStdString());
        // The colour most of the button is painted in, and how close any pixel comes to `ink`.
        const auto drawn = [&](const QString &name, const QColor &ink) {
            auto *button = w.find<QPushButton>(name);
            // The region is grabbed from the whole window, so whatever shows through an outlined
            // button is in the picture; RGB32 drops the alpha channel.
            const QImage image = w.window->grab(QRect(button->mapTo(w.window.get(), QPoint()), button->size()))
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            QHash<QRgb, int> counts;
            int nearest = 255;
            // Only the inner area is counted: 4 pixels in from the top and bottom and 8 from the
            // sides.
            for (int y = 4; y < image.height() - 4; ++y)
                for (int x = 8; x < image.width() - 8; ++x) {
                    const QColor at = image.pixelColor(x, y);
                    ++counts[at.rgb()];
                    // A pixel's distance to ink is its largest channel difference, for example 5
                    // for (250, 250, 250) against white. The smallest such distance is kept,
                    // starting from 255, the largest a channel can differ.
                    nearest =
                        std::min(nearest, std::max({std::abs(at.red() - ink.red()), std::abs(at.green() - ink.green()),
                                                    std::abs(at.blue() - ink.blue())}));
                }
            // max_element on a QHash's values picks the colour with the most pixels; on a tie the
            // first found in hash order wins.
            return std::pair{QColor(std::max_element(counts.cbegin(), counts.cend()).key()), nearest};
        };
        const auto [quickFill, quickInk] = drawn(u"quickPayButton"_s, Qt::white);
        EXPECT_EQ(quickFill.name().toStdString(), accent.name().toStdString());
        // Some pixel of Quick pay lies within 8 of white in every channel, so its label is drawn
        // in white on the accent.
        EXPECT_LE(quickInk, 8);
        // For Checkout, some pixel must lie within 8 of the accent, meaning its label is drawn in
        // the accent colour.
        const auto [checkoutFill, checkoutInk] = drawn(u"checkoutButton"_s, accent);
        EXPECT_LE(checkoutInk, 8);
        // The outlined button shows the panel through it, and its label in the accent reads on it.
        EXPECT_GE(contrastRatio(checkoutFill, accent), 4.5) << checkoutFill.name().toStdString();
    }
}

// At 700 the buttons stand beside the method; at 400 and at 200 they stack under it.
TEST(RegisterLayout, PayButtonsStandUnderTheMethodWhenBesideItTheyWouldBeCut)
{
    AppliedLook look(false);
    TestShop env;
    // Narrower still, the buttons stay under the method and their content shrinks to fit.
    for (const auto &[width, stacked] : {std::pair{700, false}, std::pair{400, true}, std::pair{200, true}}) {
        // A fresh set of dependencies and a fresh row are built for each width.
        const RegisterDeps deps = registerDeps(env.container());
        BillingPayActionsRow row(deps.bill, deps.look, deps.sale);
        row.resize(width, 100);
        row.show();
        processEvents();
        EXPECT_EQ(row.isStacked(), stacked) << width;
        for (QPushButton *b : {row.quickPayButton(), row.checkoutButton()}) {
            // At 200 the content is allowed to shrink, so the rule that each button is at least as
            // wide as its size hint is only checked at 400 and wider.
            if (width >= 400) {
                EXPECT_LE(b->sizeHint().width(), b->width()) << width << " " << b->objectName().toStdString();
            }
        }
    }
}

TEST(RegisterLayout, ModeRestoredFromAndWrittenToThePreference)
{
    // Stored values map only when spelt exactly: "Scanner" with a capital letter, like no value at
    // all, falls back to the dashboard mode.
    const struct
    {
        QVariant stored;
        BillingMode expected;
    } cases[] = {{u"scanner"_s, BillingMode::scanner},
                 {u"quickEntry"_s, BillingMode::quickEntry},
                 {u"Scanner"_s, BillingMode::dashboard},
                 {QVariant(), BillingMode::dashboard}};
    for (const auto &c : cases) {
        QVariantMap prefs;
        if (c.stored.isValid())
            prefs.insert(u"billing_mode"_s, c.stored);
        ScreenWorld w(prefs);
        // After the mode is first reached, pending events are run and the mode is checked again,
        // so a later event cannot override the stored choice.
        EXPECT_TRUE(pollUntil([&] { return w.screen()->mode() == c.expected; })) << c.stored.toString().toStdString();
        processEvents();
        EXPECT_EQ(w.screen()->mode(), c.expected);
    }
    // A default world; clicking a mode button must write that mode back to the billing_mode
    // preference.
    ScreenWorld w;
    QTest::mouseClick(w.find<QPushButton>(u"modeQuick"_s), Qt::LeftButton);
    EXPECT_TRUE(pollUntil([&] { return w.plugins().preferences.value(u"billing_mode"_s) == u"quickEntry"_s; }));
    EXPECT_TRUE(qobject_cast<QuickEntryView *>(w.screen()->entryPane()));
    // The footer shows in quick entry and is hidden in scanner mode.
    EXPECT_FALSE(w.find<QWidget>(u"billingFooter"_s)->isHidden());
    QTest::mouseClick(w.find<QPushButton>(u"modeScan"_s), Qt::LeftButton);
    EXPECT_TRUE(pollUntil([&] { return w.plugins().preferences.value(u"billing_mode"_s) == u"scanner"_s; }));
    EXPECT_TRUE(w.find<QWidget>(u"billingFooter"_s)->isHidden());
}

TEST(RegisterStatusBar, ChipsFollowPrinterPrintsHeldBillsAndQuantity)
{
    // 1200 gives the wide status bar and 800 the compact one, with shorter chip texts.
    for (const int width : {1200, 800}) {
        const bool compact = width < 840;
        ScreenWorld w({}, true, width);
        // A chip can be either a button or a label, so the lookup tries a button first.
        auto text = [&](const QString &name) {
            if (auto *b = w.find<QPushButton>(name))
                return b->text();
            return w.find<QLabel>(name)->text();
        };
        EXPECT_EQ(text(u"statusPrinter"_s), compact ? u"No printer"_s : u"No Printer — tap to connect"_s);
        EXPECT_EQ(text(u"statusPrints"_s), compact ? u"0"_s : u"Prints: 0"_s);
        EXPECT_EQ(text(u"statusHeld"_s), compact ? u"0"_s : u"Held: 0"_s);
        EXPECT_EQ(text(u"statusQuantity"_s), compact ? u"0"_s : u"0 items"_s);
        EXPECT_EQ(text(u"statusMode"_s), u"GRID"_s);
        EXPECT_EQ(w.find<QWidget>(u"statusScanner"_s)->isHidden(), compact);
        EXPECT_TRUE(w.find<QWidget>(u"footerRecall"_s)->isHidden());

        w.setPrinterConnected(true);
        EXPECT_EQ(text(u"statusPrinter"_s), compact ? u"OK"_s : u"Connected"_s);
        EXPECT_EQ(w.find<QPushButton>(u"printerButton"_s)->toolTip(), u"Printer: Connected — tap to manage"_s);
        w.container().read(printCountProvider)->increment();
        w.add(u"IND001"_s);
        EXPECT_EQ(text(u"statusPrints"_s), compact ? u"1"_s : u"Prints: 1"_s);
        // The quantity chip counts units: one IND001 gives 1.
        EXPECT_EQ(text(u"statusQuantity"_s), compact ? u"1"_s : u"1 items"_s);
        w.bill()->holdCurrentBill(u"Table 4"_s);
        EXPECT_EQ(text(u"statusHeld"_s), compact ? u"1"_s : u"Held: 1"_s);
        EXPECT_FALSE(w.find<QWidget>(u"footerRecall"_s)->isHidden());
        // The Recall button appears only once a bill is held, and shows the held count.
        EXPECT_EQ(text(u"footerRecall"_s), compact ? u"1"_s : u"Recall (1)"_s);
        // The held bill is removed at the end of each width.
        w.container().read(heldBillsProvider)->removeAt(0);
    }
}

TEST(RegisterRestore, TheOpenRegisterFollowsTheBillBuiltAgainOnTheRestoredFile)
{
    ScreenWorld w;
    // As a restore does: the live database closes and the file is opened afresh; what was built on
    // the old one, the open bill among it, is dropped and built again.
    await(w.db->close());
    // The new database is opened on the same file under the data directory.
    w.db = std::make_shared<AppDatabase>(w.dataDir() + u"/shop.sqlite"_s);
    // Overriding the provider makes whatever was built on the old database, including the open
    // bill, be built again on the new one.
    w.container().overrideWith(appDatabaseProvider, w.db);
    // Lets the rebuild run before anything is added.
    processEvents();

    w.add(u"IND001"_s);
    // The status bar must follow the rebuilt bill: its chip reads 1 items once the add lands.
    EXPECT_TRUE(pollUntil([&] { return w.find<QLabel>(u"statusQuantity"_s)->text() == u"1 items"_s; }));
    // The clock is moved on before the scan so the same code counts as a new scan, taking the
    // quantity to 2.
    w.advanceMs(1000);
    w.scans()->handleScan(u"IND001"_s);
    EXPECT_TRUE(pollUntil([&] { return w.bill()->state().totalQuantity() == 2; }));
    EXPECT_TRUE(pollUntil([&] { return w.find<QLabel>(u"statusQuantity"_s)->text() == u"2 items"_s; }));
}

TEST(RegisterRecentBills, NoneThenTheThreeNewestFirst)
{
    ScreenWorld w;
    w.actions()->showRecentBills();
    ASSERT_TRUE(w.waitDialog(u"recentBillsDialog"_s));
    // With no saved bills the dialog shows a message instead of a list.
    EXPECT_TRUE(pollUntil([&] { return w.find<QLabel>(u"recentBillsMessage"_s)->text() == u"No bills yet"_s; }));
    QTest::keyClick(w.dialog(u"recentBillsDialog"_s), Qt::Key_Escape);
    EXPECT_TRUE(pollUntil([&] { return !w.dialog(u"recentBillsDialog"_s); }));

    // Three sales of one IND001 at ₹63.00 each, numbered 1 to 3.
    for (int i = 0; i < 3; ++i) {
        w.add(u"IND001"_s);
        ASSERT_TRUE(await(w.bill()->checkoutAndPrint(u"Cash"_s)));
    }
    w.actions()->showRecentBills();
    ASSERT_TRUE(w.waitDialog(u"recentBillsDialog"_s));
    auto *list = w.dialog(u"recentBillsDialog"_s)->findChild<QAbstractItemView *>(u"recentBillsList"_s);
    ASSERT_TRUE(pollUntil([&] { return list->model()->rowCount() == 3; }));
    // Newest first: row 0 is Bill #3 and row 2 is Bill #1; column 2 holds the amount.
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), u"Bill #3"_s);
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), u"Bill #1"_s);
    EXPECT_EQ(list->model()->index(0, 2).data().toString(), u"₹63.00"_s);
    // Reprint on the first row: with no printer connected the register says so and stays.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(w.waitMessage(u"No printer connected. Please connect a printer first."_s));
    QTest::keyClick(w.dialog(u"recentBillsDialog"_s), Qt::Key_Escape);
}

// At the dialog's own size every cell shows its text whole: the date with its time, the bill and
// its amount.
TEST(RegisterRecentBills, EachCellShowsWholeAtTheDialogsSize)
{
    const AppliedLook look(false);
    ScreenWorld w;
    w.add(u"IND001"_s);
    ASSERT_TRUE(await(w.bill()->checkoutAndPrint(u"Cash"_s)));
    w.actions()->showRecentBills();
    ASSERT_TRUE(w.waitDialog(u"recentBillsDialog"_s));
    QDialog *dialog = w.dialog(u"recentBillsDialog"_s);
    auto *list = dialog->findChild<QAbstractItemView *>(u"recentBillsList"_s);
    ASSERT_TRUE(pollUntil([&] { return list->model()->rowCount() == 1; }));
    processEvents();
    // Each cell must be at least as wide as its size hint and end inside the viewport.
    for (int column = 0; column < list->model()->columnCount(); ++column) {
        const QModelIndex cell = list->model()->index(0, column);
        const QRect shown = list->visualRect(cell);
        EXPECT_GE(shown.width(), list->sizeHintForIndex(cell).width()) << cell.data().toString().toStdString();
        EXPECT_LE(shown.right(), list->viewport()->width()) << cell.data().toString().toStdString();
    }
    EXPECT_TRUE(clippedTexts(*dialog).isEmpty()) << clippedTexts(*dialog).join(u"; "_s).toStdString();
    QTest::keyClick(dialog, Qt::Key_Escape);
}

TEST(RegisterHeldBills, HoldRecallDiscardAndVoid)
{
    ScreenWorld w;
    ASSERT_TRUE(w.screen());
    // Holding or voiding an empty cart only shows a message and opens no dialog.
    w.actions()->holdCurrentBill();
    EXPECT_TRUE(w.waitMessage(u"Cart is empty, nothing to hold"_s));
    w.actions()->showVoidConfirmation();
    EXPECT_TRUE(w.waitMessage(u"Cart is already empty"_s));

    // Two bills held under the proposed labels; the text counts lines, not units.
    for (const QString &code : {u"IND001"_s, u"IND006"_s}) {
        // Five units of one code make one line, which is why the hold text reads 1 items.
        w.add(code, 5);
        w.actions()->holdCurrentBill();
        ASSERT_TRUE(w.waitDialog(u"holdBillDialog"_s));
        QDialog *hold = w.dialog(u"holdBillDialog"_s);
        EXPECT_EQ(hold->findChild<QLabel *>(u"holdBillText"_s)->text(), u"1 items will be held for later."_s);
        // Return in the field accepts the proposed label, Bill #1 and then Bill #2.
        QTest::keyClick(hold->findChild<QLineEdit *>(u"dialogField"_s), Qt::Key_Return);
        ASSERT_TRUE(pollUntil([&] { return w.bill()->state().items.isEmpty(); }));
    }
    auto held = w.container().read(heldBillsProvider);
    ASSERT_EQ(held->state().size(), 2);
    EXPECT_EQ(held->state()[0].label, u"Bill #1"_s);
    EXPECT_EQ(held->state()[1].label, u"Bill #2"_s);
    // The message names the most recent hold.
    EXPECT_TRUE(w.waitMessage(u"\"Bill #2\" held"_s));

    // A blank label holds as "Held Bill"; Esc changes nothing.
    w.add(u"IND002"_s);
    w.actions()->holdCurrentBill();
    ASSERT_TRUE(w.waitDialog(u"holdBillDialog"_s));
    QTest::keyClick(w.dialog(u"holdBillDialog"_s)->findChild<QLineEdit *>(u"dialogField"_s), Qt::Key_Escape);
    EXPECT_TRUE(pollUntil([&] { return !w.dialog(u"holdBillDialog"_s); }));
    EXPECT_EQ(held->state().size(), 2);
    w.actions()->holdCurrentBill();
    ASSERT_TRUE(w.waitDialog(u"holdBillDialog"_s));
    auto *label = w.dialog(u"holdBillDialog"_s)->findChild<QLineEdit *>(u"dialogField"_s);
    // After the Esc, the proposed label is still the next number, Bill #3.
    EXPECT_EQ(label->text(), u"Bill #3"_s);
    label->clear();
    QTest::keyClick(label, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return held->state().size() == 3; }));
    EXPECT_EQ(held->state()[2].label, u"Held Bill"_s);

    // Recall the second with the keys: it replaces the open bill and leaves the list.
    w.add(u"IND003"_s);
    w.actions()->showRecallDialog();
    ASSERT_TRUE(w.waitDialog(u"recallDialog"_s));
    auto *list = w.dialog(u"recallDialog"_s)->findChild<QAbstractItemView *>(u"recallList"_s);
    EXPECT_EQ(list->model()->rowCount(), 3);
    // Down moves from the first held bill to the second, Bill #2, which carries IND006 ×5.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // The open bill has a line, so the register asks first.
    ASSERT_TRUE(w.waitDialog(u"replaceBillDialog"_s));
    w.dialog(u"replaceBillDialog"_s)->findChild<QPushButton *>(u"replaceBillDialogConfirm"_s)->click();
    ASSERT_TRUE(pollUntil([&] { return !w.dialog(u"recallDialog"_s); }));
    ASSERT_EQ(w.bill()->state().items.size(), 1);
    EXPECT_EQ(w.bill()->state().items[0].item.code, u"IND006"_s);
    EXPECT_EQ(w.bill()->state().items[0].quantity, 5);
    // The recalled bill leaves the list: 3 held become 2.
    EXPECT_EQ(held->state().size(), 2);
    EXPECT_TRUE(w.waitMessage(u"\"Bill #2\" recalled"_s));

    // A held bill with a line no bill can hold stays held, and the recall names the line.
    {
        // Held now holds Bill #1 and Held Bill; adding Bulk makes it the third, at row 2. Its
        // first line is set to 120,000 units, more than the 99,999 a line can hold.
        QList<CartItem> bulk = held->state()[0].items;
        bulk[0].quantity = 120'000;
        held->add(HeldBill{u"Bulk"_s, bulk, 0, QDateTime::currentDateTime()});
        w.actions()->showRecallDialog();
        ASSERT_TRUE(w.waitDialog(u"recallDialog"_s));
        auto *rows = w.dialog(u"recallDialog"_s)->findChild<QAbstractItemView *>(u"recallList"_s);
        rows->setCurrentIndex(rows->model()->index(2, 0));
        QTest::keyClick(rows, Qt::Key_Return);
        ASSERT_TRUE(w.waitDialog(u"replaceBillDialog"_s));
        w.dialog(u"replaceBillDialog"_s)->findChild<QPushButton *>(u"replaceBillDialogConfirm"_s)->click();
        EXPECT_TRUE(w.waitMessage(u"Could not recall \"Bulk\". "_s + bulk[0].item.name +
                                  u": 120000 units; a line holds 1 to 99,999."_s))
            << w.message().toStdString();
        // The refused recall leaves all 3 held bills and keeps the open bill's IND006 line.
        EXPECT_EQ(held->state().size(), 3);
        EXPECT_EQ(w.bill()->state().items[0].item.code, u"IND006"_s);
        QTest::keyClick(w.dialog(u"recallDialog"_s), Qt::Key_Escape);
        EXPECT_TRUE(pollUntil([&] { return !w.dialog(u"recallDialog"_s); }));
    }

    // Discard all: the dialog stays and says so.
    w.actions()->showRecallDialog();
    ASSERT_TRUE(w.waitDialog(u"recallDialog"_s));
    QDialog *recall = w.dialog(u"recallDialog"_s);
    // One click per held bill: three held, three clicks, after which the list is empty and the
    // empty label shows.
    QTest::mouseClick(recall->findChild<QPushButton *>(u"recallDiscard"_s), Qt::LeftButton);
    QTest::mouseClick(recall->findChild<QPushButton *>(u"recallDiscard"_s), Qt::LeftButton);
    QTest::mouseClick(recall->findChild<QPushButton *>(u"recallDiscard"_s), Qt::LeftButton);
    EXPECT_TRUE(held->state().isEmpty());
    EXPECT_TRUE(recall->findChild<QLabel *>(u"recallEmpty"_s)->isVisible());
    QTest::keyClick(w.dialog(u"recallDialog"_s), Qt::Key_Escape);
    EXPECT_TRUE(pollUntil([&] { return !w.dialog(u"recallDialog"_s); }));

    // Void: Cancel keeps the bill, Void clears it and stores nothing.
    w.actions()->showVoidConfirmation();
    ASSERT_TRUE(w.waitDialog(u"voidBillDialog"_s));
    // The open bill still has the one IND006 line from the recall.
    EXPECT_EQ(w.dialog(u"voidBillDialog"_s)->findChild<QLabel *>(u"dialogText"_s)->text(),
              u"Clear all 1 items from the current bill?\nThis action cannot be undone."_s);
    QTest::keyClick(w.dialog(u"voidBillDialog"_s), Qt::Key_Escape);
    EXPECT_TRUE(pollUntil([&] { return !w.dialog(u"voidBillDialog"_s); }));
    EXPECT_EQ(w.bill()->state().items.size(), 1);
    w.actions()->showVoidConfirmation();
    ASSERT_TRUE(w.waitDialog(u"voidBillDialog"_s));
    QTest::keyClick(w.dialog(u"voidBillDialog"_s), Qt::Key_Return);
    EXPECT_TRUE(pollUntil([&] { return w.bill()->state().items.isEmpty(); }));
    EXPECT_TRUE(w.waitMessage(u"Bill voided"_s));
    // A voided bill is not stored as a sale.
    EXPECT_TRUE(w.bills().isEmpty());
}

// The open bill is kept across pages, so a held bill recalled over it is the cashier's choice. Every
// way of declining keeps the open bill, the held bill and the recall dialog as they were.
TEST(RegisterHeldBills, ARecallReplacesAnOpenBillOnlyWhenTheCashierSaysSo)
{
    ScreenWorld w;
    auto held = w.container().read(heldBillsProvider);
    // Replaces the proposed label with the given one and waits for the cart to empty.
    const auto holdFromTheFooter = [&](const QString &label) {
        QTest::mouseClick(w.find<QPushButton>(u"footerHold"_s), Qt::LeftButton);
        ASSERT_TRUE(w.waitDialog(u"holdBillDialog"_s));
        auto *field = w.dialog(u"holdBillDialog"_s)->findChild<QLineEdit *>(u"dialogField"_s);
        field->clear();
        w.type(field, label);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(pollUntil([&] { return w.bill()->state().items.isEmpty(); }));
    };
    w.add(u"IND001"_s, 2);
    holdFromTheFooter(u"Table 4"_s);
    w.add(u"IND006"_s);
    holdFromTheFooter(u"Take away"_s);
    const QList<HeldBill> parked = held->state();
    ASSERT_EQ(parked.size(), 2);
    // The open bill gets two lines, IND002 ×1 and IND003 ×3, whose total the question must quote
    // to two decimals.
    w.add(u"IND002"_s);
    w.add(u"IND003"_s, 3);
    const BillingState open = w.bill()->state();
    ASSERT_EQ(open.items.size(), 2);
    const QString question =
        u"Replace the open bill (2 items, ₹"_s + QString::number(open.total(), 'f', 2) + u") with \"Take away\"?"_s;

    QTest::mouseClick(w.find<QPushButton>(u"footerRecall"_s), Qt::LeftButton);
    ASSERT_TRUE(w.waitDialog(u"recallDialog"_s));
    QDialog *recall = w.dialog(u"recallDialog"_s);
    auto *list = recall->findChild<QAbstractItemView *>(u"recallList"_s);
    // Row 1 is "Take away", the bill every decline then asks about.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex().row(), 1);

    struct Decline
    {
        const char *way;
        std::function<void()> recallIt;
        std::function<void(QDialog *)> answer;
    };
    const Decline declines[] = {
        {"Enter on the list, then Enter: Cancel holds the focus", [&] { QTest::keyClick(list, Qt::Key_Return); },
         [](QDialog *) {
             QWidget *focus = QApplication::focusWidget();
             ASSERT_NE(focus, nullptr);
             QTest::keyClick(focus, Qt::Key_Return);
         }},
        {"the Recall button, then Esc",
         [&] { QTest::mouseClick(recall->findChild<QPushButton *>(u"recallConfirm"_s), Qt::LeftButton); },
         [](QDialog *asked) { QTest::keyClick(asked, Qt::Key_Escape); }},
        {"a click on the card, then Cancel",
         [&] {
             const QRect card = list->visualRect(list->model()->index(1, 0));
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, card.center());
         },
         [](QDialog *asked) {
             QTest::mouseClick(asked->findChild<QPushButton *>(u"replaceBillDialogCancel"_s), Qt::LeftButton);
         }},
    };
    for (const Decline &decline : declines) {
        SCOPED_TRACE(decline.way);
        decline.recallIt();
        ASSERT_TRUE(w.waitDialog(u"replaceBillDialog"_s));
        QDialog *asked = w.dialog(u"replaceBillDialog"_s);
        EXPECT_EQ(asked->findChild<QLabel *>(u"replaceBillDialogText"_s)->text(), question);
        // The question takes the keyboard once its window is active, on Cancel.
        QPushButton *cancel = asked->findChild<QPushButton *>(u"replaceBillDialogCancel"_s);
        // Focus reaches Cancel only once the question's window is active, so it is polled for.
        EXPECT_TRUE(pollUntil([&] { return QApplication::focusWidget() == cancel; }));
        decline.answer(asked);
        ASSERT_TRUE(pollUntil([&] { return !w.dialog(u"replaceBillDialog"_s); }));
        processEvents();
        // After each decline the open bill, the held list, the recall dialog and its selection
        // must all be as they were.
        EXPECT_EQ(w.bill()->state(), open);
        EXPECT_EQ(held->state(), parked);
        EXPECT_EQ(w.dialog(u"recallDialog"_s), recall);
        EXPECT_EQ(list->model()->rowCount(), 2);
        EXPECT_EQ(list->currentIndex().row(), 1);
        EXPECT_NE(w.message(), u"\"Take away\" recalled"_s);
    }

    // Replace recalls the bill that was asked about, even when the list changed meanwhile (here the
    // other held bill goes, so the one asked about moves up a row).
    QTest::keyClick(list, Qt::Key_Return);
    // The first held bill is removed while the question is still open, moving "Take away" up to
    // row 0; Replace must still recall it.
    ASSERT_TRUE(w.waitDialog(u"replaceBillDialog"_s));
    held->removeAt(0);
    QTest::mouseClick(w.dialog(u"replaceBillDialog"_s)->findChild<QPushButton *>(u"replaceBillDialogConfirm"_s),
                      Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return !w.dialog(u"recallDialog"_s); }));
    EXPECT_EQ(w.bill()->state().items, parked[1].items);
    EXPECT_TRUE(held->state().isEmpty());
    EXPECT_TRUE(w.waitMessage(u"\"Take away\" recalled"_s));

    // With no lines on the open bill there is nothing to lose and nothing to ask.
    holdFromTheFooter(u"Take away"_s);
    QTest::mouseClick(w.find<QPushButton>(u"footerRecall"_s), Qt::LeftButton);
    ASSERT_TRUE(w.waitDialog(u"recallDialog"_s));
    QTest::keyClick(w.dialog(u"recallDialog"_s)->findChild<QAbstractItemView *>(u"recallList"_s), Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return !w.dialog(u"recallDialog"_s); }));
    EXPECT_EQ(w.dialog(u"replaceBillDialog"_s), nullptr);
    EXPECT_EQ(w.bill()->state().items, parked[1].items);
    EXPECT_TRUE(w.waitMessage(u"\"Take away\" recalled"_s));
}

TEST(RegisterHeldBills, RecallRefusedDuringACheckoutKeepsTheHeldBill)
{
    ScreenWorld w;
    w.add(u"IND001"_s);
    w.bill()->holdCurrentBill(u"Parked"_s);
    w.add(u"IND002"_s);
    BillingState busy = w.bill()->state();
    // Marking the bill as processing stands for a checkout in progress.
    busy.isProcessing = true;
    w.bill()->setState(busy);
    w.actions()->showRecallDialog();
    ASSERT_TRUE(w.waitDialog(u"recallDialog"_s));
    QTest::keyClick(w.dialog(u"recallDialog"_s)->findChild<QAbstractItemView *>(u"recallList"_s), Qt::Key_Return);
    processEvents();
    // The recall is refused: the dialog stays open, the held bill stays held and the open bill
    // keeps IND002.
    EXPECT_TRUE(w.dialog(u"recallDialog"_s));
    EXPECT_EQ(w.container().read(heldBillsProvider)->state().size(), 1);
    EXPECT_EQ(w.bill()->state().items[0].item.code, u"IND002"_s);
    QTest::keyClick(w.dialog(u"recallDialog"_s), Qt::Key_Escape);
}
