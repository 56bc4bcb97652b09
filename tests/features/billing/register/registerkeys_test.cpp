#include <gtest/gtest.h>

#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/checkoutscreen.h"
#include "features/billing/presentation/quickentryview.h"
#include "features/billing/presentation/scannerview.h"
#include "screenworld.h"

using namespace Qt::Literals::StringLiterals;

namespace {

CheckoutScreen *checkoutPage(ScreenWorld &w)
{
    for (CheckoutScreen *page : w.window->findChildren<CheckoutScreen *>())
        if (page->isVisible())
            return page;
    return nullptr;
}

} // namespace

TEST(RegisterKeys, F9AndF12ByQuickCheckoutModeAndLayout)
{
    const struct
    {
        QString layout;
        QString quickMode;
        Qt::Key key;
        QString expectedMethod; // empty: quick pay's question instead of the checkout page
    } cases[] = {
        {u"dashboard"_s, u"askPayment"_s, Qt::Key_F9, u"Cash"_s},
        {u"dashboard"_s, u"directCard"_s, Qt::Key_F9, u"Card"_s},
        {u"quickEntry"_s, u"directUpi"_s, Qt::Key_F9, u"UPI"_s},
        {u"quickEntry"_s, u"directCash"_s, Qt::Key_F9, u"Cash"_s},
        {u"scanner"_s, u"directCard"_s, Qt::Key_F9, QString()},
        {u"scanner"_s, u"directCard"_s, Qt::Key_F12, u"Cash"_s},
        {u"dashboard"_s, u"directCard"_s, Qt::Key_F12, u"Cash"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.layout + u" "_s + c.quickMode).toStdString());
        ScreenWorld w({{u"billing_mode"_s, c.layout}, {u"quick_checkout_mode"_s, c.quickMode}});
        ASSERT_TRUE(pollUntil([&] { return billingModeName(w.screen()->mode()) == c.layout; }));
        // Nothing on an empty bill.
        w.key(c.key);
        processEvents();
        EXPECT_FALSE(checkoutPage(w));
        EXPECT_FALSE(w.dialog(u"printerNotConnectedDialog"_s));

        w.add(u"IND001"_s);
        w.screen()->setFocus();
        w.key(c.key);
        if (c.expectedMethod.isEmpty()) {
            ASSERT_TRUE(w.waitDialog(u"printerNotConnectedDialog"_s));
            // Covered by the question: the keys do nothing more.
            w.key(Qt::Key_F9);
            w.key(Qt::Key_F12);
            EXPECT_FALSE(checkoutPage(w));
            QTest::keyClick(w.dialog(u"printerNotConnectedDialog"_s), Qt::Key_Escape);
            EXPECT_TRUE(pollUntil([&] { return !w.dialog(u"printerNotConnectedDialog"_s); }));
            EXPECT_TRUE(w.bills().isEmpty());
            continue;
        }
        ASSERT_TRUE(pollUntil([&] { return checkoutPage(w) != nullptr; }));
        EXPECT_EQ(checkoutPage(w)->selectedPaymentMethod(), c.expectedMethod);
        EXPECT_DOUBLE_EQ(checkoutPage(w)->totalAmount(), 63.0);
        // The register is covered: its keys open nothing more.
        w.key(Qt::Key_F9);
        EXPECT_EQ(w.window->findChildren<CheckoutScreen *>().size(), 1);
        w.router->pop();
        EXPECT_TRUE(pollUntil([&] { return !checkoutPage(w); }));
    }
}

