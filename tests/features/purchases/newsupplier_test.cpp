/*
 * Drives the purchase-orders screen's new-supplier dialog twice by keyboard, once with a padded
 * phone and once with none, then reads the suppliers table back in id order to check what was
 * stored. Each round waits for the dialog to appear and then to close before the next round
 * starts, so the two saves never overlap.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/screendeps.h"
#include "features/purchases/presentation/purchaseordersscreen.h"
#include "screenwindow.h"

using namespace Qt::Literals::StringLiterals;

// Saving a supplier with a phone hands the database job an optional phone; built inside the
// awaited call it was destroyed twice (heap corruption that the sanitized build reports).
TEST(NewSupplier, KeepsTheTrimmedPhoneItWasGiven)
{
    ScreenWindow w;
    auto *screen = w.put(new PurchaseOrdersScreen(Live(w.container(), purchaseOrderRepositoryProvider)));
    ASSERT_TRUE(pollUntil([&] { return screen->isLoaded(); }));
    // The empty QString stands for a blank phone field, which is expected to be stored as no phone
    // at all.
    for (const QString &phone : {u"  98450 12345 "_s, QString()}) {
        auto *add = w.find<QPushButton>(u"addSupplier"_s);
        add->setFocus();
        QTest::keyClick(add, Qt::Key_Return);
        ASSERT_TRUE(pollUntil([&] { return w.find<QDialog>(u"newSupplierDialog"_s); }));
        auto *dialog = w.find<QDialog>(u"newSupplierDialog"_s);
        dialog->findChild<QLineEdit *>(u"supplierName"_s)->setText(u"Acme"_s);
        dialog->findChild<QLineEdit *>(u"supplierPhone"_s)->setText(phone);
        auto *ok = dialog->findChild<QPushButton *>(u"newSupplierOk"_s);
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        ASSERT_TRUE(pollUntil([&] { return !w.find<QDialog>(u"newSupplierDialog"_s); }));
    }
    ASSERT_TRUE(pollUntil([&] { return w.count(u"suppliers"_s) == 2; }));
    // Ordering by id puts the padded-phone supplier first, since it was saved first.
    const auto suppliers =
        await(w.db->run([](Connection &c) { return c.suppliers().select().orderBy(u"id"_s).get(); }));
    ASSERT_EQ(suppliers.size(), 2);
    EXPECT_EQ(suppliers[0].phone, std::optional(u"98450 12345"_s));
    EXPECT_EQ(suppliers[1].phone, std::nullopt);
}
