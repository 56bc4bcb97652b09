#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "barcodescandeps.h"
#include "features/inventory/presentation/scan/offproductimportdialog.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

// The shop's price for a product found online is held to what the product form accepts: a figure
// beyond it would be stored as the item's price and carried onto bills.
TEST(OffProductImportDialog, RefusesPricesNoShopCanCharge)
{
    TestShop w;
    const struct
    {
        QString typed;
        std::optional<double> saved; // none: refused
    } cases[] = {
        {u"100000000"_s, std::nullopt},
        {u"12345678901234567890"_s, std::nullopt},
        {u"1e308"_s, std::nullopt},
        {u"99999999.99"_s, 99999999.99},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        OffProductImportDialog dialog(offImportDialogDeps(w.container()), w.category,
                                      OffProduct{u"8901234567890"_s, u"Parle-G"_s, {}, {}, {}});
        auto *price = dialog.findChild<QLineEdit *>(u"offImportPrice"_s);
        price->setText(c.typed);
        QTest::keyClick(price, Qt::Key_Return);
        if (c.saved) {
            ASSERT_TRUE(dialog.importResult().has_value());
            EXPECT_DOUBLE_EQ(dialog.importResult()->price, *c.saved);
        } else {
            EXPECT_FALSE(dialog.importResult().has_value());
            EXPECT_EQ(dialog.findChild<QLabel *>(u"offImportError"_s)->text(), u"Enter a valid selling price"_s);
        }
    }
}
