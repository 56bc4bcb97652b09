/*
 * Tests the payment-methods settings page. PaymentPage opens the page on the window's container
 * and reads the list view's string model as rows. It adds a method by setting the field and
 * pressing Return on the Add button, and removes one either by clicking the delete area
 * PaymentMethodDelegate draws or by pressing Delete on the current row. stored() reads the
 * preference value directly. The tests cover trimming, exact repeats, Cash being kept in any case,
 * repeated names going together, and a stored value that is not a list.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>

#include "app/screendeps.h"
#include "core/state/paymentmethods.h"
#include "features/settings/presentation/paymentsettingsscreen.h"
#include "pagewindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct PaymentPage : PageWindow
{
    using PageWindow::PageWindow;
    PaymentSettingsScreen *open() { return put(new PaymentSettingsScreen(paymentSettingsDeps(*container))); }
    QListView *list() const { return find<QListView>(u"methodsList"_s); }
    // Assumes the view's model is a QStringListModel.
    QStringList rows() const { return static_cast<QStringListModel *>(list()->model())->stringList(); }
    QLineEdit *field() const { return find<QLineEdit>(u"newMethodField"_s); }
    void add(const QString &text)
    {
        field()->setText(text);
        press(find<QPushButton>(u"addMethodButton"_s), Qt::Key_Return);
        processEvents();
    }
    // Removes by the row's delete button (a click) or by the Delete key on the chosen row.
    void remove(int row, bool byKey)
    {
        const QModelIndex index = list()->model()->index(row, 0);
        if (byKey) {
            list()->setFocus();
            list()->setCurrentIndex(index);
            QTest::keyClick(list(), Qt::Key_Delete);
        } else {
            // visualRect is in viewport coordinates, so the click goes to the viewport at the
            // centre of the row's delete area.
            const QRect del = PaymentMethodDelegate::deleteRect(list()->visualRect(index));
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, del.center());
        }
        processEvents();
    }
    QStringList stored() { return env.plugins().preferences.value(PaymentMethodKeys::paymentMethods).toStringList(); }
};
} // namespace

TEST(PaymentSettingsPage, AddTrimsIgnoresExactRepeatsAndNeverOnEnter)
{
    PaymentPage w;
    // An add made while the stored list is still loading goes after it, never in place of it.
    w.env.plugins().preferences.insert(PaymentMethodKeys::paymentMethods, QStringList{u"Cash"_s, u"Wallet"_s});
    w.open();
    // The text is stored trimmed as "GPay", and the field is cleared once the add is taken.
    w.add(u"  GPay  "_s);
    EXPECT_EQ(w.field()->text(), QString());
    // Polled because the stored list loads, and the add is applied, in later turns.
    ASSERT_TRUE(pollUntil([&] { return w.rows().size() == 3; }));
    EXPECT_EQ(w.rows(), (QStringList{u"Cash"_s, u"Wallet"_s, u"GPay"_s}));

    w.add(u"GPay"_s);
    // "GPay" is an exact repeat and is ignored; "gpay" differs in case and is added, giving four
    // rows.
    w.add(u"gpay"_s);
    ASSERT_TRUE(pollUntil([&] { return w.rows().size() == 4; }));
    EXPECT_EQ(w.rows(), (QStringList{u"Cash"_s, u"Wallet"_s, u"GPay"_s, u"gpay"_s}));
    EXPECT_EQ(w.stored(), w.rows());

    // Text that is only spaces adds nothing and stays in the field.
    w.add(u"   "_s);
    EXPECT_EQ(w.field()->text(), u"   "_s);
    w.field()->setText(u"Paytm"_s);
    // Return pressed in the field itself, not on the button, adds nothing: the text stays and the
    // count stays at 4.
    QTest::keyClick(w.field(), Qt::Key_Return);
    processEvents();
    EXPECT_EQ(w.field()->text(), u"Paytm"_s);
    EXPECT_EQ(w.rows().size(), 4);
}

TEST(PaymentSettingsPage, CashStaysInAnyCaseAndOthersGoWithTheirRepeats)
{
    PaymentPage w;
    w.open();
    ASSERT_TRUE(pollUntil([&] { return w.rows() == defaultPaymentMethods(); }));
    for (bool byKey : {false, true}) {
        // Row 0 is Cash. Both the click and the Delete key are refused with the same message, and
        // the defaults stay unchanged.
        w.remove(0, byKey);
        ASSERT_TRUE(pollUntil([&] { return w.message() == u"Cannot remove default payment method"_s; }));
        EXPECT_EQ(w.rows(), defaultPaymentMethods());
        w.messenger->hideCurrentSnackBar();
    }
    w.remove(1, false); // Card
    ASSERT_TRUE(pollUntil([&] { return w.rows() == QStringList({u"Cash"_s, u"UPI"_s}); }));
    w.remove(1, true); // UPI
    ASSERT_TRUE(pollUntil([&] { return w.rows() == QStringList({u"Cash"_s}); }));

    PaymentPage twice;
    // "CASH" counts as Cash, and "Card" appears twice.
    twice.env.plugins().preferences.insert(PaymentMethodKeys::paymentMethods,
                                           QStringList{u"CASH"_s, u"Card"_s, u"Wallet"_s, u"Card"_s});
    twice.open();
    ASSERT_TRUE(pollUntil([&] { return twice.rows().size() == 4; }));
    twice.remove(0, true);
    ASSERT_TRUE(pollUntil([&] { return twice.message() == u"Cannot remove default payment method"_s; }));
    // Removing row 1, Card, removes both Card entries, so four rows become two.
    twice.remove(1, false);
    ASSERT_TRUE(pollUntil([&] { return twice.rows() == QStringList({u"CASH"_s, u"Wallet"_s}); }));
    EXPECT_EQ(twice.stored(), twice.rows());
}

TEST(PaymentSettingsPage, AnUnreadableListShowsItsError)
{
    PaymentPage w;
    // A single string rather than a list is stored, so the page shows its error state instead of
    // the list.
    w.env.plugins().preferences.insert(PaymentMethodKeys::paymentMethods, u"Cash,Card"_s);
    w.open();
    auto *states = w.find<QStackedWidget>(u"methodStates"_s);
    ASSERT_TRUE(pollUntil([&] { return states->currentWidget()->objectName() == u"methodsError"_s; }));
    EXPECT_EQ(w.find<QLabel>(u"methodsError"_s)->text(),
              u"Error: The stored payment methods are not a list of texts"_s);
}
