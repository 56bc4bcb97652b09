/*
 * Checks the HSN search dialog, both its typed filtering and the pick or close that ends it. It
 * also checks the stock helpers: the quantity text, status label, cell colour and accessible name,
 * and three low-stock rules whose limits differ. Each test is table-driven, and the dialogs are
 * shown so that key clicks reach the search field.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include "features/inventory/domain/hsncodes.h"
#include "features/inventory/domain/stockutils.h"
#include "features/inventory/presentation/products/hsnsearchdialog.h"
#include "features/inventory/presentation/products/stockqtydisplay.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

TEST(HsnSearch, FiltersByCodeOrDescriptionNotRate)
{
    struct Case
    {
        QString text;
        QStringList codes;
    };
    // Matching ignores case ("MILK"), but a leading space is kept and narrows " milk" to 0405
    // alone. "18" finds only code 1806, so rates are not searched.
    const std::vector<Case> cases{
        {u"04"_s, {u"0401"_s, u"0402"_s, u"0405"_s, u"0406"_s}},
        {u"MILK"_s, {u"0401"_s, u"0402"_s, u"0405"_s}},
        {u" milk"_s, {u"0405"_s}},
        {u"18"_s, {u"1806"_s}},
        {u"water"_s, {u"2201"_s, u"2202"_s}},
        {u"xyz"_s, {}},
    };
    HsnSearchDialog dialog;
    dialog.show();
    auto *field = dialog.findChild<QLineEdit *>(u"hsnSearchField"_s);
    for (const Case &c : cases) {
        // The field is cleared between cases, so each filter comes from its own text alone.
        field->clear();
        QTest::keyClicks(field, c.text);
        QStringList got;
        for (const HsnInfo &h : dialog.filtered())
            got << h.code;
        EXPECT_EQ(got, c.codes) << c.text.toStdString();
        // The empty-result text is visible only when nothing matches.
        EXPECT_EQ(dialog.findChild<QLabel *>(u"hsnEmptyText"_s)->isVisible(), c.codes.isEmpty());
    }
    field->clear();
    // An empty field gives back the full list of 21 codes.
    EXPECT_EQ(dialog.filtered(), HsnCodes::all());
    EXPECT_EQ(HsnCodes::all().size(), 21);
}

TEST(HsnSearch, PicksByKeyboardOrGivesNothing)
{
    {
        HsnSearchDialog dialog;
        dialog.show();
        auto *field = dialog.findChild<QLineEdit *>(u"hsnSearchField"_s);
        QTest::keyClicks(field, u"soap"_s);
        // Return picks a code from the typed filter; for "soap" that is 3401, with the rate shown
        // as "18.0".
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(dialog.picked().has_value());
        EXPECT_EQ(dialog.picked()->code, u"3401"_s);
        EXPECT_EQ(HsnCodes::rateText(dialog.picked()->gstRate), u"18.0"_s);
    }
    {
        HsnSearchDialog dialog;
        dialog.show();
        QTest::mouseClick(dialog.findChild<QToolButton *>(u"hsnCloseButton"_s), Qt::LeftButton);
        EXPECT_FALSE(dialog.picked().has_value());
        // Closing leaves nothing picked and rejects the dialog.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST(StockCell, QuantityColourAndLabelByBand)
{
    struct Case
    {
        qint64 qty;
        bool unlimited;
        bool dark;
        QString text;
        QString label;
        QColor color;
    };
    // Zero or below is out of stock, 1 to 10 is low and 11 or more is in stock. Unlimited stock
    // shows ∞ whatever the quantity, and its colour depends only on the dark flag.
    const std::vector<Case> cases{
        {0, false, false, u"0"_s, u"Out of Stock"_s, QColor(0xE5, 0x3E, 0x3E)},
        {-3, false, false, u"-3"_s, u"Out of Stock"_s, QColor(0xE5, 0x3E, 0x3E)},
        {1, false, false, u"1"_s, u"Low Stock"_s, QColor(0xED, 0x89, 0x36)},
        {10, false, true, u"10"_s, u"Low Stock"_s, QColor(0xED, 0x89, 0x36)},
        {11, false, false, u"11"_s, u"In Stock"_s, QColor(0x38, 0xA1, 0x69)},
        {0, true, false, u"∞"_s, u"Unlimited"_s, QColor(0x1A, 0x22, 0x7F)},
        {5, true, true, u"∞"_s, u"Unlimited"_s, QColor(0x9B, 0xA3, 0xFF)},
    };
    for (const Case &c : cases) {
        Item item;
        item.stockQty = c.qty;
        item.unlimitedStock = c.unlimited;
        EXPECT_EQ(formatAvailableStock(item), c.text);
        EXPECT_EQ(stockStatusLabel(item), c.label);
        // Only the RGB value is compared, so any alpha channel is ignored.
        EXPECT_EQ(StockQtyDisplay::quantityColor(item, c.dark).rgb(), c.color.rgb()) << c.qty;
        StockQtyDisplay cell(item, c.dark);
        // The cell's accessible name joins text and label, for example "10, Low Stock".
        EXPECT_EQ(cell.accessibleName(), c.text + u", "_s + c.label);
    }
}

TEST(StockRules, EachLowStockRuleDrawsTheLimitItsOwnWay)
{
    struct Case
    {
        qint64 qty;
        bool unlimited;
        bool low;       // 1 to 10
        bool dashboard; // below 10
        bool critical;  // 10 or below
    };
    // At 10 stock is low and critical but not a dashboard case. At 0 or below it is no longer low,
    // yet it counts for the dashboard and as critical. Unlimited stock meets none of the three.
    const std::vector<Case> cases{
        {11, false, false, false, false}, {10, false, true, false, true}, {9, false, true, true, true},
        {1, false, true, true, true},     {0, false, false, true, true},  {-3, false, false, true, true},
        {0, true, false, false, false},   {5, true, false, false, false},
    };
    for (const Case &c : cases) {
        Item item;
        item.stockQty = c.qty;
        item.unlimitedStock = c.unlimited;
        EXPECT_EQ(isLowStock(item), c.low) << c.qty << " unlimited " << c.unlimited;
        EXPECT_EQ(isDashboardLowStock(item), c.dashboard) << c.qty << " unlimited " << c.unlimited;
        EXPECT_EQ(isCriticalStock(item), c.critical) << c.qty << " unlimited " << c.unlimited;
    }
}
