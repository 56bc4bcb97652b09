/*
 * Opens a customer's detail page before and after a checkout made for that customer, and checks
 * that the second opening shows the new visit and spend.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "app/screendeps.h"
#include "core/state/currency.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/presentation/customerdetailscreen.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

TEST(CustomerDetail, ShowsACheckoutMadeSinceTheLastVisit)
{
    TestShop env;
    await(env.container().read(currencyProvider)->whenLoaded());
    QWidget window;
    window.resize(1000, 700);
    window.show();
    const qint64 id = await(env.container().read(customerRepositoryProvider)->create(u"Asha"_s, u"98450"_s));
    // Each call builds a fresh page and waits until its history has answered, either empty or with
    // rows, so the labels read below are already loaded.
    const auto open = [&] {
        auto *screen = new CustomerDetailScreen(customerScreensDeps(env.container()), id, &window);
        screen->show();
        pollUntil([&] {
            return window.findChild<QLabel *>(u"customerBillsStatus"_s)->text() == u"No purchases yet"_s ||
                   screen->history().totalCount() > 0;
        });
        return screen;
    };
    auto *first = open();
    EXPECT_EQ(first->findChild<QLabel *>(u"customerDetailVisits"_s)->text(), u"0"_s);
    delete first;
    processEvents();

    Item tea = env.addItem(u"Tea"_s, 20, {.stock = 5});
    auto bill = env.controller();
    // Two teas at 20 make one bill of 40, so the page should read one visit and the currency
    // symbol followed by 40.
    bill->replaceCartContents({CartItem{tea, 2, false}}, 0, std::nullopt);
    ASSERT_TRUE(await(bill->checkoutAndPrint(u"Cash"_s, id, u"Asha"_s, u"98450"_s)));

    auto *again = open();
    EXPECT_EQ(again->history().totalCount(), 1);
    EXPECT_EQ(again->findChild<QLabel *>(u"customerDetailVisits"_s)->text(), u"1"_s);
    EXPECT_EQ(again->findChild<QLabel *>(u"customerDetailSpend"_s)->text(),
              env.container().read(currencyProvider)->state() + u"40"_s);
}
