/*
 * Drives the purchase-orders screen through its widgets: adding suppliers in a dialog, starting an
 * order from a supplier's chip, adding lines and receiving the order into stock. PoWindow wraps
 * the screen window with helpers that press buttons by keyboard and wait for a named dialog to
 * show. Another helper waits for the orders model to reach a row count and then builds the cards
 * in view. Cards are built lazily, so each read of a card goes through reloaded or through a poll
 * that calls buildVisibleCards first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "app/screendeps.h"
#include "core/widgets/lazycardview.h"
#include "features/purchases/presentation/purchaseordersscreen.h"
#include "screenwindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct PoWindow : ScreenWindow
{
    PurchaseOrdersScreen *screen = put(new PurchaseOrdersScreen(Live(container(), purchaseOrderRepositoryProvider)));
    // Presses by focus and Return, as a keyboard user would, rather than by clicking.
    void press(QPushButton *b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
    }
    QDialog *dialog(const QString &name)
    {
        // Waits for the dialog to exist and be visible; if the wait times out, find's result is
        // still returned and may be null.
        pollUntil([&] { return find<QDialog>(name) && find<QDialog>(name)->isVisible(); });
        return find<QDialog>(name);
    }
    // Leaves the phone blank and does not wait for the save, so callers poll the suppliers table
    // or the message.
    void addSupplier(const QString &name)
    {
        press(find<QPushButton>(u"addSupplier"_s));
        auto *d = dialog(u"newSupplierDialog"_s);
        d->findChild<QLineEdit *>(u"supplierName"_s)->setText(name);
        press(d->findChild<QPushButton *>(u"newSupplierOk"_s));
    }
    void reloaded(qint64 orders)
    {
        // Once the model holds the given number of orders, pending events run and the cards in
        // view are built, so card(row) can find them.
        ASSERT_TRUE(pollUntil([&] { return screen->orders().rowCount() == orders; }));
        processEvents();
        screen->orderList()->buildVisibleCards();
    }
    // The card of the order on the given row, built once in view.
    QWidget *card(int row) { return screen->orderList()->card(row); }
    QString cardText(int row, const QString &label) { return card(row)->findChild<QLabel *>(label)->text(); }
};
} // namespace

TEST(PurchaseOrdersScreen, SupplierOrderLinesAndReceipt)
{
    PoWindow w;
    ASSERT_TRUE(pollUntil([&] { return w.screen->isLoaded(); }));
    EXPECT_TRUE(w.find<QLabel>(u"supplierHint"_s)->isVisible());
    w.press(w.find<QPushButton>(u"addSupplier"_s));
    // Escape cancels the first dialog, so only the padded Acme below is saved, trimmed as the chip
    // text shows.
    QTest::keyClick(w.dialog(u"newSupplierDialog"_s), Qt::Key_Escape);
    w.addSupplier(u"  Acme  "_s);
    ASSERT_TRUE(pollUntil([&] { return w.count(u"suppliers"_s) == 1; }));
    const qint64 tea = w.addItem(u"Tea"_s, 1, {.stock = 10, .active = false}).id; // inactive items can be ordered

    auto *chips = w.find<QListView>(u"supplierChips"_s);
    ASSERT_TRUE(pollUntil([&] { return chips->model()->rowCount() == 1; }));
    EXPECT_EQ(chips->model()->index(0, 0).data().toString(), u"PO: Acme"_s);
    chips->setFocus();
    chips->setCurrentIndex(chips->model()->index(0, 0));
    // Return on the selected chip starts one draft order with no lines for that supplier.
    QTest::keyClick(chips, Qt::Key_Return);
    w.reloaded(1);
    EXPECT_EQ(w.cardText(0, u"purchaseOrderStatus"_s), u"draft"_s);
    EXPECT_EQ(w.cardText(0, u"purchaseOrderLines"_s), u"No lines yet"_s);
    EXPECT_TRUE(w.cardText(0, u"purchaseOrderHeading"_s).endsWith(u" · Acme"_s));

    struct LineCase
    {
        QString quantity;
        QString cost;
    };
    // Only two of the four tries are stored. A zero or blank quantity is refused, while an
    // unreadable cost is kept as 0.0, as the expected line text shows.
    for (const LineCase &c :
         {LineCase{u"0"_s, u"5"_s}, LineCase{u""_s, u"5"_s}, LineCase{u"3"_s, u"abc"_s}, LineCase{u"2"_s, u"12.5"_s}}) {
        w.press(w.card(0)->findChild<QPushButton *>(u"purchaseOrderAddLine"_s));
        auto *d = w.dialog(u"addLineDialog"_s);
        d->findChild<QLineEdit *>(u"lineQuantity"_s)->setText(c.quantity);
        d->findChild<QLineEdit *>(u"lineUnitCost"_s)->setText(c.cost);
        w.press(d->findChild<QPushButton *>(u"addLineOk"_s));
        ASSERT_TRUE(pollUntil([&] { return !w.find<QDialog>(u"addLineDialog"_s); }));
        processEvents();
    }
    ASSERT_TRUE(pollUntil([&] { return w.count(u"purchase_order_lines"_s) == 2; }));
    w.reloaded(1);
    // The poll rebuilds the cards on each try before reading the line text, since the reload can
    // replace them.
    ASSERT_TRUE(pollUntil([&] {
        w.screen->orderList()->buildVisibleCards();
        return w.card(0) && w.cardText(0, u"purchaseOrderLines"_s) == u"Tea × 3 @ 0.0\nTea × 2 @ 12.5"_s;
    }));

    // Receiving adds 3 + 2 to Tea's stock of 10, giving the 15 checked below, and the card then
    // has no receive button.
    w.press(w.card(0)->findChild<QPushButton *>(u"purchaseOrderReceive"_s));
    ASSERT_TRUE(pollUntil([&] { return w.message() == u"Purchase received — stock updated"_s; }));
    ASSERT_TRUE(pollUntil([&] {
        w.screen->orderList()->buildVisibleCards();
        return w.card(0) && w.cardText(0, u"purchaseOrderStatus"_s) == u"received"_s;
    }));
    EXPECT_FALSE(w.card(0)->findChild<QPushButton *>(u"purchaseOrderReceive"_s));
    EXPECT_EQ(w.stockOf(tea), 15);
}

TEST(PurchaseOrdersScreen, SaysWhatAReceiptCouldNotDoAndShowsFailedInserts)
{
    PoWindow w;
    w.addSupplier(u"Acme"_s);
    auto *chips = w.find<QListView>(u"supplierChips"_s);
    ASSERT_TRUE(pollUntil([&] { return chips->model()->rowCount() == 1; }));
    chips->setFocus();
    chips->setCurrentIndex(chips->model()->index(0, 0));
    QTest::keyClick(chips, Qt::Key_Return);
    w.reloaded(1);
    // The new order has no lines, so the receipt is refused with a message and the order keeps its
    // receive button.
    w.press(w.card(0)->findChild<QPushButton *>(u"purchaseOrderReceive"_s));
    ASSERT_TRUE(pollUntil([&] { return w.message() == u"This order has no lines — nothing received."_s; }));
    w.reloaded(1);
    ASSERT_TRUE(pollUntil([&] {
        w.screen->orderList()->buildVisibleCards();
        return w.card(0) && w.card(0)->findChild<QPushButton *>(u"purchaseOrderReceive"_s);
    }));
    // The window has no items yet, so adding a line is refused with a message.
    w.press(w.card(0)->findChild<QPushButton *>(u"purchaseOrderAddLine"_s));
    ASSERT_TRUE(pollUntil([&] { return w.message() == u"Add inventory items first"_s; }));

    // A 201-character name is refused. The message names the field, the snack bar takes a fixed
    // window colour, and the table keeps its one supplier.
    w.addSupplier(QString(201, u'x'));
    ASSERT_TRUE(pollUntil([&] { return w.message().contains(u"name"_s); })) << w.message().toStdString();
    EXPECT_EQ(w.messenger->currentSnackBar()->palette().color(QPalette::Window), QColor(0xFFD32F2F));
    EXPECT_EQ(w.count(u"suppliers"_s), 1);
}

namespace {
// As a mouse sends it: a click, then the second press as a double click, then its release.
void doubleClick(QWidget *target, QPoint at)
{
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(target, &second);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}
} // namespace

// Enter in the new-supplier form saves it (Esc cancels), and one click on a supplier's chip starts
// one order for it, a double click too.
TEST(PurchaseOrdersScreen, EnterSavesTheSupplierAndAClickOnItsChipStartsAnOrder)
{
    PoWindow w;
    ASSERT_TRUE(pollUntil([&] { return w.screen->isLoaded(); }));
    w.press(w.find<QPushButton>(u"addSupplier"_s));
    auto *d = w.dialog(u"newSupplierDialog"_s);
    QTest::keyClicks(d->findChild<QLineEdit *>(u"supplierName"_s), u"Acme"_s);
    auto *phone = d->findChild<QLineEdit *>(u"supplierPhone"_s);
    phone->setFocus();
    // The phone is typed with spaces around it, and the saved phone is expected without them.
    QTest::keyClicks(phone, u" 98450 12345 "_s);
    // Return in the phone field submits the whole form without the OK button being pressed.
    QTest::keyClick(phone, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return w.count(u"suppliers"_s) == 1; }));
    const auto suppliers = await(w.db->run([](Connection &c) { return c.suppliers().all(); }));
    EXPECT_EQ(suppliers[0].name, u"Acme"_s);
    EXPECT_EQ(suppliers[0].phone, u"98450 12345"_s);

    auto *chips = w.find<QListView>(u"supplierChips"_s);
    ASSERT_TRUE(pollUntil([&] { return chips->model()->rowCount() == 1; }));
    processEvents();
    // The chip's centre is read after events run, so the view has laid the chip out.
    const QPoint chip = chips->visualRect(chips->model()->index(0, 0)).center();
    QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, chip);
    w.reloaded(1);
    // The whole double click adds only one order to the single click's, so the count reaches 2 and
    // not 3.
    doubleClick(chips->viewport(), chip);
    w.reloaded(2);
    processEvents();
    EXPECT_EQ(w.count(u"purchase_orders"_s), 2);
}
