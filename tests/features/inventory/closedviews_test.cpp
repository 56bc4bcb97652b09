#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include "app/screendeps.h"
#include "features/inventory/presentation/products/itemsscreen.h"
#include "features/inventory/presentation/products/productdialog.h"
#include "features/inventory/presentation/products/producttablemodel.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

// Named apart from the helpers of the other files built in one unit with this one.
namespace ClosedViews {
std::unique_ptr<ItemsScreen> openItemsScreen(TestShop &shop)
{
    auto screen = std::make_unique<ItemsScreen>(itemsScreenDeps(shop.container()));
    screen->show();
    EXPECT_TRUE(pollUntil([&] { return screen->tableModel().items().size() == 2; }));
    return screen;
}

void press(QWidget &view, const QString &button)
{
    QTest::mouseClick(view.findChild<QPushButton *>(button), Qt::LeftButton);
}
} // namespace ClosedViews

// A view closed while its job runs: the job still ends, and what it stores is stored, but the view
// is never called back (the sanitized build reports a call into a deleted view).
TEST(InventoryViews, AViewClosedWhileItsJobRunsIsNotCalledBack)
{
    struct Case
    {
        const char *what;
        // Opens the view and starts its job.
        std::function<std::unique_ptr<QWidget>(TestShop &)> start;
        // What the job leaves in the shop once it has ended.
        std::function<bool(TestShop &)> ended;
    };
    const Case cases[] = {
        {"the product dialog saving, with a picture taken",
         [](TestShop &shop) -> std::unique_ptr<QWidget> {
             auto dialog = std::make_unique<ProductDialog>(productDialogDeps(shop.container()), std::nullopt);
             dialog->show();
             auto *category = dialog->findChild<QComboBox *>(u"productCategoryCombo"_s);
             EXPECT_TRUE(pollUntil([&] { return category->count() == 1; }));
             category->setCurrentIndex(0);
             QTest::keyClicks(dialog->findChild<QLineEdit *>(u"productNameField"_s), u"Masala Dosa"_s);
             auto *bestMatch = dialog->findChild<QPushButton *>(u"useBestMatchButton"_s);
             EXPECT_TRUE(pollUntil([&] { return bestMatch->isVisible(); }));
             QTest::mouseClick(bestMatch, Qt::LeftButton);
             EXPECT_TRUE(pollUntil([&] { return dialog->imagePath().has_value(); }));
             ClosedViews::press(*dialog, u"productSaveButton"_s);
             return dialog;
         },
         // Stored with the picture taken, whose file the dialog's going left in place.
         [](TestShop &shop) {
             const QList<Item> items = shop.items();
             return items.size() == 3 && items.last().imagePath && QFileInfo::exists(*items.last().imagePath);
         }},
        {"the items screen reading what to reorder",
         [](TestShop &shop) -> std::unique_ptr<QWidget> {
             auto screen = ClosedViews::openItemsScreen(shop);
             ClosedViews::press(*screen, u"reorderButton"_s);
             EXPECT_FALSE(screen->isReorderMode());
             return screen;
         },
         [](TestShop &) { return true; }},
        {"the items screen saving its order",
         [](TestShop &shop) -> std::unique_ptr<QWidget> {
             auto screen = ClosedViews::openItemsScreen(shop);
             ClosedViews::press(*screen, u"reorderButton"_s);
             EXPECT_TRUE(pollUntil([&] { return screen->isReorderMode(); }));
             ClosedViews::press(*screen, u"saveOrderButton"_s);
             return screen;
         },
         [](TestShop &shop) {
             const QList<Item> items = shop.items(u"sort_order"_s);
             return items.size() == 2 && items[0].sortOrder == 0 && items[1].sortOrder == 1;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestShop shop;
        shop.addItem(u"Tea"_s, 10.0, {.sortOrder = 5});
        shop.addItem(u"Cola"_s, 20.0, {.sortOrder = 9});
        std::unique_ptr<QWidget> view = c.start(shop);
        view.reset();
        EXPECT_TRUE(pollUntil([&] { return c.ended(shop); }));
        // A read behind the job's last one: its answer has reached the event loop, and gone nowhere.
        shop.count(u"items"_s);
        processEvents();
    }
}