TEST(RegisterKeys, PrintLastAndDrawerOnlyInTheScannerLayout)
{
    for (const QString &layout : {u"dashboard"_s, u"quickEntry"_s, u"scanner"_s}) {
        ScreenWorld w({{u"billing_mode"_s, layout}});
        ASSERT_TRUE(pollUntil([&] { return billingModeName(w.screen()->mode()) == layout; }));
        const bool scanner = layout == u"scanner"_s;
        w.key(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(pollUntil([&] { return w.message() == u"No bills to print yet."_s; }, std::chrono::milliseconds(500)),
                  scanner);
        w.messenger->hideCurrentSnackBar();
        w.key(Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(
            pollUntil([&] { return w.message() == u"No printer connected. Connect a printer to open the drawer."_s; },
                      std::chrono::milliseconds(500)),
            scanner);
        // Exact modifiers only.
        w.messenger->hideCurrentSnackBar();
        w.key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(pollUntil([&] { return !w.message().isEmpty(); }, std::chrono::milliseconds(300)));
    }
}

TEST(RegisterKeys, DirectPrintWithAPrinterPrintsAndCountsAndAFailedPrintKeepsTheBill)
{
    for (const bool failPrint : {false, true}) {
        ScreenWorld w({{u"quick_checkout_mode"_s, u"directPrint"_s}});
        w.setPrinterConnected(true);
        w.receipts->fail = failPrint;
        w.receipts->failure = u"paper jam"_s;
        w.add(u"IND001"_s);
        w.key(Qt::Key_F9);
        ASSERT_TRUE(pollUntil([&] { return w.bills().size() == 1; }));
        EXPECT_TRUE(w.waitMessage(failPrint ? u"Print failed: paper jam"_s : u"✓ Bill saved & printed"_s));
        EXPECT_EQ(w.receipts->printed.size(), failPrint ? 0u : 1u);
        EXPECT_EQ(w.container().read(printCountProvider)->state(), 1);
        EXPECT_TRUE(w.bill()->state().items.isEmpty());
    }
}

TEST(RegisterScan, BannerAfterScansAndNothingWhileCovered)
{
    ScreenWorld w;
    BillingScreen *screen = w.screen();
    const struct
    {
        QString code;
        QString banner;
    } cases[] = {
        {u"IND001"_s, u"✓ Masala Dosa added"_s},
        {u"1234567"_s, u"✗ Item not found: 1234567"_s},
        {u"12345678"_s, u"✗ Item not found: 12345678"_s},
    };
    for (const auto &c : cases) {
        w.advanceMs(1000);
        screen->handleScan(c.code);
        EXPECT_TRUE(pollUntil([&] { return screen->scanBannerText() == c.banner; })) << c.code.toStdString();
        EXPECT_TRUE(screen->isScanBannerVisible());
    }
    EXPECT_EQ(w.bill()->state().totalQuantity(), 1);
    // The same item again at once: the engine ignores it and the banner does not claim it.
    screen->handleScan(u"IND001"_s);
    screen->handleScan(u"IND001"_s);
    processEvents();
    EXPECT_TRUE(pollUntil([&] { return w.bill()->state().totalQuantity() == 2; }));
    processEvents();
    EXPECT_EQ(w.bill()->state().totalQuantity(), 2);

    // A dialog over the register: a scan changes nothing.
    w.screen()->showVoidConfirmation();
    ASSERT_TRUE(w.waitDialog(u"voidBillDialog"_s));
    w.advanceMs(1000);
    screen->handleScan(u"IND002"_s);
    processEvents();
    EXPECT_EQ(w.bill()->state().items.size(), 1);
    QTest::keyClick(w.dialog(u"voidBillDialog"_s), Qt::Key_Escape);
}

TEST(RegisterEstimate, LoadedFromTheRouteOnceOrRefusedWithAMessage)
{
    ScreenWorld w;
    const Item dosa = w.item(u"IND001"_s);
    auto insert = [&](bool converted) {
        return await(w.db->run([dosa, converted](Connection &c) {
            auto q = QuotationsCompanion::insert(u"Party"_s, 120.0);
            if (converted)
                q.convertedBillId = ColumnValue<qint64>(qint64(1));
            const qint64 id = c.quotations().insert(q);
            QuotationItemsCompanion line;
            line.quotationId = ColumnValue<qint64>(id);
            line.itemId = ColumnValue<qint64>(dosa.id);
            line.itemName = ColumnValue<QString>(dosa.name);
            line.itemPrice = ColumnValue<double>(dosa.price);
            line.quantity = ColumnValue<qint64>(qint64(2));
            line.total = ColumnValue<double>(dosa.price * 2);
            c.quotationItems().insert(line);
            return id;
        }));
    };
    const qint64 open = insert(false);
    const qint64 sold = insert(true);

    w.router->go(u"/billing?quotation="_s + QString::number(open));
    ASSERT_TRUE(pollUntil([&] { return w.router->location() == u"/billing"_s && !w.bill()->state().items.isEmpty(); }));
    EXPECT_EQ(w.bill()->state().items[0].quantity, 2);
    EXPECT_EQ(w.bill()->state().activeQuotationId, open);

    w.bill()->clearCart();
    w.router->go(u"/billing?quotation="_s + QString::number(sold));
    EXPECT_TRUE(w.waitMessage(u"Could not load that estimate (missing items or already sold)."_s));
    EXPECT_TRUE(pollUntil([&] { return w.router->location() == u"/billing"_s; }));
    EXPECT_TRUE(w.bill()->state().items.isEmpty());
}
