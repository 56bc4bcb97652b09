/*
 * Saves an estimate seeded from the register's cart, with a customer name and phone typed in. It
 * then reads the quotations table back to check that both are stored and that the name has lost
 * its padding.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app/screendeps.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/quotations/presentation/createestimatescreen.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

// The customer's name and phone reach the database job as optionals; built inside the awaited
// call they were destroyed twice (heap corruption that the sanitized build reports).
TEST(CreateEstimate, SavesTheCustomersNameAndPhone)
{
    TestShop shop;
    const Item tea = shop.addItem(u"Tea"_s, 20, {.stock = 5});
    // The cart holds two Tea with no discount, and the screen is seeded from this cart's items and
    // discount.
    shop.controller()->replaceCartContents({CartItem{tea, 2, false}}, 0, std::nullopt);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    (new AppMessenger(&window))->makeAppWide();
    auto *screen =
        new CreateEstimateScreen(createEstimateScreenDeps(shop.container()),
                                 EstimateSeed{shop.controller()->state().items, shop.controller()->state().discount});
    layout->addWidget(screen);
    window.show();
    // The fields are filled only after the catalogue has finished loading.
    ASSERT_TRUE(pollUntil([&] { return screen->isCatalogueLoaded(); }));
    window.findChild<QLineEdit *>(u"estimateCustomerName"_s)->setText(u" Asha Rao "_s);
    window.findChild<QLineEdit *>(u"estimateCustomerPhone"_s)->setText(u"98450 12345"_s);
    auto *save = window.findChild<QPushButton *>(u"estimateSave"_s);
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    // Reads the table afresh on each call, so the poll sees the save once it lands.
    const auto quotations = [&] {
        return await(shop.db->run([](Connection &c) { return c.quotations().select().get(); }));
    };
    ASSERT_TRUE(pollUntil([&] { return quotations().size() == 1; }));
    const QList<Quotation> stored = quotations();
    EXPECT_EQ(stored[0].customerName, std::optional(u"Asha Rao"_s));
    EXPECT_EQ(stored[0].customerPhone, std::optional(u"98450 12345"_s));
}
