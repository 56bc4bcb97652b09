#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include "app/screendeps.h"
#include "appliedlook.h"
#include "clippedtexts.h"
#include "core/state/currency.h"
#include "features/returns/presentation/returnsscreen.h"
#include "screenwindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct ReturnsWindow : ScreenWindow
{
    ReturnsWindow() { await(container().read(currencyProvider)->whenLoaded()); }
    ReturnsScreen *screen = put(new ReturnsScreen(returnsScreenDeps(container())));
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
    const qint64 tea = w.addItem(u"Tea"_s, 50, {.stock = 5}).id;
    const qint64 bill = w.addBill(
        {.lines = {{.name = u"Tea"_s, .quantity = 4, .total = 200.0, .itemId = tea}, {.name = u"Tip"_s, .total = 10}},
         .archived = true,
         .number = 3});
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
    const qint64 tea = w.addItem(u"Tea"_s, 10, {.stock = 5}).id;
    const qint64 bill =
        w.addBill({.total = 16.0, .lines = {{.name = u"Tea"_s, .quantity = 2, .total = 20.0, .itemId = tea}}});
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

// By keyboard alone: the page opens on the bill field, Enter loads, Enter submits wherever the focus
// rests off a control's own use of it, and never leaves the page; the refund to hand back shows
// before and after the submit.
TEST(ReturnsScreen, EnterRunsThePageAndTheRefundIsShown)
{
    ReturnsWindow w;
    const qint64 tea = w.addItem(u"Tea"_s, 10, {.stock = 5}).id;
    const qint64 cake = w.addItem(u"Cake"_s, 100, {.stock = 5}).id;
    // Lines of 20 and 100, a bill discount bringing the bill to 96: a fifth off every refund.
    const qint64 bill = w.addBill({.total = 96.0,
                                   .lines = {{.name = u"Tea"_s, .quantity = 2, .total = 20.0, .itemId = tea},
                                             {.name = u"Cake"_s, .total = 100.0, .itemId = cake}}});
    w.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    auto *back = w.find<QPushButton>(u"pageBack"_s);
    QSignalSpy backs(back, &QPushButton::clicked);
    auto *field = w.find<QLineEdit>(u"returnBillNumber"_s);
    ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == field; }));
    QTest::keyClicks(field, QString::number(bill));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return w.screen->hasBill(); }));
    const QString sym = w.container().read(currencyProvider)->state();
    auto *refund = w.find<QLabel>(u"returnRefund"_s);
    EXPECT_EQ(refund->text(), u"Refund to hand back: "_s + sym + u"0.00"_s);
    // Straight on to the first quantity.
    auto *table = w.find<QTableView>(u"returnLines"_s);
    EXPECT_TRUE(table->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(table->currentIndex(), w.screen->lines()->index(0, 2));

    w.screen->lines()->item(0, 2)->setText(u"1"_s);
    w.screen->lines()->item(1, 2)->setText(u"1"_s);
    EXPECT_EQ(refund->text(), u"Refund to hand back: "_s + sym + u"88.00"_s);
    w.screen->lines()->item(0, 2)->setText(u"3"_s);
    EXPECT_EQ(refund->text(), u"Refund to hand back: —"_s);
    w.screen->lines()->item(0, 2)->setText(u"1"_s);

    // The focus on the refund mode: Enter submits the return.
    auto *mode = w.find<QComboBox>(u"returnRefundMode"_s);
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_Return);
    EXPECT_TRUE(w.says(u"Return saved and stock updated"_s));
    EXPECT_FALSE(w.screen->hasBill());
    auto *last = w.find<QLabel>(u"returnLastRefund"_s);
    EXPECT_TRUE(last->isVisible());
    EXPECT_EQ(last->text(), u"Refunded "_s + sym + u"88.00 (Cash) for Bill #"_s + QString::number(bill));
    const auto stored = await(w.db->run([](Connection &c) { return c.salesReturns().all(); }));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_DOUBLE_EQ(stored[0].refundTotal, 88.0);

    // Ready for the next bill; Enter there asks for a number rather than leaving.
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w.says(u"Enter a valid bill number"_s));
    back->setFocus();
    QTest::keyClick(back, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(backs.count(), 0);
}

