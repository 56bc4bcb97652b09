#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include "core/state/currency.h"
#include "features/returns/presentation/returnsscreen.h"
#include "screenwindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct ReturnsWindow : ScreenWindow
{
    ReturnsWindow() { await(container().read(currencyProvider)->whenLoaded()); }
    ReturnsScreen *screen = put(new ReturnsScreen(container()));
    void load(const QString &text)
    {
        auto *field = find<QLineEdit>(u"returnBillNumber"_s);
        field->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
    }
    void submit()
    {
        auto *button = find<QPushButton>(u"returnSubmit"_s);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    bool says(const QString &text)
    {
        return pollUntil([&] { return message() == text; });
    }
};
} // namespace

TEST(ReturnsScreen, ReturnsALoadedBillOnceAndPutsStockBack)
{
    ReturnsWindow w;
    const qint64 tea = w.addItem(u"Tea"_s, 50, 5);
    const qint64 bill =
        w.addBill({{tea, u"Tea"_s, 4, 200.0, 0, {}}, {std::nullopt, u"Tip"_s, 1, 10, 0, {}}}, std::nullopt, true,
                  std::nullopt, std::nullopt, QDateTime(QDate(2026, 3, 7), QTime(10, 0)), 3);
    w.load(u""_s);
    EXPECT_TRUE(w.says(u"Enter a valid bill number"_s));
    w.load(u"999"_s);
    EXPECT_TRUE(w.says(u"Bill not found"_s));

    w.load(QString::number(bill)); // archived: read from the archive
    ASSERT_TRUE(pollUntil([&] { return w.screen->hasBill(); }));
    EXPECT_TRUE(w.find<QLabel>(u"returnBillSummary"_s)->text().startsWith(u"Bill #3 · Mar 7, 2026 – 10:00 AM · "_s));
    w.submit();
    EXPECT_TRUE(w.says(u"Enter return quantity on at least one line"_s));
    w.screen->lines()->item(0, 2)->setText(u"5"_s);
    w.submit();
    EXPECT_TRUE(w.says(u"Return qty for Tea exceeds sold qty"_s));
    w.screen->lines()->item(1, 2)->setText(u"1"_s);
    w.screen->lines()->item(0, 2)->setText(u"0"_s);
    w.submit();
    EXPECT_TRUE(w.says(u"Cannot return \"Tip\" (no item linked)"_s));
    EXPECT_EQ(w.count(u"sales_returns"_s), 0);

    w.screen->lines()->item(1, 2)->setText(u"0"_s);
    w.screen->lines()->item(0, 2)->setText(u"1"_s);
    w.find<QComboBox>(u"returnRefundMode"_s)->setCurrentText(u"UPI"_s);
    w.submit();
    EXPECT_TRUE(w.says(u"Return saved and stock updated"_s));
    EXPECT_FALSE(w.screen->hasBill());
    EXPECT_TRUE(w.find<QLineEdit>(u"returnBillNumber"_s)->text().isEmpty());
    EXPECT_EQ(w.stockOf(tea), 6);
    const auto head = await(w.db->run([](Connection &c) { return c.salesReturns().all(); }));
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0].paymentMode, u"UPI"_s);
    EXPECT_DOUBLE_EQ(head[0].refundTotal, 50.0);

    w.load(QString::number(bill));
    EXPECT_TRUE(w.says(u"A return is already recorded for this bill."_s));
    EXPECT_FALSE(w.screen->hasBill());
}

TEST(ReturnsScreen, AFailedSubmitKeepsTheBillAndQuantities)
{
    ReturnsWindow w;
    const qint64 tea = w.addItem(u"Tea"_s, 10, 5);
    const qint64 bill = w.addBill({{tea, u"Tea"_s, 2, 20.0, 0, {}}}, 16.0);
    w.load(QString::number(bill));
    ASSERT_TRUE(pollUntil([&] { return w.screen->hasBill(); }));
    w.deleteItem(tea);
    w.screen->lines()->item(0, 2)->setText(u"2"_s);
    w.submit();
    ASSERT_TRUE(pollUntil([&] { return w.message().startsWith(u"Error: "_s); }));
    EXPECT_TRUE(w.screen->hasBill());
    EXPECT_EQ(w.screen->lines()->item(0, 2)->text(), u"2"_s);
    EXPECT_EQ(w.count(u"sales_returns"_s), 0);
    EXPECT_TRUE(w.find<QPushButton>(u"returnSubmit"_s)->isEnabled());
}
