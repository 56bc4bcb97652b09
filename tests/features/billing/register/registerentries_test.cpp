/*
 * Drives the register's entry paths end to end through a ScreenWorld harness: quick entry's key
 * sequences, the scanner field, the item grid's search, the cart's quantity and price dialogs, the
 * bill discount dialog, barcode lookups that fail, and SerialInput's queue. Each test builds a
 * world, waits with pollUntil for views to load and asynchronous reads or lookups to settle, sends
 * keys and clicks with QTest, then reads the result back from the bill provider, labels, dialogs
 * and the snack-bar message. Case tables run in loops under SCOPED_TRACE, and most loops build a
 * fresh world per case so no bill lines or messages carry over. Faults come from harness helpers
 * that break table reads, fill the disk, damage a table or lock the database from another process;
 * each is lifted before the next entry is checked to succeed again.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <qcoro/qcorotimer.h>

#include "clippedtexts.h"
#include "core/database/databasefailure.h"
#include "failingdisk.h"
#include "features/billing/presentation/register/manualitemdialog.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/cart/billdiscountdialog.h"
#include "features/billing/presentation/cart/cartview.h"
#include "features/billing/presentation/register/itemgrid.h"
#include "features/billing/presentation/register/quickentryview.h"
#include "features/billing/presentation/register/scannerview.h"
#include "features/billing/presentation/register/serialinput.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/data/openfoodfactsapi.h"
#include "features/inventory/domain/cataloguesearch.h"
#include "features/inventory/presentation/scan/offproductimportdialog.h"
#include "logcapture.h"
#include "otherprogram.h"
#include "screenworld.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns quick entry's view once it exists and reports loaded. The result of pollUntil is
// dropped, so on a timeout the last find is returned, which may be null or still loading; callers
// only assert it is not null.
QuickEntryView *quickEntry(ScreenWorld &w)
{
    QuickEntryView *view = nullptr;
    pollUntil([&] {
        view = w.find<QuickEntryView>(u"quickEntryView"_s);
        return view && view->isLoaded();
    });
    return view;
}

// A small shop where codes, ids and names cross: item 1 "Tea" (code "2"), item 2 "Green Tea",
// item 3 "Milk 50%" (code "M_1"), item 4 "Bread" (code "ML1").
struct CrossedShop : ScreenWorld
{
    // Passes prefs through and seeds the four items from the lambda before the register opens, so
    // the first lookup already sees them.
    CrossedShop(const QVariantMap &prefs)
        : ScreenWorld(prefs, false, 1200, [](TestShop &shop) {
              // Tea's code "2" equals Green Tea's id 2, so typing "2" shows whether a code or an
              // id wins.
              shop.addItem(u"Tea"_s, 10, {.code = u"2"_s});
              shop.addItem(u"Green Tea"_s, 12);
              // The code "M_1", read as a pattern with "_" matching any character, would also
              // match Bread's "ML1", so the exact-code cases tell the two apart.
              shop.addItem(u"Milk 50%"_s, 30, {.code = u"M_1"_s});
              shop.addItem(u"Bread"_s, 25, {.code = u"ML1"_s});
          })
    {
    }
};

} // namespace

// Each case types its entries into quick entry, each followed by Return, then checks the single
// bill line, the feedback text and the step the view is left in.
TEST(QuickEntry, KeySequences)
{
    struct Case
    {
        QString name;
        QStringList entries; // each ended with Enter; "<Esc>" presses Escape instead
        qint64 itemId;       // the item on the bill, 0 for none
        // Units expected on that line; not looked at when itemId is 0.
        qint64 quantity;
        QString feedback;
        // The step left afterwards: a refused quantity keeps waitingForQty so the cashier can type
        // it again.
        QuickEntryView::Step step;
    };
    // Traces: "2" then an empty Enter gives Tea × 1, an empty quantity meaning one; "3" matches no
    // code, so id 3 gives Milk 50% × 3. For Bread, 99999 is taken and 100000 refused, and the
    // largest qint64 is refused as well rather than wrapping.
    const Case cases[] = {
        {u"code beats id"_s, {u"2"_s, u""_s}, 1, 1, u"✓ Tea × 1 added"_s, QuickEntryView::Step::waitingForCode},
        {u"id when no code"_s, {u"3"_s, u"3"_s}, 3, 3, u"✓ Milk 50% × 3 added"_s, QuickEntryView::Step::waitingForCode},
        {u"name in another case"_s,
         {u"GREEN"_s, u""_s},
         2,
         1,
         u"✓ Green Tea × 1 added"_s,
         QuickEntryView::Step::waitingForCode},
        {u"percent is a wildcard"_s,
         {u"Br%d"_s, u""_s},
         4,
         1,
         u"✓ Bread × 1 added"_s,
         QuickEntryView::Step::waitingForCode},
        {u"underscore is a wildcard"_s,
         {u"Gr_en"_s, u""_s},
         2,
         1,
         u"✓ Green Tea × 1 added"_s,
         QuickEntryView::Step::waitingForCode},
        {u"zero quantity"_s,
         {u"ML1"_s, u"0"_s},
         0,
         0,
         u"✗ Invalid quantity: \"0\""_s,
         QuickEntryView::Step::waitingForQty},
        {u"largest integer as quantity"_s,
         {u"ML1"_s, u"9223372036854775807"_s},
         0,
         0,
         u"✗ Invalid quantity: \"9223372036854775807\""_s,
         QuickEntryView::Step::waitingForQty},
        {u"one unit above a line's bound"_s,
         {u"ML1"_s, u"100000"_s},
         0,
         0,
         u"✗ Invalid quantity: \"100000\""_s,
         QuickEntryView::Step::waitingForQty},
        {u"a line's bound"_s,
         {u"ML1"_s, u"99999"_s},
         4,
         99999,
         u"✓ Bread × 99999 added"_s,
         QuickEntryView::Step::waitingForCode},
        {u"escape in quantity"_s, {u"ML1"_s, u"<Esc>"_s, u""_s}, 0, 0, QString(), QuickEntryView::Step::waitingForCode},
        {u"nothing found"_s, {u"coffee"_s}, 0, 0, QString(), QuickEntryView::Step::waitingForCode},
        {u"blank code"_s, {u"   "_s}, 0, 0, QString(), QuickEntryView::Step::waitingForCode},
    };
    // A fresh CrossedShop per case, so each starts with an empty bill and the code step.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        CrossedShop w({{u"billing_mode"_s, u"quickEntry"_s}});
        QuickEntryView *view = quickEntry(w);
        ASSERT_TRUE(view);
        QLineEdit *field = view->entryField();
        field->setFocus();
        for (const QString &entry : c.entries) {
            // Waiting for idle first lets the earlier Enter finish its lookup, so Escape reaches
            // the quantity step rather than a lookup still running.
            if (entry == u"<Esc>"_s) {
                ASSERT_TRUE(pollUntil([&] { return view->isIdle(); }));
                QTest::keyClick(field, Qt::Key_Escape);
                continue;
            }
            // An empty entry types nothing and sends only Return, which stands for accepting the
            // default quantity.
            QTest::keyClicks(field, entry);
            QTest::keyClick(field, Qt::Key_Return);
        }
        // Lookups finish asynchronously; the bill and feedback are read only once the view is
        // idle.
        ASSERT_TRUE(pollUntil([&] { return view->isIdle(); }));
        const auto &lines = w.bill()->state().items;
        if (c.itemId == 0) {
            EXPECT_TRUE(lines.isEmpty());
        } else {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines[0].item.id, c.itemId);
            EXPECT_EQ(lines[0].quantity, c.quantity);
        }
        EXPECT_EQ(view->feedback(), c.feedback);
        EXPECT_EQ(view->step(), c.step);
    }
}

TEST(QuickEntry, NotFoundPanelPreviewWhileTypingAndResetAfterCheckout)
{
    CrossedShop w({{u"billing_mode"_s, u"quickEntry"_s}});
    QuickEntryView *view = quickEntry(w);
    ASSERT_TRUE(view);
    QLineEdit *field = view->entryField();
    // Typing alone, with no Enter, already previews the matched name.
    QTest::keyClicks(field, u"ML1"_s);
    EXPECT_EQ(w.find<QLabel>(u"quickEntryFoundName"_s)->text(), u"Bread"_s);
    field->clear();
    QTest::keyClicks(field, u"xyz"_s);
    // An unknown code submitted with Enter shows the not-found panel holding the code exactly as
    // typed.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return view->isIdle(); }));
    EXPECT_EQ(w.find<QLabel>(u"quickEntryNotFoundCode"_s)->text(), u"xyz"_s);
    EXPECT_TRUE(w.find<QLabel>(u"quickEntryNotFoundCode"_s)->isVisible());

    // The search list: names and codes, not trimmed; the no-match text shows the query lower-cased.
    QLineEdit *search = view->searchField();
    // The leading blank is kept, so " tea" matches inside "Green Tea" but not at the start of
    // "Tea": one row.
    QTest::keyClicks(search, u" TEA"_s);
    EXPECT_EQ(view->model()->rowCount(), 1);
    search->clear();
    // Nothing matches "QQ"; the message quotes the query lower-cased as "qq".
    QTest::keyClicks(search, u"QQ"_s);
    EXPECT_EQ(view->model()->rowCount(), 0);
    EXPECT_EQ(w.find<QLabel>(u"quickEntryListMessage"_s)->text(), u"No items match \"qq\""_s);
    search->clear();

    // Bread is found and the view waits for its quantity while another path adds Tea and the bill
    // is checked out.
    QTest::keyClicks(field, u"ML1"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return view->step() == QuickEntryView::Step::waitingForQty; }));
    w.advanceMs(1000);
    w.add(u"2"_s);
    // await runs the checkout to its end; the assertion requires it to have succeeded.
    ASSERT_TRUE(await(w.bill()->checkoutAndPrint(u"Cash"_s)));
    // Checkout resets quick entry from waitingForQty back to the code step with its field and
    // feedback emptied.
    EXPECT_TRUE(pollUntil([&] { return view->step() == QuickEntryView::Step::waitingForCode; }));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(view->feedback().isEmpty());
}

// Each case submits one text to the scanner field and checks the message, the units added and what
// the field keeps.
TEST(ScannerSubmits, CodesNamesAndBlanks)
{
    struct Case
    {
        QString text;
        QString message;
        qint64 units;
        QString fieldAfter;
    };
    // "tea" matches both Tea and Green Tea, so nothing is added and the field keeps "tea" for a
    // pick; "brea" matches Bread alone and adds it; the blank text is echoed with its spaces in
    // the not-found message.
    const Case cases[] = {
        {u"M_1"_s, QString(), 1, QString()},                                  // exact code, no message
        {u"brea"_s, QString(), 1, QString()},                                 // one name
        {u"tea"_s, u"2 items match — pick one from the list"_s, 0, u"tea"_s}, // several
        {u"coffee"_s, u"Item not found: coffee"_s, 0, QString()},
        {u"   "_s, u"Item not found:    "_s, 0, QString()},
        {QString(), QString(), 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CrossedShop w({{u"billing_mode"_s, u"scanner"_s}});
        ScannerView *view = nullptr;
        ASSERT_TRUE(pollUntil([&] {
            view = w.find<ScannerView>(u"scannerView"_s);
            return view && view->isLoaded();
        }));
        QLineEdit *field = view->scanField();
        QTest::keyClicks(field, c.text);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(pollUntil([&] { return view->isIdle(); }));
        // A message is waited for only where one is expected; the cases with none do not check
        // that nothing was said.
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(w.waitMessage(c.message));
        }
        // totalQuantity sums units over all lines, so a wrong item added would also show as 1.
        EXPECT_EQ(w.bill()->state().totalQuantity(), c.units);
        EXPECT_EQ(field->text(), c.fieldAfter);
    }
}

TEST(ScannerSubmits, SuggestionsStopAtTwentyAndThePlusStepperFollowsTheRepeatRule)
{
    // 25 items all matching "soap", more than the suggestion list holds.
    ScreenWorld w({{u"billing_mode"_s, u"scanner"_s}}, false, 1200, [](TestShop &shop) {
        for (int i = 0; i < 25; ++i)
            shop.addItem(u"Soap %1"_s.arg(i), 10);
    });
    ScannerView *view = nullptr;
    ASSERT_TRUE(pollUntil([&] {
        view = w.find<ScannerView>(u"scannerView"_s);
        return view && view->isLoaded();
    }));
    QTest::keyClicks(view->scanField(), u"soap"_s);
    EXPECT_EQ(view->suggestionModel()->rowCount(), ScannerView::suggestionLimit);
    QTest::keyClick(view->scanField(), Qt::Key_Return);
    // The count in the message is the capped one, 20, not the 25 items that match.
    EXPECT_TRUE(w.waitMessage(u"20 items match — pick one from the list"_s));
    // Down into the suggestions, Enter picks the first.
    ASSERT_TRUE(pollUntil([&] { return view->isIdle(); }));
    // Down moves from the field into the suggestions, where Return picks the first row, Soap 0,
    // and empties the field.
    QTest::keyClick(view->scanField(), Qt::Key_Down);
    QTest::keyClick(view->suggestions(), Qt::Key_Return);
    ASSERT_EQ(w.bill()->state().items.size(), 1);
    EXPECT_EQ(w.bill()->state().items[0].item.name, u"Soap 0"_s);
    EXPECT_TRUE(view->scanField()->text().isEmpty());
    // "+" twice at once on the line: one unit (the engine's repeat rule).
    QTableView *table = view->table();
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    // Two "+" with no time between them count once, so the line stays at one unit.
    QTest::keyClick(table, Qt::Key_Plus);
    QTest::keyClick(table, Qt::Key_Plus);
    EXPECT_EQ(w.bill()->state().totalQuantity(), 1);
    // After 300 ms on the test clock the next "+" counts again, giving 2.
    w.advanceMs(300);
    QTest::keyClick(table, Qt::Key_Plus);
    EXPECT_EQ(w.bill()->state().totalQuantity(), 2);
    // The two "-" clicks right after take the line off the bill entirely.
    QTest::keyClick(table, Qt::Key_Minus);
    QTest::keyClick(table, Qt::Key_Minus);
    EXPECT_TRUE(w.bill()->state().items.isEmpty());
}

TEST(ItemGridSearch, CaseCodeTrailingBlankAndTheWholeCategory)
{
    // Items are added after the world opens, so the grid and the catalogue index take them in as
    // later writes.
    ScreenWorld w({}, false);
    w.addItem(u"Milk"_s, 30);
    w.addItem(u"Bread"_s, 25, {.code = u"ML1"_s});
    ItemGrid *grid = w.find<ItemGrid>(u"itemGrid"_s);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(pollUntil([&] { return grid->model()->rowCount() == 2; }));
    // The listed rows can come before the catalogue index has taken in the second item; the search
    // answers from the index once it is read.
    auto catalogue = w.container().read(catalogueSearchProvider);
    ASSERT_TRUE(pollUntil([&] { return catalogue->index() && !catalogue->isBusy(); }));
    QLineEdit *search = w.find<QLineEdit>(u"itemGridSearch"_s);
    const struct
    {
        QString text;
        QStringList names;
    } cases[] = {{u"MIL"_s, {u"Milk"_s}}, {u"ml"_s, {u"Bread"_s}}, {u"milk "_s, {}}, {u""_s, {u"Milk"_s, u"Bread"_s}}};
    for (const auto &c : cases) {
        search->clear();
        QTest::keyClicks(search, c.text);
        QStringList shown;
        for (const Item &item : grid->model()->items())
            shown << item.name;
        EXPECT_EQ(shown, c.names) << c.text.toStdString();
        // The empty label shows exactly when the answer has no names.
        EXPECT_EQ(w.find<QWidget>(u"itemGridEmpty"_s)->isVisible(), c.names.isEmpty()) << c.text.toStdString();
    }
    // Typing in the grid's search leaves the register's shared search query empty.
    EXPECT_EQ(w.container().read(billingSearchQueryProvider)->state(), u""_s);

    // Enter on the current card adds it, like a click.
    search->clear();
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(grid->model()->index(1));
    // Return on the current card, row 1, adds Bread the way a click would.
    QTest::keyClick(grid->view(), Qt::Key_Return);
    ASSERT_EQ(w.bill()->state().items.size(), 1);
    EXPECT_EQ(w.bill()->state().items[0].item.name, u"Bread"_s);

    // Past the listed rows: an item beyond the first 2,000 is still found.
    await(w.db->transaction([cat = w.category](Connection &c) {
        for (int i = 0; i < CatalogueLists::itemLimit + 10; ++i) {
            auto row = ItemsCompanion::insert(u"Filler %1"_s.arg(i), cat, 1.0);
            row.sortOrder = ColumnValue<qint64>(qint64(i + 10));
            c.items().insert(row);
        }
        auto saffron = ItemsCompanion::insert(u"Saffron"_s, cat, 5.0);
        saffron.sortOrder = ColumnValue<qint64>(qint64(999999));
        c.items().insert(saffron);
    }));
    // The listed rows stop at itemLimit, so Saffron is not among them.
    ASSERT_TRUE(pollUntil([&] { return grid->model()->rowCount() == CatalogueLists::itemLimit; }));
    // The search answers from the catalogue index, so Saffron is found although the grid never
    // listed it.
    QTest::keyClicks(search, u"saff"_s);
    ASSERT_TRUE(pollUntil([&] { return grid->model()->rowCount() == 1; }));
    EXPECT_EQ(grid->model()->itemAt(0).name, u"Saffron"_s);

    // A key after an answer cut at 2,000 searches the whole catalogue again; a key that changes
    // the answer makes its first card the current one.
    search->clear();
    // "f" matches every "Filler" and Saffron, more than itemLimit, so the answer is cut to
    // itemLimit rows.
    QTest::keyClicks(search, u"f"_s);
    ASSERT_EQ(grid->model()->rowCount(), CatalogueLists::itemLimit);
    grid->view()->setCurrentIndex(grid->model()->index(5));
    // "ff" occurs only in "Saffron". It is found although the cut answer did not hold it, since
    // the search runs again over the whole catalogue, and the changed answer moves the current
    // card from row 5 to row 0.
    QTest::keyClicks(search, u"f"_s);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->itemAt(0).name, u"Saffron"_s);
    EXPECT_EQ(grid->view()->currentIndex().row(), 0);
}

// Cards are laid out for the room the grid really has: once the list is long enough for the scroll
// bar, the cards fit beside it, and a key that leaves the list as it is lays nothing out again.
TEST(ItemGridSearch, CardsFitBesideTheScrollBar)
{
    // 60 cards are enough for the grid's vertical scroll bar to appear.
    ScreenWorld w({}, false, 1200, [](TestShop &shop) {
        for (int i = 0; i < 60; ++i)
            shop.addItem(u"Tea %1"_s.arg(i), 10);
    });
    ItemGrid *grid = w.find<ItemGrid>(u"itemGrid"_s);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(pollUntil([&] { return grid->model()->rowCount() == 60; }));
    auto catalogue = w.container().read(catalogueSearchProvider);
    ASSERT_TRUE(pollUntil([&] { return catalogue->index() && !catalogue->isBusy(); }));
    QListView *view = grid->view();
    ASSERT_TRUE(pollUntil([&] { return view->verticalScrollBar()->isVisible(); }));
    // Lets the relayout triggered by the scroll bar appearing finish before the grid size is
    // recorded.
    processEvents();
    const QSize laidOut = view->gridSize();

    // "t" matches all 60 "Tea n" items, so the list is unchanged and the grid size must not
    // change.
    QTest::keyClicks(w.find<QLineEdit>(u"itemGridSearch"_s), u"t"_s);
    ASSERT_EQ(grid->model()->rowCount(), 60);
    EXPECT_EQ(view->gridSize(), laidOut);
}

// While a search is shown, a write to an item not shown leaves the answer and the current card as
// they are; a write to a shown item shows on its card at once.
TEST(ItemGridSearch, WritesWhileASearchIsShown)
{
    ScreenWorld w({}, false);
    const Item tea = w.addItem(u"Tea"_s, 10, {.stock = 5});
    const Item green = w.addItem(u"Green Tea"_s, 12, {.stock = 5});
    const Item bread = w.addItem(u"Bread"_s, 25, {.stock = 5});
    ItemGrid *grid = w.find<ItemGrid>(u"itemGrid"_s);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(pollUntil([&] { return grid->model()->rowCount() == 3; }));
    auto catalogue = w.container().read(catalogueSearchProvider);
    ASSERT_TRUE(pollUntil([&] { return catalogue->index() && !catalogue->isBusy(); }));
    // "tea" shows Tea and Green Tea; the current card is set to row 1, Green Tea.
    QTest::keyClicks(w.find<QLineEdit>(u"itemGridSearch"_s), u"tea"_s);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    grid->view()->setCurrentIndex(grid->model()->index(1));

    // Writes one item's stock, then waits until the catalogue index has been replaced and is no
    // longer busy, so each check below runs after the write reached the search; returns whether
    // that happened in time.
    const auto setStock = [&](qint64 id, qint64 stock) {
        const auto before = catalogue->index();
        await(w.db->run([id, stock](Connection &c) {
            ItemsCompanion change;
            change.stockQty = ColumnValue<qint64>(stock);
            c.items().update(change, Where::byId(id));
        }));
        return pollUntil([&] { return catalogue->index() != before && !catalogue->isBusy(); });
    };
    // Bread is not in the answer, so the current card stays on row 1.
    ASSERT_TRUE(setStock(bread.id, 4));
    processEvents();
    EXPECT_EQ(grid->view()->currentIndex().row(), 1);
    // Green Tea is shown: its card takes stock 3 while the order, Tea then Green Tea, stays.
    ASSERT_TRUE(setStock(green.id, 3));
    ASSERT_TRUE(pollUntil([&] { return grid->model()->itemAt(1).stockQty == 3; }));
    EXPECT_EQ(grid->model()->itemAt(0).id, tea.id);
    EXPECT_EQ(grid->model()->itemAt(1).id, green.id);
}

// Each search of the register over a catalogue that could not be read says so, instead of "No items
// found", "No items match", "Item not found" or a load that never ends; the next search reads it again.
TEST(CatalogueSearches, AnUnreadableCatalogueIsSaidAndReadAgain)
{
    // Returns a label's text only while it is visible, else orElse; nesting calls checks the error
    // label first, then the empty label, then gives an empty string, which fails the "Error: "
    // check.
    const auto visibleText = [](ScreenWorld &w, const QString &name, const QString &orElse = {}) {
        auto *label = w.find<QLabel>(name);
        return label && label->isVisible() ? label->text() : orElse;
    };
    struct Case
    {
        QString mode;
        // Searches for milk and gives what the view says (each time, where it is asked more than once).
        std::function<QStringList(ScreenWorld &)> search;
        // Searches again once the catalogue reads: Milk is found.
        std::function<bool(ScreenWorld &)> searchAgain;
    };
    const Case cases[] = {
        {u"dashboard"_s,
         [&](ScreenWorld &w) {
             auto *field = w.find<QLineEdit>(u"itemGridSearch"_s);
             QTest::keyClicks(field, u"mil"_s);
             const QString searched = visibleText(w, u"itemGridError"_s, visibleText(w, u"itemGridEmpty"_s));
             // Cleared, the listed rows (which failed as well) are not said to be none either.
             field->clear();
             return QStringList{searched, visibleText(w, u"itemGridError"_s, visibleText(w, u"itemGridEmpty"_s))};
         },
         [](ScreenWorld &w) {
             QTest::keyClicks(w.find<QLineEdit>(u"itemGridSearch"_s), u"milk"_s);
             ItemGrid *grid = w.find<ItemGrid>(u"itemGrid"_s);
             return pollUntil([&] {
                 return grid->view()->isVisible() && grid->model()->rowCount() == 1 &&
                        grid->model()->itemAt(0).name == u"Milk"_s;
             });
         }},
        {u"quickEntry"_s,
         [&](ScreenWorld &w) {
             QTest::keyClicks(w.find<QLineEdit>(u"quickEntrySearch"_s), u"mil"_s);
             return QStringList{visibleText(w, u"quickEntryListError"_s)};
         },
         [](ScreenWorld &w) {
             auto *view = w.find<QuickEntryView>(u"quickEntryView"_s);
             QTest::keyClicks(view->searchField(), u"k"_s);
             return pollUntil([&] { return view->model()->rowCount() == 1 && view->list()->isVisible(); });
         }},
        {u"scanner"_s,
         [](ScreenWorld &w) {
             auto *view = w.find<ScannerView>(u"scannerView"_s);
             QTest::keyClicks(view->scanField(), u"milk"_s);
             QTest::keyClick(view->scanField(), Qt::Key_Return);
             // The poll's result is dropped; on a timeout the message may be empty and fails the
             // check below.
             pollUntil([&] { return view->isIdle() && !w.message().isEmpty(); });
             return QStringList{w.message()};
         },
         [](ScreenWorld &w) {
             auto *view = w.find<ScannerView>(u"scannerView"_s);
             QTest::keyClicks(view->scanField(), u"milk"_s);
             QTest::keyClick(view->scanField(), Qt::Key_Return);
             return pollUntil([&] { return w.bill()->state().totalQuantity() == 1; });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        // Reads of items are broken before the register opens, so its first whole read of the
        // catalogue fails.
        ScreenWorld w({{u"billing_mode"_s, c.mode}}, false, 1200, [](TestShop &shop) {
            shop.addItem(u"Milk"_s, 30);
            shop.breakReads(u"items"_s);
        });
        auto catalogue = w.container().read(catalogueSearchProvider);
        // Waits until at least one whole read has ended, so the views already know it failed.
        ASSERT_TRUE(pollUntil([&] { return catalogue->wholeReads() > 0 && !catalogue->isBusy(); }));
        processEvents();
        // Every text said must start with "Error: " and name items, rather than any "no items"
        // wording.
        for (const QString &said : c.search(w))
            EXPECT_TRUE(said.startsWith(u"Error: "_s) && said.contains(u"items"_s)) << said.toStdString();
        EXPECT_TRUE(w.bill()->state().items.isEmpty());

        // Once reads work, the next search must read the catalogue again and find Milk rather than
        // keep the failure.
        w.mendReads();
        EXPECT_TRUE(c.searchAgain(w));
    }
}

// The register's lists that could not be read say so with Retry, which reads again: the error
// stays while the cause does, and the list comes once it is gone.
TEST(CatalogueSearches, RetryReadsAnUnreadableListAgain)
{
    const struct
    {
        QString mode;
        QString error;
        QString retry;
        QString list;
    } cases[] = {{u"dashboard"_s, u"itemGridError"_s, u"itemGridRetry"_s, u"itemGridList"_s},
                 {u"quickEntry"_s, u"quickEntryListError"_s, u"quickEntryListRetry"_s, u"quickEntryList"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        ScreenWorld w({{u"billing_mode"_s, c.mode}}, false, 1200, [](TestShop &shop) {
            shop.addItem(u"Milk"_s, 30);
            shop.breakReads(u"items"_s);
        });
        auto *error = w.find<QLabel>(c.error);
        auto *retry = w.find<QPushButton>(c.retry);
        ASSERT_TRUE(error && retry);
        ASSERT_TRUE(pollUntil([&] { return error->isVisible(); }));
        EXPECT_TRUE(error->text().startsWith(u"Error: "_s) && error->text().contains(u"items"_s))
            << error->text().toStdString();
        EXPECT_TRUE(retry->isVisible());

        auto catalogue = w.container().read(catalogueSearchProvider);
        // Retry must start another whole read; reads are still broken, so the error stays after
        // it.
        const int reads = catalogue->wholeReads();
        retry->click();
        ASSERT_TRUE(pollUntil([&] { return catalogue->wholeReads() > reads && !catalogue->isBusy(); }));
        processEvents();
        EXPECT_TRUE(error->isVisible());

        w.mendReads();
        // With reads mended, Retry brings the list back and the error label hides.
        retry->click();
        auto *list = w.find<QListView>(c.list);
        ASSERT_TRUE(pollUntil([&] { return list->isVisible() && list->model()->rowCount() > 0; }));
        EXPECT_FALSE(error->isVisible());
        bool milk = false;
        // Looks through each row's display text for Milk.
        for (int row = 0; row < list->model()->rowCount(); ++row)
            milk = milk || list->model()->index(row, 0).data().toString().contains(u"Milk"_s);
        EXPECT_TRUE(milk);
    }
}

TEST(CartDialogs, QuantityAndPriceEntries)
{
    const struct
    {
        QString entry;
        qint64 quantity;
    } quantities[] = {{u"0"_s, 1},      {u"-3"_s, 1}, {u"abc"_s, 1},       {u"2.5"_s, 1}, {u""_s, 1},
                      {u"150000"_s, 1}, {u"-5"_s, 1}, {u"99999"_s, 99999}, {u" 7 "_s, 7}};
    const struct
    {
        QString entry;
        double price;
    } prices[] = {{u"0"_s, 0.0}, {u"-1"_s, 60.0}, {u"x"_s, 60.0}, {u"45.5"_s, 45.5}};
    ScreenWorld w;
    CartView *cart = w.find<CartView>(u"cartView"_s);
    ASSERT_TRUE(cart);
    auto runDialog = [&](const QString &name, const QString &entry, bool viaKeys) {
        if (name == u"quantityDialog"_s) {
            if (viaKeys) {
                cart->lines()->setFocus();
                cart->lines()->setCurrentIndex(cart->model()->index(0, 0));
                QTest::keyClick(cart->lines(), Qt::Key_Return);
            } else {
                cart->showQuantityDialog(0);
            }
        } else {
            cart->showPriceDialog(0);
        }
        EXPECT_TRUE(w.waitDialog(name));
        QDialog *dialog = w.dialog(name);
        auto *field = dialog->findChild<QLineEdit *>(u"dialogField"_s);
        field->clear();
        QTest::keyClicks(field, entry);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(pollUntil([&] { return !w.dialog(name); }));
        // The dialog's opener resumes on a later turn of the event loop.
        processEvents();
        processEvents();
    };
    for (const auto &q : quantities) {
        w.bill()->clearCart();
        w.add(u"IND001"_s);
        // Hides the message left by an earlier case so it cannot satisfy the waitMessage below.
        w.messenger->hideCurrentSnackBar();
        runDialog(u"quantityDialog"_s, q.entry, q.entry == u" 7 "_s);
        EXPECT_EQ(w.bill()->state().items[0].quantity, q.quantity) << q.entry.toStdString();
        // A quantity no line takes is said, in quick entry's words; one it takes is not.
        if (q.quantity == 1) {
            // The refusal quotes the entry exactly as typed, blanks included.
            EXPECT_TRUE(w.waitMessage(u"✗ Invalid quantity: \""_s + q.entry + u"\""_s)) << w.message().toStdString();
        } else {
            // Lets any late message arrive before checking that none was said.
            processEvents();
            EXPECT_EQ(w.message(), QString()) << q.entry.toStdString();
        }
    }
    for (const auto &p : prices) {
        w.bill()->clearCart();
        w.add(u"IND001"_s);
        runDialog(u"priceDialog"_s, p.entry, false);
        EXPECT_DOUBLE_EQ(w.bill()->state().items[0].item.price, p.price) << p.entry.toStdString();
    }
    // A price no bill can hold keeps the line's price and says so.
    for (const QString &entry : {u"1e308"_s, u"100000000"_s, u"-1"_s}) {
        w.bill()->clearCart();
        w.add(u"IND001"_s);
        runDialog(u"priceDialog"_s, entry, false);
        EXPECT_DOUBLE_EQ(w.bill()->state().items[0].item.price, 60.0) << entry.toStdString();
        EXPECT_TRUE(w.waitMessage(u"✗ Invalid price: "_s + entry)) << w.message().toStdString();
    }
    // The stepper: at 1 the down step removes the line.
    cart->clickZone(0, CartRowZone::increase);
    EXPECT_EQ(w.bill()->state().items[0].quantity, 2);
    cart->clickZone(0, CartRowZone::decrease);
    cart->clickZone(0, CartRowZone::decrease);
    EXPECT_TRUE(w.bill()->state().items.isEmpty());
    EXPECT_TRUE(w.find<QLabel>(u"cartEmpty"_s)->isVisible());
}

TEST(CartDialogs, InfoLineAndDiscountRow)
{
    CurrencyFormatter f;
    f.symbol = u"₹"_s;
    // Builds a line priced 100 with the given tax percent and discount amount.
    auto line = [](double tax, double discountAmount) {
        CartItem l;
        l.item.price = 100;
        l.item.taxPercent = tax;
        l.item.discountAmount = discountAmount;
        return l;
    };
    // With neither tax nor discount the info line is empty.
    EXPECT_EQ(cartLineInfo(line(0, 0), f), QString());
    // Whole percentages of two or more digits read as plain decimals, never in exponent form.
    const std::pair<double, QString> taxes[] = {
        {5, u"Tax: 5.0% "_s},   {12.5, u"Tax: 12.5% "_s}, {10, u"Tax: 10.0% "_s},
        {18, u"Tax: 18.0% "_s}, {28, u"Tax: 28.0% "_s},   {100, u"Tax: 100.0% "_s},
    };
    for (const auto &[tax, text] : taxes)
        EXPECT_EQ(cartLineInfo(line(tax, 0), f), text) << tax;
    // A discount amount alone shows as a negative amount in the currency's symbol.
    EXPECT_EQ(cartLineInfo(line(0, 10), f), u"Disc: -₹10.00"_s);

    ScreenWorld w;
    auto *discount = w.find<QLabel>(u"cartDiscount"_s);
    // With no items the discount reads zero and its row is disabled.
    EXPECT_EQ(discount->text(), u"-₹0.00"_s);
    EXPECT_FALSE(w.find<QWidget>(u"cartDiscountRow"_s)->isEnabled());
    w.add(u"IND001"_s);
    w.bill()->setDiscount(20);
    // A discount set on the bill shows with the edit mark, and the note stays hidden.
    EXPECT_EQ(discount->text(), u"-₹20.00 ✎"_s);
    EXPECT_FALSE(w.find<QWidget>(u"cartDiscountNote"_s)->isVisible());
}

TEST(BillDiscount, EntriesInBothModes)
{
    const struct
    {
        QString entry;
        bool percent;
        std::optional<double> amount;
    } cases[] = {{u"10"_s, true, 25.0},          {u"150"_s, true, 250.0}, {u"40"_s, false, 40.0},
                 {u"-5"_s, false, std::nullopt}, {u""_s, false, 0.0},     {u"abc"_s, true, 0.0},
                 {u" 12.5 "_s, false, 12.5}};
    for (const auto &c : cases)
        EXPECT_EQ(BillDiscountDialog::amountFor(c.entry, c.percent, 250.0), c.amount) << c.entry.toStdString();

    ScreenWorld w;
    const RegisterDeps deps = registerDeps(w.container());
    // On an empty bill no dialog opens; a message says why instead.
    showBillDiscountDialog(deps.bill, deps.look, w.screen());
    EXPECT_TRUE(w.waitMessage(u"Add items before applying a discount"_s));
    EXPECT_FALSE(w.dialog(u"billDiscountDialog"_s));

    w.add(u"IND006"_s); // subtotal 180
    showBillDiscountDialog(deps.bill, deps.look, w.screen());
    ASSERT_TRUE(w.waitDialog(u"billDiscountDialog"_s));
    QDialog *dialog = w.dialog(u"billDiscountDialog"_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"discountPercentMode"_s), Qt::LeftButton);
    // In percent mode the first chip fills "10", and Return applies 10% of 180, which is 18.
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"discountChip1"_s), Qt::LeftButton);
    auto *field = dialog->findChild<QLineEdit *>(u"discountField"_s);
    EXPECT_EQ(field->text(), u"10"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return !w.dialog(u"billDiscountDialog"_s); }));
    EXPECT_DOUBLE_EQ(w.bill()->state().discount, 18.0);

    // Reopened: the amount with two decimals, in amount mode; a negative entry keeps it open.
    showBillDiscountDialog(deps.bill, deps.look, w.screen());
    ASSERT_TRUE(w.waitDialog(u"billDiscountDialog"_s));
    dialog = w.dialog(u"billDiscountDialog"_s);
    field = dialog->findChild<QLineEdit *>(u"discountField"_s);
    // Reopened, the dialog starts in amount mode showing the current discount with two decimals.
    EXPECT_EQ(field->text(), u"18.00"_s);
    field->setText(u"-5"_s);
    QTest::keyClick(field, Qt::Key_Return);
    processEvents();
    // A negative entry is refused and the dialog stays open; Clear then closes it with no
    // discount.
    EXPECT_TRUE(w.dialog(u"billDiscountDialog"_s));
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"discountClear"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return !w.dialog(u"billDiscountDialog"_s); }));
    EXPECT_DOUBLE_EQ(w.bill()->state().discount, 0.0);
}

// A discount larger than the bill is refused where it is typed, by the rule checkout refuses a bill
// below zero with: the dialog stays open saying how much fits, and the bill keeps its discount.
// Exactly the bill fits.
TEST(BillDiscount, MoreThanTheBillIsRefusedInTheDialog)
{
    ScreenWorld w({}, false);
    w.addItem(u"Toffee"_s, 10.0, {.code = u"TOF"_s});
    w.add(u"TOF"_s);
    w.bill()->setDiscount(2);
    const RegisterDeps deps = registerDeps(w.container());
    const struct
    {
        QString entry;
        bool percent;
        bool refused;
        double discount;
    } cases[] = {{u"500"_s, false, true, 2.0}, {u"10.01"_s, false, true, 2.0}, {u"10"_s, false, false, 10.0},
                 {u"100"_s, true, false, 10.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        showBillDiscountDialog(deps.bill, deps.look, w.screen());
        ASSERT_TRUE(w.waitDialog(u"billDiscountDialog"_s));
        auto *dialog = qobject_cast<BillDiscountDialog *>(w.dialog(u"billDiscountDialog"_s));
        ASSERT_NE(dialog, nullptr);
        dialog->setPercentMode(c.percent);
        dialog->field()->setText(c.entry);
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        processEvents();
        if (c.refused) {
            EXPECT_EQ(w.dialog(u"billDiscountDialog"_s), dialog);
            EXPECT_EQ(dialog->refusal(), u"The discount cannot be more than the bill: at most ₹10.00."_s);
            EXPECT_TRUE(dialog->findChild<QLabel *>(u"discountRefusal"_s)->isVisible());
            // Rejecting closes the refused dialog without touching the bill's discount.
            dialog->reject();
            ASSERT_TRUE(pollUntil([&] { return !w.dialog(u"billDiscountDialog"_s); }));
        } else {
            ASSERT_TRUE(pollUntil([&] { return !w.dialog(u"billDiscountDialog"_s); }));
        }
        EXPECT_DOUBLE_EQ(w.bill()->state().discount, c.discount);
        // No case leaves the bill below zero, refused or taken.
        EXPECT_FALSE(w.bill()->state().isBelowZero());
        // Puts the discount back to 2 so every case starts from the same bill.
        w.bill()->setDiscount(2);
    }
}

TEST(ScannerSubmits, ManualOpensTheManualItemDialog)
{
    ScreenWorld w({{u"billing_mode"_s, u"scanner"_s}});
    ScannerView *view = nullptr;
    ASSERT_TRUE(pollUntil([&] {
        view = w.find<ScannerView>(u"scannerView"_s);
        return view && view->isLoaded();
    }));
    auto *manual = view->findChild<QPushButton *>(u"scanManual"_s);
    ASSERT_NE(manual, nullptr);
    manual->click();
    ManualItemDialog *dialog = nullptr;
    // The dialog may be a top-level widget itself or a child of one, so both are searched on every
    // poll.
    ASSERT_TRUE(pollUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if ((dialog = qobject_cast<ManualItemDialog *>(top)) || (dialog = top->findChild<ManualItemDialog *>()))
                return dialog->isVisible();
        return false;
    }));
    // Closed and events processed, so the dialog is gone before the world is torn down.
    dialog->close();
    processEvents();
}

namespace {

// The product lookup knows one barcode, without a picture; nothing goes to the network.
struct OneKnownProduct : OpenFoodFactsApi
{
    // Answers only the one barcode in code, with that barcode, a name and empty remaining fields;
    // any other barcode finds nothing.
    QCoro::Task<std::optional<OffProduct>> fetchByBarcode(QString barcode) override
    {
        if (barcode != code)
            co_return std::nullopt;
        co_return OffProduct{barcode, u"Parle-G"_s, {}, {}, {}};
    }
    // The same barcode the scan failure test hands to each road.
    QString code = u"8901234567890"_s;
};

// Answers the import dialog when it shows: a price, then Enter; `before` runs just before Enter.
void confirmImport(ScreenWorld &w, const std::function<void()> &before)
{
    // Takes the visible import dialog among the window's children, keeping the last one found.
    OffProductImportDialog *import = nullptr;
    ASSERT_TRUE(pollUntil([&] {
        for (auto *d : w.window->findChildren<OffProductImportDialog *>())
            if (d->isVisible())
                import = d;
        return import != nullptr;
    }));
    auto *price = import->findChild<QLineEdit *>(u"offImportPrice"_s);
    price->setText(u"10"_s);
    // Runs just before Enter, so a fault set here meets the import's write and not the lookup
    // before it.
    before();
    QTest::keyClick(price, Qt::Key_Return);
}

} // namespace

// A barcode whose lookup or import the database refuses says why on the road it came by, in the
// shop's words, and no "not found"; the road then takes the next code as before.
TEST(ScanFailures, EachRoadSaysWhyAndTakesTheNextCode)
{
    const QString barcode = u"8901234567890"_s;
    struct Road
    {
        const char *name;
        QString mode;
        // Hands a code to the road.
        std::function<void(ScreenWorld &, const QString &)> scan;
        // What the road says about the last code.
        std::function<QString(ScreenWorld &)> said;
    };
    const auto scannerView = [](ScreenWorld &w) { return w.find<ScannerView>(u"scannerView"_s); };
    const auto quickEntry = [](ScreenWorld &w) { return w.find<QuickEntryView>(u"quickEntryView"_s); };
    // The three roads a code can take into the register: the scanner field, quick entry's field
    // and the register's scan handler.
    const Road roads[] = {
        {"scanner view", u"scanner"_s,
         [&](ScreenWorld &w, const QString &code) {
             scannerView(w)->scanField()->setFocus();
             QTest::keyClicks(scannerView(w)->scanField(), code);
             QTest::keyClick(scannerView(w)->scanField(), Qt::Key_Return);
         },
         [](ScreenWorld &w) { return w.message(); }},
        {"quick entry", u"quickEntry"_s,
         [&](ScreenWorld &w, const QString &code) {
             quickEntry(w)->entryField()->setFocus();
             QTest::keyClicks(quickEntry(w)->entryField(), code);
             QTest::keyClick(quickEntry(w)->entryField(), Qt::Key_Return);
             // A found item waits for its quantity: Enter takes one.
             if (code != barcode && pollUntil([&] { return quickEntry(w)->isIdle(); }))
                 QTest::keyClick(quickEntry(w)->entryField(), Qt::Key_Return);
         },
         // The cause stands on the feedback line, not as the not-found panel.
         [&](ScreenWorld &w) {
             auto *missing = w.find<QLabel>(u"quickEntryNotFoundCode"_s);
             // A visible not-found panel reads as "Item not found", which no fault's words match,
             // so the cause must stand on the feedback line.
             return missing && missing->isVisible() ? u"Item not found"_s : quickEntry(w)->feedback();
         }},
        {"the register's wedge scan", u"dashboard"_s,
         [](ScreenWorld &w, const QString &code) { w.scans()->handleScan(code); },
         [](ScreenWorld &w) { return w.scans()->bannerText(); }},
    };
    const QString inUse = u"✗ The shop's database is in use by another program (for example a second Zembira on "
                          "the same data folder)."_s;
    // A generic lambda that takes any arguments and does nothing, usable in any of a fault's
    // slots.
    const auto none = [](auto &...) {};
    struct Fault
    {
        const char *name;
        // Sets the fault up before the register opens, then once it is open; `answer` then runs
        // while the code is handled.
        std::function<void(TestShop &)> beforeOpen;
        std::function<void(ScreenWorld &, OtherProgram &)> arrange;
        std::function<void(ScreenWorld &, FailingDisk &)> answer;
        QString said;
        bool whole = true; // else what is said begins with it
    };
    // Disk full on the import's write; a table damaged before opening; reads of items failing,
    // matched as a prefix since the cause runs on; an exclusive lock held by another process
    // during the lookup.
    const Fault faults[] = {
        {"the import's write refused (disk full)", none, none,
         [](ScreenWorld &w, FailingDisk &disk) {
             // The "Scanned Products" category is in place by the time the dialog asks: the item's
             // insert is what the disk refuses.
             confirmImport(w, [&] { disk.set(FailingDisk::Fault::full); });
         },
         u"✗ The disk is full."_s},
        {"damage known",
         [](TestShop &shop) {
             // The damage must be detectable before the register opens, or the case would test
             // nothing.
             ASSERT_TRUE(shop.reopenDamaged(u"customers"_s, DamagedPart::pageHeader));
             ASSERT_FALSE(await(DatabaseFailure::findDamage(*shop.db)).isEmpty());
         },
         none, none, u"✗ The database is damaged."_s},
        {"a read failing during the lookup", none,
         [](ScreenWorld &w, OtherProgram &) { w.breakReads(u"items"_s); }, none,
         u"✗ access to items."_s, false},
        {"another program's lock during the lookup", none,
         [](ScreenWorld &w, OtherProgram &other) {
             // Holds an exclusive transaction on the shop's database file, so the lookup meets a
             // locked database.
             ASSERT_TRUE(other.lock(w.dataDir() + u"/shop.sqlite"_s, "BEGIN EXCLUSIVE;"));
         },
         none, inUse},
    };
    // Every road is tried against every fault, each pair in a fresh world with its own disk.
    for (const Road &road : roads) {
        for (const Fault &fault : faults) {
            SCOPED_TRACE(std::string(road.name) + ", " + fault.name);
            FailingDisk disk;
            // The register's width in the first window.
            ScreenWorld w({{u"billing_mode"_s, road.mode}}, true, 1000, [&](TestShop &shop) {
                // The lookup is overridden before the register opens, so the barcode is answered
                // by OneKnownProduct.
                shop.container().overrideWith(openFoodFactsApiProvider, std::static_pointer_cast<OpenFoodFactsApi>(
                                                                            std::make_shared<OneKnownProduct>()));
                fault.beforeOpen(shop);
            });
            // An ASSERT inside the seeding lambda only leaves that lambda; the check here stops
            // the whole test instead of running on with a broken world.
            if (::testing::Test::HasFatalFailure())
                return;
            if (road.mode == u"scanner"_s) {
                ASSERT_TRUE(pollUntil([&] { return scannerView(w) && scannerView(w)->isLoaded(); }));
            } else if (road.mode == u"quickEntry"_s) {
                ASSERT_TRUE(pollUntil([&] { return quickEntry(w) && quickEntry(w)->isLoaded(); }));
            }
            OtherProgram other;
            fault.arrange(w, other);
            // Same as above for the ASSERT inside arrange.
            if (::testing::Test::HasFatalFailure())
                return;

            road.scan(w, barcode);
            // For the disk fault, this drives the import dialog that the scan opened.
            fault.answer(w, disk);
            EXPECT_TRUE(pollUntil([&] {
                return fault.whole ? road.said(w) == fault.said : road.said(w).startsWith(fault.said);
            })) << road.said(w).toStdString();
            // Said whole, however long the cause, and without pushing the register wider than its
            // window (a window that cannot grow cuts it off).
            const QStringList clipped = clippedTexts(*w.window).filter(fault.said);
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u"; "_s).toStdString();
            EXPECT_EQ(w.window->width(), 1000);
            // Every fault is lifted whichever was set, and the failed code must have added
            // nothing.
            disk.set(FailingDisk::Fault::none);
            other.letGo();
            w.mendReads();
            EXPECT_TRUE(w.bill()->state().items.isEmpty());

            w.advanceMs(1000);
            // The next code on the same road is found and added as usual.
            road.scan(w, u"IND001"_s);
            EXPECT_TRUE(pollUntil([&] {
                const auto &lines = w.bill()->state().items;
                return lines.size() == 1 && lines[0].item.name == u"Masala Dosa"_s;
            }));
        }
    }
}

// A text whose handling fails is logged and the texts after it are still handled, in order.
TEST(SerialInputs, AFailedTextIsLoggedAndTheNextIsHandled)
{
    LogCapture log;
    QLineEdit line;
    QStringList handled;
    int drained = 0;
    // Sleeps 1 ms so each text is handled asynchronously, then throws for "bad" and records any
    // other text.
    auto handle = [&](QString text) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (text == u"bad"_s)
            throw std::runtime_error("the lookup was refused");
        handled << text;
    };
    SerialInput input(&line, handle, [&] { ++drained; });
    // Both texts are taken back to back, so "good" is queued while "bad" is still being handled.
    for (const QString &text : {u"bad"_s, u"good"_s}) {
        line.setText(text);
        input.takeLine();
    }
    ASSERT_TRUE(pollUntil([&] { return input.isIdle(); }));
    EXPECT_EQ(handled, QStringList{u"good"_s});
    // The last callback ran once after both texts were taken, not once per text.
    EXPECT_EQ(drained, 1);
    // The exception's message reaches the log.
    EXPECT_TRUE(log.contains(u"the lookup was refused"_s));

    // After the failure and the drain, a new text is still handled and appended in order.
    line.setText(u"next"_s);
    input.takeLine();
    ASSERT_TRUE(pollUntil([&] { return input.isIdle(); }));
    EXPECT_EQ(handled, (QStringList{u"good"_s, u"next"_s}));
}