// The lines' table shows every item name whole, in the width the quantities leave or, for a name
// wider than that, scrolling sideways; the quantities are as wide as their captions and figures, and
// the quantity's editor covers the "0" it edits, in both looks.
TEST(ReturnsScreen, TheLinesShowTheirNamesWholeAndTheEditorCoversItsCell)
{
    const struct
    {
        const char *what;
        QStringList names;
        bool sideways;
    } cases[] = {
        {"short names", {u"Besan Ladoo 500 g"_s, u"Cola Zero 330 ml can"_s}, false},
        {"a name wider than the page",
         {u"Besan Ladoo 500 g"_s, u"Kanchipuram Idli with sambar, coconut and tomato chutney, family pack"_s},
         true},
    };
    for (const bool dark : {false, true}) {
        AppliedLook look(dark);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(dark ? "dark, " : "light, ") + c.what);
            ReturnsWindow w;
            QList<TestShop::LineOptions> lines;
            for (const QString &name : c.names)
                lines.append({.name = name, .quantity = 2, .total = 20.0, .itemId = w.addItem(name, 10).id});
            w.load(QString::number(w.addBill({.lines = lines})));
            ASSERT_TRUE(pollUntil([&] { return w.screen->hasBill(); }));
            processEvents();
            auto *table = w.find<QTableView>(u"returnLines"_s);
            QHeaderView *header = table->horizontalHeader();
            EXPECT_TRUE(clippedCaptions(*header).isEmpty()) << clippedCaptions(*header).join(u"; "_s).toStdString();
            // What each column's cells ask for to show whole.
            const QAbstractItemView *view = table;
            for (int column = 0; column < 3; ++column)
                EXPECT_GE(header->sectionSize(column), view->sizeHintForColumn(column)) << column;
            EXPECT_EQ(table->horizontalScrollBar()->maximum() > 0, c.sideways);
            if (!c.sideways) {
                EXPECT_EQ(header->length(), table->viewport()->width());
            }

            // The first quantity is being edited: its editor is opaque over the cell.
            auto *editor = table->viewport()->findChild<QLineEdit *>();
            ASSERT_TRUE(editor && editor->isVisible());
            EXPECT_EQ(editor->text(), u"0"_s);
            QImage drawn(editor->size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            editor->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
            int seeThrough = 0;
            for (int y = 2; y < drawn.height() - 2; ++y)
                for (int x = 2; x < drawn.width() - 2; ++x)
                    seeThrough += qAlpha(drawn.pixel(x, y)) < 255;
            EXPECT_EQ(seeThrough, 0);
        }
    }
}

// A page closed while its return is stored hears nothing of it: the return is stored, or refused,
// all the same, and nothing is said.
TEST(ReturnsScreen, APageClosedWhileItsReturnIsStoredHearsNothingOfIt)
{
    for (const bool fails : {false, true}) {
        ReturnsWindow w;
        const qint64 tea = w.addItem(u"Tea"_s, 10, {.stock = 5}).id;
        const qint64 bill = w.addBill({.lines = {{.name = u"Tea"_s, .quantity = 2, .total = 20.0, .itemId = tea}}});
        w.load(QString::number(bill));
        ASSERT_TRUE(pollUntil([&] { return w.screen->hasBill(); }));
        if (fails)
            w.deleteItem(tea);
        w.screen->lines()->item(0, 2)->setText(u"1"_s);
        w.submit();
        delete w.screen;
        // The worker answers in order: this count ends after the return's answer came back.
        EXPECT_EQ(w.count(u"sales_returns"_s), fails ? 0 : 1);
        processEvents();
        EXPECT_TRUE(w.message().isEmpty()) << w.message().toStdString();
    }
}
