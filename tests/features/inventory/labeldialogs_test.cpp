/*
 * Tests the single-item and bulk label print dialogs, and the LabelSelection model that drives the
 * bulk list. The LabelSelection tests build an in-memory catalogue directly. The dialog tests run
 * inside LabelWorld, a TestShop whose currency and theme are loaded before any dialog is built.
 * Printing is observed through the plugins' recorded "layoutPdf" calls on the printing channel.
 * Shared PDFs are captured by FakeShare and read back with PdfReadback. Widgets are reached by
 * object name through child(), and asynchronous outcomes are awaited with pollUntil or a
 * QSignalSpy on runFinished.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTableView>
#include <QToolButton>

#include <QScrollArea>
#include <QScrollBar>

#include "app/screendeps.h"
#include "appliedlook.h"
#include "core/platform/channels.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "fakeshare.h"
#include "inkcontrast.h"
#include "features/inventory/domain/labelselection.h"
#include "features/inventory/presentation/labels/bulklabelprintdialog.h"
#include "features/inventory/presentation/labels/labelitemmodel.h"
#include "features/inventory/presentation/labels/labelprintdialog.h"
#include "features/inventory/presentation/products/itemsscreen.h"
#include "testshop.h"
#include "pdfreadback.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Every item costs 10, so the preview price reads ₹10.00 under the currency LabelWorld sets. An
// omitted code stays nullopt, which the dialogs treat differently from an empty string: the name
// is encoded instead.
Item item(qint64 id, const QString &name, qint64 category, std::optional<QString> code = std::nullopt)
{
    Item i;
    i.id = id;
    i.name = name;
    i.categoryId = category;
    i.price = 10;
    i.code = std::move(code);
    return i;
}

// Only the id and name are filled, which is all the filters and categoryName read.
Category category(qint64 id, const QString &name)
{
    Category c;
    c.id = id;
    c.name = name;
    return c;
}

// Tea and Coffee in Drinks (1), Soap and Brush (no code) in Home (2), one item of a category that
// was not loaded.
LabelSelection sampleSelection()
{
    // Item 5 points at category 9, which is absent from the list, so categoryName(9) falls back to
    // a dash.
    LabelSelection s;
    // List order is the index order used by toggle(): indices 0..4 hold ids 1..5. Tests that call
    // toggle(index) and quantityFor(id) rely on this one-off mapping.
    s.setCatalogue({item(1, u"Tea"_s, 1, u"DR-TEA"_s), item(2, u"Coffee"_s, 1, u"DR-COF"_s),
                    item(3, u"Soap"_s, 2, u"HM-SOAP"_s), item(4, u"Brush"_s, 2), item(5, u"Lost"_s, 9)},
                   {category(1, u"Drinks"_s), category(2, u"Home"_s)});
    return s;
}

// Keeps the items' order, so comparisons also check that selectedItems() follows list order.
QList<qint64> ids(const QList<Item> &items)
{
    QList<qint64> out;
    for (const Item &i : items)
        out << i.id;
    return out;
}

// filtered() yields indices into items(); they are turned into ids so expectations can name items.
QList<qint64> filteredIds(const LabelSelection &s)
{
    QList<qint64> out;
    for (const int i : s.filtered())
        out << s.items().at(i).id;
    return out;
}

// The dialogs over a real database, with a settled currency and look and a host for bottom messages.
struct LabelWorld : TestShop
{
    // Built over the same plugins as the shop, so shares made by the dialogs are recorded here;
    // tests set its answer before exporting.
    FakeShare share{plugins()};

    // Catalogue::none starts with no items, so each test adds exactly the categories and items it
    // counts on; dark only sets the stored theme preference.
    explicit LabelWorld(bool dark = false) : TestShop({.catalogue = Catalogue::none})
    {
        plugins().preferences.insert(u"isDarkMode"_s, dark);
        // With the override flag set, the selected currency "₹" is the one used, which the price
        // expectations depend on.
        plugins().preferences.insert(u"currency_user_override"_s, true);
        plugins().preferences.insert(u"selected_currency"_s, u"₹"_s);
        // Both providers are awaited here so every dialog built later reads already loaded
        // currency and theme values.
        await(container().read(currencyProvider)->whenLoaded());
        await(container().read(themeModeProvider)->whenLoaded());
    }

    // Each layoutPdf call is one system print dialog. The count accumulates over the world's
    // lifetime, so later checks compare against earlier totals rather than starting from zero.
    int printDialogs()
    {
        int n = 0;
        for (const auto &c : plugins().callsOn(Channels::printing))
            n += c.method == u"layoutPdf"_s ? 1 : 0;
        return n;
    }

    // The dialog loads its catalogue asynchronously, so this waits until loading ends. EXPECT is
    // used because gtest's ASSERT macros cannot sit in a function that returns a value.
    std::unique_ptr<BulkLabelPrintDialog> openBulk()
    {
        auto d = std::make_unique<BulkLabelPrintDialog>(labelPrintDeps(container()));
        d->show();
        EXPECT_TRUE(pollUntil([&] { return !d->isLoading(); }));
        return d;
    }
};

// A missing widget records a non-fatal failure naming the object, and the lookup result is still
// returned.
template <class W> W *child(QWidget *root, const QString &name)
{
    W *w = root->findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}
} // namespace

// Each row gives the search text, the optional category and the ids expected to be shown, in list
// order.
TEST(LabelSelection, SearchAndCategoryFilter)
{
    const struct
    {
        QString search;
        std::optional<qint64> category;
        QList<qint64> shown;
    } cases[] = {
        {u""_s, std::nullopt, {1, 2, 3, 4, 5}},
        {u"TEA"_s, std::nullopt, {1}},    // letter case ignored
        {u"dr-"_s, std::nullopt, {1, 2}}, // the code is searched
        {u"h"_s, std::nullopt, {3, 4}},   // "HM-SOAP" by its code, "Brush" by its name
        {u"hm-"_s, std::nullopt, {3}},    // an item without a code only by its name
        {u"o"_s, 2, {3}},                 // both filters at once
        {u""_s, 1, {1, 2}},
        {u"%"_s, std::nullopt, {}},
    };
    // A fresh selection per case keeps earlier toggles and filters from leaking into the next row.
    for (const auto &c : cases) {
        LabelSelection s = sampleSelection();
        // Typed letter by letter, so narrowing from the previous matches is exercised too.
        for (qsizetype n = 1; n <= c.search.size(); ++n)
            s.setSearch(c.search.left(n));
        // The category filter is applied after the search, so both narrowings combine. For
        // example, "o" in Home leaves only Soap, because Coffee is in Drinks.
        s.setCategoryFilter(c.category);
        EXPECT_EQ(filteredIds(s), c.shown) << c.search.toStdString();
        // Widening back again finds everything the filter allows.
        s.setSearch({});
        // With both filters cleared all five items come back, including "Lost", whose category was
        // never loaded.
        s.setCategoryFilter(std::nullopt);
        EXPECT_EQ(filteredIds(s).size(), 5);
    }
}

// Select-all acts on the filtered rows only, and its "all selected" state is recomputed whenever
// the filter changes.
TEST(LabelSelection, SelectAllTouchesOnlyTheShownItems)
{
    LabelSelection s = sampleSelection();
    EXPECT_FALSE(s.allFilteredSelected());
    // Drinks shows ids 1 and 2, so toggling all chooses exactly those two.
    s.setCategoryFilter(1);
    s.toggleAllFiltered();
    EXPECT_TRUE(s.allFilteredSelected());
    // Five rows are now shown and only two are chosen, so the state is no longer "all selected".
    s.setCategoryFilter(std::nullopt);
    EXPECT_FALSE(s.allFilteredSelected());
    EXPECT_EQ(ids(s.selectedItems()), (QList<qint64>{1, 2}));

    // Hidden choices count and stay when the shown ones are toggled off.
    s.toggle(3);
    // The selection is now {1, 2, 4} and only Coffee (id 2) is shown, so it counts as all
    // selected. Toggling then clears just id 2, leaving {1, 4}.
    s.setSearch(u"coffee"_s);
    EXPECT_TRUE(s.allFilteredSelected());
    s.toggleAllFiltered();
    EXPECT_EQ(ids(s.selectedItems()), (QList<qint64>{1, 4}));
    EXPECT_EQ(s.selectedCount(), 2);

    // Nothing shown: never "all selected".
    s.setSearch(u"nothing like it"_s);
    // An empty filtered list reports false rather than vacuously true.
    EXPECT_FALSE(s.allFilteredSelected());
    // The chosen items come in list order, not in the order they were chosen.
    s.setSearch({});
    // Index 2 adds id 3 and index 0 removes id 1, turning {1, 4} into {3, 4}, reported in list
    // order.
    s.toggle(2);
    s.toggle(0);
    EXPECT_EQ(ids(s.selectedItems()), (QList<qint64>{3, 4}));
    // The dash is what categoryName gives for a category id that is not in the loaded list.
    EXPECT_EQ(s.categoryName(9), u"—"_s);
}

// Trace of the first row: with items 1–3 chosen, D+ lifts the default from 1 to 2. Three +3 steps
// take item 3 from 2 to 5, and the total is 2 + 2 + 5 = 9. An item's override starts from the
// current default and stays when the default later moves.
TEST(LabelSelection, QuantitiesAndTotals)
{
    // Steps: D+ / D- on the default, +N / -N on item N, sN toggles item N (ids 1..5).
    const struct
    {
        QStringList steps;
        int defaultQty;
        QList<int> perItem; // quantities of items 1..3
        qint64 total;
    } cases[] = {
        {{u"s1"_s, u"s2"_s, u"s3"_s, u"D+"_s, u"+3"_s, u"+3"_s, u"+3"_s}, 2, {2, 2, 5}, 9},
        {{u"D-"_s, u"D-"_s}, 1, {1, 1, 1}, 0},                                     // the default stops at 1
        {{u"s1"_s, u"-1"_s}, 1, {1, 1, 1}, 1},                                     // a row stops at 1
        {{u"s1"_s, u"+1"_s, u"+1"_s, u"D+"_s, u"D+"_s, u"D-"_s}, 2, {3, 2, 2}, 3}, // overrides keep
        {{u"s1"_s, u"+1"_s, u"s1"_s, u"D+"_s}, 2, {2, 2, 2}, 0},                   // deselected: not counted
        {{u"s1"_s, u"+1"_s, u"+1"_s, u"s1"_s, u"s1"_s}, 1, {3, 1, 1}, 3},          // back with its override
        {{u"s2"_s, u"s3"_s, u"D+"_s, u"D+"_s, u"+3"_s, u"D-"_s, u"D-"_s}, 1, {1, 1, 4}, 5},
    };
    // Each case replays its steps on a fresh selection.
    for (const auto &c : cases) {
        LabelSelection s = sampleSelection();
        for (const QString &step : c.steps) {
            if (step == u"D+")
                s.incrementDefault();
            else if (step == u"D-")
                s.decrementDefault();
            else if (step.startsWith(u's'))
                s.toggle(step.mid(1).toInt() - 1);
            else if (step.startsWith(u'+'))
                s.incrementItem(step.mid(1).toInt());
            else
                s.decrementItem(step.mid(1).toInt());
        }
        // The joined steps label any failing case in the output.
        const std::string what = c.steps.join(u' ').toStdString();
        EXPECT_EQ(s.defaultQuantity(), c.defaultQty) << what;
        // Unchosen items still report a quantity. In the last row item 1 reads 1, the default
        // after two D- steps, while item 3 keeps its override of 4.
        EXPECT_EQ((QList<int>{s.quantityFor(1), s.quantityFor(2), s.quantityFor(3)}), c.perItem) << what;
        // Only chosen items add to the total. In the last row that is item 2 at 1 plus item 3 at
        // 4, which gives 5.
        EXPECT_EQ(s.totalLabels(), c.total) << what;
    }
}

TEST(LabelPrintDialog, QuantityStepperAndPrintButton)
{
    LabelWorld w;
    LabelPrintDialog d(labelPrintDeps(w.container()), item(1, u"Tea"_s, 1, u"T-1"_s));
    d.show();
    auto *minus = child<QToolButton>(&d, u"labelQtyMinus"_s);
    auto *plus = child<QToolButton>(&d, u"labelQtyPlus"_s);
    auto *print = child<QPushButton>(&d, u"labelPrintButton"_s);
    // A fresh dialog starts with Code 128 and the medium size, with one copy.
    EXPECT_EQ(d.barcodeType(), LabelBarcodeType::code128);
    EXPECT_EQ(d.labelSize(), LabelSize::medium);
    EXPECT_EQ(print->text(), u"Print 1 Label"_s);
    // At one copy the minus button is disabled, so the count cannot drop below 1.
    EXPECT_FALSE(minus->isEnabled());

    // Space on the focused tool button activates it, so two presses take the count from 1 to 3 and
    // the label turns plural.
    plus->setFocus();
    QTest::keyClick(plus, Qt::Key_Space);
    QTest::keyClick(plus, Qt::Key_Space);
    EXPECT_EQ(print->text(), u"Print 3 Labels"_s);
    // 120 clicks push past the cap. The count stops at 100 and plus disables itself.
    for (int i = 0; i < 120; ++i)
        plus->click();
    EXPECT_EQ(d.copies(), 100);
    EXPECT_EQ(print->text(), u"Print 100 Labels"_s);
    EXPECT_FALSE(plus->isEnabled());
    // The same number of minus clicks bottoms out at 1.
    for (int i = 0; i < 120; ++i)
        minus->click();
    EXPECT_EQ(d.copies(), 1);

    auto *size = child<QComboBox>(&d, u"labelSizeCombo"_s);
    EXPECT_EQ(size->currentText(), u"Medium (60x40mm)"_s);
    size->setFocus();
    // Up moves the combo to the previous entry, which is the small size listed before medium.
    QTest::keyClick(size, Qt::Key_Up);
    EXPECT_EQ(d.labelSize(), LabelSize::small);
    EXPECT_EQ(child<QLabel>(&d, u"labelPreviewPrice"_s)->text(), u"₹10.00"_s);
}

// The symbol box and the "Invalid data" box are exclusive. The code line appears only when the
// item has a non-empty code.
TEST(LabelPrintDialog, PreviewFollowsTheCodeAndTheType)
{
    const struct
    {
        std::optional<QString> code;
        LabelBarcodeType type;
        bool symbol; // else the "Invalid data for …" box
        bool codeLine;
    } cases[] = {
        {std::nullopt, LabelBarcodeType::code128, true, false}, // the name is encoded
        {u""_s, LabelBarcodeType::code128, false, false},       // the empty code is what is encoded
        {u"चाय"_s, LabelBarcodeType::code128, false, true},
        {u"चाय"_s, LabelBarcodeType::qrCode, true, true},
    };
    LabelWorld w;
    for (const auto &c : cases) {
        // A new dialog per case, all sharing one world, since only the item's code differs.
        LabelPrintDialog d(labelPrintDeps(w.container()), item(1, u"Tea"_s, 1, c.code));
        d.show();
        // Type tiles are named "labelType_" plus the enum's integer value.
        child<QPushButton>(&d, u"labelType_"_s + QString::number(int(c.type)))->click();
        EXPECT_EQ(d.barcodeType(), c.type);
        const std::string what = c.code.value_or(u"(none)"_s).toStdString();
        EXPECT_EQ(child<QLabel>(&d, u"labelPreviewSymbol"_s)->isVisible(), c.symbol) << what;
        EXPECT_EQ(d.findChild<QWidget *>(u"labelPreviewError"_s)->isVisible(), !c.symbol) << what;
        // findChild is used directly because the label is expected to be absent in some cases, and
        // child() would record that as a failure.
        EXPECT_EQ(d.findChild<QLabel *>(u"labelPreviewCode"_s) != nullptr, c.codeLine) << what;
        if (!c.symbol) {
            // The error text is "Invalid data for " followed by the chosen type's display label.
            EXPECT_EQ(child<QLabel>(&d, u"labelPreviewErrorText"_s)->text(),
                      u"Invalid data for "_s + labelBarcodeTypeLabel(c.type));
        }
    }
}

TEST(LabelPrintDialog, PrintingClosesWithACountOrStaysOpenWithTheError)
{
    LabelWorld w;
    {
        // No printer: the system print dialog, then the dialog closes with the count.
        LabelPrintDialog d(labelPrintDeps(w.container()), item(1, u"Tea"_s, 1, u"T-1"_s));
        d.show();
        QStringList messages;
        QObject::connect(&d, &LabelPrintDialog::messageShown, [&](const QString &m) { messages << m; });
        // Two plus clicks make three copies, which the confirmation message repeats.
        child<QToolButton>(&d, u"labelQtyPlus"_s)->click();
        child<QToolButton>(&d, u"labelQtyPlus"_s)->click();
        QTest::keyClick(child<QPushButton>(&d, u"labelPrintButton"_s), Qt::Key_Space);
        // The print completes asynchronously, so the test waits for the first message before
        // checking the outcome.
        ASSERT_TRUE(pollUntil([&] { return !messages.isEmpty(); }));
        EXPECT_EQ(messages, QStringList{u"3 labels sent to printer"_s});
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Three copies go through a single system print dialog, not one dialog per copy.
        EXPECT_EQ(w.printDialogs(), 1);
    }
    {
        // A code the symbol cannot carry: the error, and the dialog keeps its choices.
        LabelPrintDialog d(labelPrintDeps(w.container()), item(2, u"Chai"_s, 1, u"चाय"_s));
        d.show();
        QStringList messages;
        QObject::connect(&d, &LabelPrintDialog::messageShown, [&](const QString &m) { messages << m; });
        // One click gives two copies, which the button must still show after the failure.
        child<QToolButton>(&d, u"labelQtyPlus"_s)->click();
        child<QPushButton>(&d, u"labelPrintButton"_s)->click();
        ASSERT_TRUE(pollUntil([&] { return !messages.isEmpty(); }));
        EXPECT_TRUE(messages.first().startsWith(u"Print failed: "_s)) << messages.first().toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.isPrinting());
        EXPECT_EQ(child<QPushButton>(&d, u"labelPrintButton"_s)->text(), u"Print 2 Labels"_s);
        // Still one from the first block: this failure came before any print dialog opened.
        EXPECT_EQ(w.printDialogs(), 1);
    }
}

namespace {
// Codes an EAN-13 label is asked for, and why each that is no EAN-13 code is refused ("" when it
// prints).
const QString needsDigits = u"EAN-13 needs a code of 12 or 13 digits"_s;
// An empty reason marks a code that prints. The twelve-digit code is accepted and later appears on
// the sheet with a thirteenth digit, as "8901234567890".
const struct
{
    QString name;
    std::optional<QString> code;
    QString reason;
} eanCases[] = {
    {u"Cola 300ml"_s, u"DRINK001"_s, needsDigits},
    {u"Rice 5kg"_s, u"890123456789"_s, {}},
    {u"Tea 250g"_s, u"5901234123457"_s, {}},
    {u"Soap"_s, u"5901234123450"_s, u"EAN-13 needs a 13-digit code to end in its check digit"_s},
    {u"Salt"_s, u"4 006381 333931"_s, needsDigits},
    {u"Sugar"_s, u""_s, needsDigits},
};
} // namespace

// Each case asks for EAN-13 (tile 1) and checks that the preview and the print action agree on
// accepting or refusing the code.
TEST(LabelPrintDialog, EanThirteenOnlyForAnEanCode)
{
    LabelWorld w;
    for (const auto &c : eanCases) {
        // Every case has a code, including the empty one, so dereferencing the optional here is
        // defined.
        SCOPED_TRACE(c.code->toStdString());
        LabelPrintDialog d(labelPrintDeps(w.container()), item(1, c.name, 1, c.code));
        d.show();
        QStringList messages;
        QObject::connect(&d, &LabelPrintDialog::messageShown, [&](const QString &m) { messages << m; });
        child<QPushButton>(&d, u"labelType_1"_s)->click();
        // The print dialog count is cumulative over the shared world, so it is sampled before
        // printing.
        const int dialogs = w.printDialogs();
        // The refusal reads "reason: name (code)", with "no code" standing in for an empty code.
        // For example: "EAN-13 needs a code of 12 or 13 digits: Sugar (no code)".
        const QString refusal =
            c.reason + u": "_s + c.name + u" ("_s + (c.code->isEmpty() ? u"no code"_s : *c.code) + u")"_s;
        // The preview shows the refusal in place of the symbol.
        EXPECT_EQ(child<QLabel>(&d, u"labelPreviewSymbol"_s)->isVisible(), c.reason.isEmpty());
        EXPECT_EQ(d.findChild<QWidget *>(u"labelPreviewError"_s)->isVisible(), !c.reason.isEmpty());
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(child<QLabel>(&d, u"labelPreviewErrorText"_s)->text(), refusal);
        }

        QTest::keyClick(child<QPushButton>(&d, u"labelPrintButton"_s), Qt::Key_Space);
        ASSERT_TRUE(pollUntil([&] { return !messages.isEmpty(); }));
        if (c.reason.isEmpty()) {
            EXPECT_EQ(messages, QStringList{u"1 label sent to printer"_s});
            EXPECT_EQ(w.printDialogs(), dialogs + 1);
        } else {
            // Refused before anything is printed; the dialog stays with its choices.
            EXPECT_EQ(messages, QStringList{refusal});
            // The count is unchanged because a refused code never reaches the system print dialog.
            EXPECT_EQ(w.printDialogs(), dialogs);
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(d.isPrinting());
        }
    }
}

TEST(BulkLabelPrintDialog, EanThirteenLeavesOutAndNamesTheItemsWithoutAnEanCode)
{
    LabelWorld w;
    // The fake share returns this answer when asked to share, so the export step finishes
    // normally.
    w.share.answer = u"saved"_s;
    const qint64 shop = w.addCategory(u"Shop"_s);
    int order = 0;
    for (const auto &c : eanCases)
        w.addItem(c.name, 10.0, {.category = shop, .code = c.code, .sortOrder = order++});
    // Refused items are grouped by reason, in order of first appearance, and groups are joined by
    // "; ". Cola, Salt and Sugar share the digit rule; Soap alone fails the check digit.
    const QString leftOut = u"Left out, EAN-13 needs a code of 12 or 13 digits: Cola 300ml (DRINK001), Salt "
                            "(4 006381 333931), Sugar (no code); EAN-13 needs a 13-digit code to end in its check "
                            "digit: Soap (5901234123450)"_s;
    // Every block starts from a new dialog with all six items chosen and EAN-13 selected.
    const auto chooseAllAsEan = [&] {
        auto d = w.openBulk();
        child<QCheckBox>(d.get(), u"bulkLabelSelectAll"_s)->click();
        child<QRadioButton>(d.get(), u"bulkLabelType_1"_s)->click();
        return d;
    };
    {
        // The preview names them in place of the sample symbol, until another type is chosen.
        auto d = chooseAllAsEan();
        EXPECT_FALSE(child<QLabel>(d.get(), u"bulkLabelPreviewSymbol"_s)->isVisible());
        EXPECT_TRUE(child<QWidget>(d.get(), u"bulkLabelPreviewLeftOut"_s)->isVisible());
        EXPECT_EQ(child<QLabel>(d.get(), u"bulkLabelPreviewLeftOutText"_s)->text(), leftOut);
        // Switching back to Code 128 (tile 0) brings the symbol back and hides the left-out list.
        child<QRadioButton>(d.get(), u"bulkLabelType_0"_s)->click();
        EXPECT_TRUE(child<QLabel>(d.get(), u"bulkLabelPreviewSymbol"_s)->isVisible());
        EXPECT_FALSE(child<QWidget>(d.get(), u"bulkLabelPreviewLeftOut"_s)->isVisible());
    }
    {
        // Printing: the two EAN-13 codes print; the dialog stays open naming the rest.
        auto d = chooseAllAsEan();
        QSignalSpy finished(d.get(), &BulkLabelPrintDialog::runFinished);
        child<QPushButton>(d.get(), u"bulkLabelPrintButton"_s)->click();
        ASSERT_TRUE(pollUntil([&] { return finished.count() == 1; }));
        // Only Rice and Tea are printed, each through its own system print dialog.
        EXPECT_EQ(w.printDialogs(), 2);
        EXPECT_EQ(d->printedCount(), 2);
        EXPECT_EQ(d->errorText(), leftOut);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(child<QWidget>(d.get(), u"bulkLabelErrorStrip"_s)->isVisible());
    }
    {
        // The sheet holds the two and only them.
        auto d = chooseAllAsEan();
        QSignalSpy finished(d.get(), &BulkLabelPrintDialog::runFinished);
        // The PDF path applies the same exclusion and reports the same left-out text.
        child<QPushButton>(d.get(), u"bulkLabelPdfButton"_s)->click();
        ASSERT_TRUE(pollUntil([&] { return finished.count() == 1; }));
        EXPECT_EQ(d->errorText(), leftOut);
        ASSERT_EQ(w.share.shares.size(), 1u);
        const QString text = PdfReadback(w.share.shares[0].contents.value(0)).text();
        for (const auto &c : eanCases)
            EXPECT_EQ(text.contains(c.name), c.reason.isEmpty()) << c.name.toStdString();
        EXPECT_TRUE(text.contains(u"8901234567890"_s));
        EXPECT_TRUE(text.contains(u"5901234123457"_s));
    }
    {
        // Only items without an EAN-13 code: nothing printed, nothing shared, all of them named.
        auto d = w.openBulk();
        // The search narrows the list to Cola, so select-all chooses that item alone.
        child<QLineEdit>(d.get(), u"bulkLabelSearch"_s)->setText(u"cola"_s);
        child<QCheckBox>(d.get(), u"bulkLabelSelectAll"_s)->click();
        child<QRadioButton>(d.get(), u"bulkLabelType_1"_s)->click();
        const QString cola = u"Left out, EAN-13 needs a code of 12 or 13 digits: Cola 300ml (DRINK001)"_s;
        EXPECT_EQ(child<QLabel>(d.get(), u"bulkLabelPreviewLeftOutText"_s)->text(), cola);
        // Both actions run in turn on the same dialog, and each must finish with the same refusal
        // and leave the dialog open.
        for (const QString &button : {u"bulkLabelPdfButton"_s, u"bulkLabelPrintButton"_s}) {
            QSignalSpy finished(d.get(), &BulkLabelPrintDialog::runFinished);
            child<QPushButton>(d.get(), button)->click();
            ASSERT_TRUE(pollUntil([&] { return finished.count() == 1; }));
            EXPECT_EQ(d->errorText(), cola);
            EXPECT_TRUE(d->isVisible());
        }
        // Still the two from the printing block; neither action here opened a print dialog.
        EXPECT_EQ(w.printDialogs(), 2);
        // Still the one share from the third block; nothing was exported here.
        EXPECT_EQ(w.share.shares.size(), 1u);
    }
}

TEST(LabelDialogs, ACancelledPrintDialogPrintsNothingAndKeepsTheDialog)
{
    const QString cancelled = u"Nothing printed: the print dialog was cancelled."_s;
    LabelWorld w;
    {
        LabelPrintDialog d(labelPrintDeps(w.container()), item(1, u"Tea"_s, 1, u"T-1"_s));
        d.show();
        QStringList messages;
        QObject::connect(&d, &LabelPrintDialog::messageShown, [&](const QString &m) { messages << m; });
        child<QToolButton>(&d, u"labelQtyPlus"_s)->click();
        // The fake plugins now report the system print dialog as cancelled.
        w.plugins().printDialogPrints = false;
        child<QPushButton>(&d, u"labelPrintButton"_s)->click();
        ASSERT_TRUE(pollUntil([&] { return !messages.isEmpty(); }));
        EXPECT_EQ(messages, QStringList{cancelled});
        EXPECT_TRUE(d.isVisible());
        // A cancelled print neither accepts nor closes the dialog, and the chosen quantity
        // survives.
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.isPrinting());
        EXPECT_EQ(child<QPushButton>(&d, u"labelPrintButton"_s)->text(), u"Print 2 Labels"_s);

        // Printed the second time: sent, and the dialog closes.
        w.plugins().printDialogPrints = true;
        child<QPushButton>(&d, u"labelPrintButton"_s)->click();
        ASSERT_TRUE(pollUntil([&] { return messages.size() == 2; }));
        EXPECT_EQ(messages.last(), u"2 labels sent to printer"_s);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // One cancelled and one completed system dialog, counted from a fresh world.
        EXPECT_EQ(w.printDialogs(), 2);
    }
    {
        // Bulk: the second item's dialog is cancelled; the run stops there and says so.
        const qint64 c = w.addCategory(u"Shop"_s);
        w.addItem(u"One"_s, 10.0, {.category = c, .code = u"A1"_s});
        w.addItem(u"Two"_s, 10.0, {.category = c, .code = u"A2"_s, .sortOrder = 1});
        w.addItem(u"Three"_s, 10.0, {.category = c, .code = u"A3"_s, .sortOrder = 2});
        int dialogs = 0;
        // The handler counts every print dialog and answers false only on the second, so the
        // second item's dialog is cancelled.
        w.plugins().answer(Channels::printing, u"layoutPdf"_s, [&](const QVariant &) { return ++dialogs != 2; });
        auto d = w.openBulk();
        child<QCheckBox>(d.get(), u"bulkLabelSelectAll"_s)->click();
        QSignalSpy finished(d.get(), &BulkLabelPrintDialog::runFinished);
        child<QPushButton>(d.get(), u"bulkLabelPrintButton"_s)->click();
        ASSERT_TRUE(pollUntil([&] { return finished.count() == 1; }));
        // No third dialog opens: the run stops at the cancellation after printing "One".
        EXPECT_EQ(dialogs, 2);
        EXPECT_EQ(d->printedCount(), 1);
        // In the bulk run the cancel message is prefixed with the item's name.
        EXPECT_EQ(d->errorText(), u"Two: "_s + cancelled);
        EXPECT_TRUE(d->isVisible());
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_TRUE(child<QWidget>(d.get(), u"bulkLabelErrorStrip"_s)->isVisible());
    }
}

// The Print Label dialog's chosen tile is tinted with the accent: its label reads on the tint in
// both looks.
TEST(LabelPrintDialog, TheChosenTileReadsInBothLooks)
{
    // Both looks are applied globally and stored in preferences, so the dialog builds with
    // matching colours.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppliedLook look(dark);
        LabelWorld w(dark);
        LabelPrintDialog d(labelPrintDeps(w.container()), item(1, u"Cola 300ml"_s, 1, u"DRINK001"_s));
        d.show();
        // Each type tile is clicked in turn so that every tile is checked while it is the chosen
        // one.
        for (const LabelBarcodeType type : kLabelBarcodeTypes) {
            auto *tile = child<QPushButton>(&d, u"labelType_"_s + QString::number(int(type)));
            tile->click();
            // 4.5 is the minimum contrast ratio for body text in WCAG, measured against the
            // dialog's window colour.
            EXPECT_GE(inkContrast(tile, d.palette().window().color()), 4.5) << tile->text().toStdString();
        }
    }
}

// At the default window the options column shows whole: nothing past its right edge (no scrolling
// sideways), every text as wide, or wrapped as tall, as it needs.
TEST(BulkLabelPrintDialog, TheOptionsShowWholeAtTheDefaultWindow)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppliedLook look(dark);
        LabelWorld w(dark);
        w.addItem(u"Cola 300ml"_s, 40.0, {.category = w.addCategory(u"Drinks"_s), .code = u"DRINK001"_s});
        auto d = w.openBulk();
        // 1200×700 is the window size this check treats as the default.
        d->resize(1200, 700);
        child<QCheckBox>(d.get(), u"bulkLabelSelectAll"_s)->click();
        // Pending layout events are processed so widget geometry reflects the chosen item before
        // it is measured.
        processEvents();
        auto *scroll = child<QScrollArea>(d.get(), u"bulkLabelOptions"_s);
        // A zero maximum means the options never scroll sideways.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        const int column = scroll->viewport()->width();
        QStringList cut;
        // Every visible label and button inside the scroll area is checked; other widgets are
        // skipped.
        for (QWidget *c : scroll->widget()->findChildren<QWidget *>()) {
            auto *label = qobject_cast<QLabel *>(c);
            auto *button = qobject_cast<QAbstractButton *>(c);
            if (!c->isVisible() || !(label || button))
                continue;
            const QString text = label ? label->text() : button->text();
            const bool wrapped = label && label->wordWrap();
            // A widget is whole when its right edge, mapped into the scroll widget, stays within
            // the viewport width. A wrapped label must also be at least as tall as heightForWidth
            // at its width; anything else must be at least as wide as its size hint.
            const bool whole =
                c->mapTo(scroll->widget(), QPoint(c->width(), 0)).x() <= column &&
                (wrapped ? c->height() >= c->heightForWidth(c->width()) : c->width() >= c->sizeHint().width());
            if (!whole)
                cut << c->objectName() + u" \""_s + text + u"\""_s;
        }
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u", "_s).toStdString();
    }
}

TEST(BulkLabelPrintDialog, EmptyCatalogue)
{
    LabelWorld w;
    auto d = w.openBulk();
    // With no items, the empty-state label shows and both print actions are hidden.
    EXPECT_TRUE(child<QLabel>(d.get(), u"bulkLabelEmpty"_s)->isVisible());
    EXPECT_FALSE(child<QCheckBox>(d.get(), u"bulkLabelSelectAll"_s)->isChecked());
    EXPECT_FALSE(child<QPushButton>(d.get(), u"bulkLabelPrintButton"_s)->isVisible());
    EXPECT_FALSE(child<QPushButton>(d.get(), u"bulkLabelPdfButton"_s)->isVisible());
}

TEST(BulkLabelPrintDialog, ChoosingByKeyboardAndMouseDrivesTheCounters)
{
    LabelWorld w;
    const qint64 drinks = w.addCategory(u"Drinks"_s);
    const qint64 home = w.addCategory(u"Home"_s);
    w.addItem(u"Tea"_s, 10.0, {.category = drinks, .code = u"DR-1"_s});
    w.addItem(u"Coffee"_s, 10.0, {.category = drinks, .code = u"DR-2"_s, .sortOrder = 1});
    w.addItem(u"Soap"_s, 10.0, {.category = home, .code = u"HM-1"_s});
    auto d = w.openBulk();
    auto *category = child<QComboBox>(d.get(), u"bulkLabelCategory"_s);
    // "All" comes first, followed by one entry per category that was added.
    EXPECT_EQ(category->count(), 3);
    EXPECT_EQ(category->itemText(0), u"All"_s);

    // Select all under the Drinks filter, then clear the filter: Soap stays unchosen.
    category->setCurrentIndex(category->findText(u"Drinks"_s));
    auto *all = child<QCheckBox>(d.get(), u"bulkLabelSelectAll"_s);
    all->click();
    EXPECT_TRUE(all->isChecked());
    category->setCurrentIndex(0);
    // Clearing the filter shows Soap, which is unchosen, so the box unchecks while Tea and Coffee
    // stay chosen.
    EXPECT_FALSE(all->isChecked());
    auto *print = child<QPushButton>(d.get(), u"bulkLabelPrintButton"_s);
    // The button counts chosen items, not labels.
    EXPECT_EQ(print->text(), u"Print 2 items"_s);
    EXPECT_EQ(child<QLabel>(d.get(), u"bulkLabelSelectedCount"_s)->text(), u"2 selected"_s);

    // The search narrows the list; Space on the current row chooses it, + steps its quantity.
    auto *search = child<QLineEdit>(d.get(), u"bulkLabelSearch"_s);
    // Typing "SOA" matches Soap regardless of letter case and hides the drinks.
    QTest::keyClicks(search, u"SOA"_s);
    auto *list = child<QAbstractItemView>(d.get(), u"bulkLabelList"_s);
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    // Space toggles the current row on, and each Plus steps its quantity: 1 becomes 3.
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Plus);
    QTest::keyClick(list, Qt::Key_Plus);
    EXPECT_EQ(print->text(), u"Print 3 items"_s);
    child<QToolButton>(d.get(), u"bulkLabelDefaultPlus"_s)->click();
    // The default goes from 1 to 2, so Tea and Coffee follow it to 2 each while Soap keeps its
    // override of 3.
    EXPECT_EQ(child<QLabel>(d.get(), u"bulkLabelSummaryLabels"_s)->text(), u"7"_s); // 2 + 2 + 3

    // A click on a row toggles it; on its stepper it steps.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // The minus hit area comes from the delegate for the row's rectangle. Soap sits at items()
    // index 2, and this click lowers its quantity from 3 to 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, LabelItemDelegate::minusRect(row).center());
    EXPECT_EQ(d->selection().quantityFor(d->selection().items().at(2).id), 2);
    // A point left of the centre misses the stepper, so the click toggles Soap off.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center() - QPoint(row.width() / 4, 0));
    EXPECT_EQ(print->text(), u"Print 2 items"_s);
    search->clear();
    EXPECT_EQ(list->model()->rowCount(), 3);
    // Tile 2 is QR Code, which the summary names.
    child<QRadioButton>(d.get(), u"bulkLabelType_2"_s)->click();
    EXPECT_EQ(child<QLabel>(d.get(), u"bulkLabelSummaryType"_s)->text(), u"QR Code"_s);
}

TEST(BulkLabelPrintDialog, APrintRunStopsAtTheFirstFailure)
{
    LabelWorld w;
    const qint64 c = w.addCategory(u"Shop"_s);
    w.addItem(u"One"_s, 10.0, {.category = c, .code = u"A1"_s});
    w.addItem(u"Two"_s, 10.0, {.category = c, .code = u"A2"_s, .sortOrder = 1});
    // The run prints One and Two, then stops at Chai, so Four is never printed.
    w.addItem(u"Chai"_s, 10.0, {.category = c, .code = u"चाय"_s, .sortOrder = 2}); // Code 128 cannot carry it
    w.addItem(u"Four"_s, 10.0, {.category = c, .code = u"A4"_s, .sortOrder = 3});
    {
        auto d = w.openBulk();
        child<QCheckBox>(d.get(), u"bulkLabelSelectAll"_s)->click();
        QSignalSpy finished(d.get(), &BulkLabelPrintDialog::runFinished);
        child<QPushButton>(d.get(), u"bulkLabelPrintButton"_s)->click();
        ASSERT_TRUE(pollUntil([&] { return finished.count() == 1; }));
        // Two system dialogs: Chai fails before its own dialog opens.
        EXPECT_EQ(w.printDialogs(), 2);
        EXPECT_EQ(d->printedCount(), 2);
        ASSERT_TRUE(d->errorText().has_value());
        EXPECT_TRUE(d->errorText()->startsWith(u"Chai: "_s)) << d->errorText()->toStdString();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(child<QWidget>(d.get(), u"bulkLabelErrorStrip"_s)->isVisible());
        // Dismissing hides the error strip and leaves the dialog open.
        child<QPushButton>(d.get(), u"bulkLabelDismiss"_s)->click();
        EXPECT_FALSE(child<QWidget>(d.get(), u"bulkLabelErrorStrip"_s)->isVisible());
    }
    {
        // QR Code carries every item: the run prints all four and closes.
        auto d = w.openBulk();
        child<QCheckBox>(d.get(), u"bulkLabelSelectAll"_s)->click();
        child<QRadioButton>(d.get(), u"bulkLabelType_2"_s)->click();
        child<QPushButton>(d.get(), u"bulkLabelPrintButton"_s)->click();
        ASSERT_TRUE(pollUntil([&] { return !d->isVisible(); }));
        // All four QR labels print, each through its own system dialog, on top of the two from the
        // first block.
        EXPECT_EQ(w.printDialogs(), 2 + 4);
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
}

TEST(BulkLabelPrintDialog, ExportsOneA4SheetAndStaysOpen)
{
    LabelWorld w;
    w.share.answer = u"saved"_s;
    const qint64 c = w.addCategory(u"Shop"_s);
    for (int i = 0; i < 4; ++i)
        w.addItem(u"Item %1"_s.arg(i), 10.0, {.category = c, .code = u"C-%1"_s.arg(i), .sortOrder = i});
    auto d = w.openBulk();
    child<QCheckBox>(d.get(), u"bulkLabelSelectAll"_s)->click();
    // Nine clicks raise the default from 1 to 10, so four items at 10 each make 40 labels.
    for (int i = 0; i < 9; ++i)
        child<QToolButton>(d.get(), u"bulkLabelDefaultPlus"_s)->click();
    EXPECT_EQ(child<QLabel>(d.get(), u"bulkLabelSummaryLabels"_s)->text(), u"40"_s);
    QSignalSpy finished(d.get(), &BulkLabelPrintDialog::runFinished);
    child<QPushButton>(d.get(), u"bulkLabelPdfButton"_s)->click();
    ASSERT_TRUE(pollUntil([&] { return finished.count() == 1; }));
    // An export that leaves nothing out finishes without an error and keeps the dialog open.
    EXPECT_FALSE(d->errorText().has_value());
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(w.share.shares.size(), 1u);
    EXPECT_EQ(w.share.shares[0].fileNames(), QStringList{u"Inventory_Labels_A4.pdf"_s});
    const PdfReadback pdf(w.share.shares[0].contents.value(0));
    // 40 labels at 18 to a page fill two pages with 4 left over, which makes 3 pages.
    EXPECT_EQ(pdf.pages, 3) << pdf.error.toStdString(); // 18 medium labels to a page
    EXPECT_TRUE(pdf.text().contains(u"Item 3"_s));
}

TEST(LabelDialogs, TheProductsScreenOpensThem)
{
    LabelWorld w;
    w.addItem(u"Tea"_s, 10.0, {.category = w.addCategory(u"Drinks"_s), .code = u"T-1"_s});
    ItemsScreen screen(itemsScreenDeps(w.container()));
    screen.resize(1200, 700);
    screen.show();
    auto *table = child<QTableView>(&screen, u"productTable"_s);
    // The table fills asynchronously from the database, so the test waits for the single row.
    ASSERT_TRUE(pollUntil([&] { return table->model()->rowCount() == 1; }));

    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    // Ctrl+L on the current row opens the single-label dialog for that row's item.
    QTest::keyClick(table, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(pollUntil([&] { return screen.findChild<LabelPrintDialog *>() != nullptr; }));
    EXPECT_EQ(screen.findChild<QLabel *>(u"labelItemName"_s)->text(), u"Tea"_s);
    // The dialog is closed so the bulk dialog can be opened next.
    screen.findChild<LabelPrintDialog *>()->reject();

    auto *bulk = child<QPushButton>(&screen, u"bulkPrintButton"_s);
    EXPECT_TRUE(bulk->isEnabled());
    bulk->click();
    ASSERT_TRUE(pollUntil([&] { return screen.findChild<BulkLabelPrintDialog *>() != nullptr; }));
    auto *dialog = screen.findChild<BulkLabelPrintDialog *>();
    ASSERT_TRUE(pollUntil([&] { return !dialog->isLoading(); }));
    // Escape closes the bulk dialog, which then no longer exists as a child of the screen.
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return screen.findChild<BulkLabelPrintDialog *>() == nullptr; }));
}
