#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <sstream>

#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/cart/billdiscountdialog.h"
#include "features/billing/presentation/cart/cartview.h"
#include "features/billing/presentation/customers/billingcustomerviews.h"
#include "features/billing/presentation/register/registerdialogs.h"
#include "features/billing/presentation/register/registersales.h"
#include "features/billing/presentation/register/scannerview.h"
#include "scanningshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString code = u"8901234567890"_s;
const QString coveredScan = u"Scanned 8901234567890: not added while this window is open; close it and scan again."_s;

// What covers the register: a page over it, or a dialog with the keyboard.
QWidget *cover(ScanningShop &w)
{
    if (CheckoutScreen *page = checkoutPage(w))
        return page;
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : QApplication::activeWindow();
}

// All a code could have changed: the bill, what was stored or held, the tender, every field of the
// cover and whether it is still open.
std::string whatCouldChange(ScanningShop &w, QWidget *over)
{
    std::ostringstream out;
    for (const auto &[name, units] : w.lines())
        out << name << " x" << units << "; ";
    for (const CartItem &line : w.bill()->state().items)
        out << "price " << line.item.price << "; ";
    out << "discount " << w.bill()->state().discount << "; bills " << w.bills().size() << "; held "
        << w.container().read(heldBillsProvider)->state().size() << "; ";
    if (CheckoutScreen *page = checkoutPage(w))
        out << "tender " << page->tenderedText().toStdString() << " " << page->selectedPaymentMethod().toStdString()
            << "; ";
    if (over)
        for (const QLineEdit *field : over->findChildren<QLineEdit *>())
            out << field->objectName().toStdString() << "=" << field->text().toStdString() << "; ";
    out << (over && over->isVisible() ? "open" : "closed");
    return out.str();
}

bool keyboardIn(const QWidget *over)
{
    const QWidget *focus = QApplication::focusWidget();
    return over && focus && (focus == over || over->isAncestorOf(focus));
}

// Opens the payment page with F12; the method and the field that hold the keyboard are the page's
// own unless given.
QWidget *payingWith(ScanningShop &w, const QString &method = {}, const QString &field = {})
{
    w.cashier(Qt::Key_F12);
    EXPECT_TRUE(pollUntil([&] { return checkoutPage(w) && keyboardIn(checkoutPage(w)); }));
    CheckoutScreen *page = checkoutPage(w);
    if (page && !method.isEmpty())
        page->selectPaymentMethod(method);
    if (page && !field.isEmpty()) {
        page->findChild<QLineEdit *>(field)->setFocus();
        EXPECT_TRUE(pollUntil([&] { return QApplication::focusWidget()->objectName() == field; }));
    }
    return page;
}

QWidget *waitForTheDialog(ScanningShop &w, const QString &name)
{
    EXPECT_TRUE(w.waitDialog(name));
    QDialog *dialog = w.dialog(name);
    EXPECT_TRUE(pollUntil([&] { return keyboardIn(dialog); }));
    return dialog;
}

// A question of the application's own coming up while the cashier types: a field and a default OK.
std::unique_ptr<QDialog> dialogComingUp(ScanningShop &w)
{
    auto dialog = std::make_unique<QDialog>(w.window.get());
    dialog->setObjectName(u"comingUp"_s);
    auto *field = new QLineEdit(dialog.get());
    field->setObjectName(u"comingUpField"_s);
    auto *ok = new QPushButton(u"OK"_s, dialog.get());
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    auto *column = new QVBoxLayout(dialog.get());
    column->addWidget(field);
    column->addWidget(ok);
    dialog->open();
    processEvents();
    EXPECT_TRUE(pollUntil([&] { return QApplication::focusWidget() == field; }));
    return dialog;
}

struct Place
{
    const char *name;
    QString layout;
    std::function<QWidget *(ScanningShop &)> open;
    // What the cashier's "5", "0", "0" and Enter did there, as before: checked after them.
    std::function<void(ScanningShop &, QWidget *over)> acted;
};

// Cola ×3 on the bill and `open`'s page or dialog over the register, a second before the keys come;
// what could change there is read before them, with no message showing.
struct Covered
{
    QPointer<QWidget> over;
    std::string before;
};

Covered coveredBy(ScanningShop &w, const std::function<QWidget *(ScanningShop &)> &open)
{
    w.add(u"DRINK001"_s, 3);
    w.afterTheGap();
    // Guarded: a code that paid closes the page.
    const QPointer<QWidget> over = open(w);
    if (!over)
        return {};
    std::string before = whatCouldChange(w, over);
    w.messenger->hideCurrentSnackBar();
    w.wedgeClock->advance(1000);
    return {over, std::move(before)};
}

void aSaleIsStored(ScanningShop &w, QWidget *, const QString &method)
{
    ASSERT_TRUE(pollUntil([&] { return w.bills().size() == 1; }));
    EXPECT_EQ(w.bills().first().paymentMode, method);
    EXPECT_TRUE(pollUntil([&] { return !checkoutPage(w); }));
}

} // namespace

// A page or dialog over the register holds the cashier. A code at a scanner's pace is typed into no
// field there, answers no question, pays nothing and adds nothing: the page or dialog stays as it
// was, and the scan is said. The cashier's "500" and Enter, at a person's pace, act there as before.
TEST(RegisterCover, ACodeOverTheRegisterIsNeverTypedAnsweredOrPaidWith)
{
    const Place places[] = {
        {"the payment page, cash, nothing tendered", u"dashboard"_s, [](ScanningShop &w) { return payingWith(w); },
         [](ScanningShop &w, QWidget *over) { aSaleIsStored(w, over, u"Cash"_s); }},
        {"the payment page, cash, 500 typed", u"dashboard"_s,
         [](ScanningShop &w) {
             QWidget *page = payingWith(w);
             keysIntoTheFocus(w, u"500"_s, 60);
             w.afterTheGap();
             EXPECT_EQ(checkoutPage(w)->tenderedText(), u"500"_s);
             return page;
         },
         [](ScanningShop &w, QWidget *over) { aSaleIsStored(w, over, u"Cash"_s); }},
        {"the payment page, card, the total tendered", u"dashboard"_s,
         [](ScanningShop &w) { return payingWith(w, u"Card"_s); },
         [](ScanningShop &w, QWidget *over) { aSaleIsStored(w, over, u"Card"_s); }},
        // Paid by card, so that the field's Enter, which it hands to the page, completes the sale.
        {"the payment page's phone field", u"dashboard"_s,
         [](ScanningShop &w) { return payingWith(w, u"Card"_s, u"customerPhoneField"_s); },
         [](ScanningShop &w, QWidget *over) {
             EXPECT_EQ(over->findChild<QLineEdit *>(u"customerPhoneField"_s)->text(), u"500"_s);
             aSaleIsStored(w, over, u"Card"_s);
         }},
        {"the Void Bill question", u"dashboard"_s,
         [](ScanningShop &w) {
             w.actions()->showVoidConfirmation();
             return waitForTheDialog(w, u"voidBillDialog"_s);
         },
         [](ScanningShop &w, QWidget *) { EXPECT_TRUE(pollUntil([&] { return w.lines().empty(); })); }},
        {"the Printer Not Connected question", u"scanner"_s,
         [](ScanningShop &w) {
             w.cashier(Qt::Key_F9);
             return waitForTheDialog(w, u"printerNotConnectedDialog"_s);
         },
         [](ScanningShop &w, QWidget *) { EXPECT_TRUE(pollUntil([&] { return w.bills().size() == 1; })); }},
        {"Set Quantity", u"dashboard"_s,
         [](ScanningShop &w) {
             w.find<CartView>(u"cartView"_s)->showQuantityDialog(0);
             return waitForTheDialog(w, u"quantityDialog"_s);
         },
         [](ScanningShop &w, QWidget *) {
             EXPECT_TRUE(pollUntil([&] { return w.lines() == std::map<std::string, qint64>{{"Cola 300ml", 500}}; }));
         }},
        {"Override Price", u"dashboard"_s,
         [](ScanningShop &w) {
             w.find<CartView>(u"cartView"_s)->showPriceDialog(0);
             return waitForTheDialog(w, u"priceDialog"_s);
         },
         [](ScanningShop &w, QWidget *) {
             EXPECT_TRUE(pollUntil([&] { return w.bill()->state().items.first().item.price == 500.0; }));
         }},
        {"the discount dialog", u"dashboard"_s,
         [](ScanningShop &w) {
             w.find<QPushButton>(u"footerDiscount"_s)->click();
             return waitForTheDialog(w, u"billDiscountDialog"_s);
         },
         // More than the bill: Apply says so, as it does for any amount typed.
         [](ScanningShop &, QWidget *over) {
             EXPECT_TRUE(static_cast<BillDiscountDialog *>(over)->refusal().startsWith(
                 u"The discount cannot be more than the bill"_s));
         }},
        {"Hold Bill's name", u"dashboard"_s,
         [](ScanningShop &w) {
             w.actions()->holdCurrentBill();
             return waitForTheDialog(w, u"holdBillDialog"_s);
         },
         [](ScanningShop &w, QWidget *) {
             auto held = w.container().read(heldBillsProvider);
             ASSERT_TRUE(pollUntil([&] { return held->state().size() == 1; }));
             EXPECT_EQ(held->state().first().label, u"500"_s);
         }},
    };
    for (const Place &place : places)
        for (const bool scanner : {true, false}) {
            SCOPED_TRACE(std::string(place.name) + (scanner ? ": a scanned code" : ": the cashier's 500"));
            ScanningShop w(place.layout);
            ASSERT_TRUE(pollUntil([&] { return billingModeName(w.screen()->mode()) == place.layout; }));
            const auto [over, before] = coveredBy(w, place.open);
            ASSERT_NE(over, nullptr);
            ASSERT_TRUE(w.screen()->isCovered());
            if (scanner) {
                scanKeys(w, code);
                scanEnd(w);
                EXPECT_TRUE(w.waitMessage(coveredScan));
                w.afterTheGap();
                EXPECT_EQ(whatCouldChange(w, over), before);
                EXPECT_EQ(cover(w), over.data());
            } else {
                keysIntoTheFocus(w, u"500"_s, 60);
                enterIntoTheFocus(w, 60);
                place.acted(w, over);
                w.afterTheGap();
                EXPECT_NE(w.message(), coveredScan);
            }
        }
}

// A dialog that comes up in the middle of a code gets none of it; the cashier's "5" typed a
// moment before it comes acts first, and their "00" and Enter then act in it.
TEST(RegisterCover, ADialogComingUpDuringACodeGetsNoneOfIt)
{
    for (const bool scanner : {true, false}) {
        SCOPED_TRACE(scanner ? "a scanned code" : "the cashier's 500");
        ScanningShop w(u"dashboard"_s);
        w.add(u"DRINK001"_s, 3);
        w.afterTheGap();
        w.wedgeClock->advance(1000);
        keysIntoTheFocus(w, scanner ? code.left(3) : u"5"_s, scanner ? 1 : 60);
        w.wedgeClock->advance(scanner ? 1 : 60);
        const std::unique_ptr<QDialog> dialog = dialogComingUp(w);
        const auto *field = dialog->findChild<QLineEdit *>(u"comingUpField"_s);
        keysIntoTheFocus(w, scanner ? code.mid(3) : u"00"_s, scanner ? 1 : 60);
        enterIntoTheFocus(w, scanner ? 1 : 60);
        w.afterTheGap();
        if (scanner) {
            EXPECT_TRUE(w.waitMessage(coveredScan));
            EXPECT_EQ(field->text(), QString());
            EXPECT_TRUE(dialog->isVisible());
        } else {
            EXPECT_EQ(field->text(), u"00"_s);
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        }
        EXPECT_EQ(w.lines(), (std::map<std::string, qint64>{{"Cola 300ml", 3}}));
    }
}

// A field made for a code over the register takes it as it comes: the manual item dialog's code
// field gets the scanned code and its Enter adds that item.
TEST(RegisterCover, AFieldForCodesOverTheRegisterStillTakesACode)
{
    ScanningShop w(u"scanner"_s);
    w.find<ScannerView>(u"scannerView"_s)->onManual();
    QWidget *dialog = waitForTheDialog(w, u"manualItemDialog"_s);
    ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget()->objectName() == u"manualItemCode"_s; }));
    ASSERT_TRUE(w.screen()->isCovered());
    w.wedgeClock->advance(1000);
    scanKeys(w, u"BHU200"_s);
    EXPECT_EQ(dialog->findChild<QLineEdit *>(u"manualItemCode"_s)->text(), u"BHU200"_s);
    scanEnd(w);
    EXPECT_TRUE(pollUntil([&] { return w.lines() == std::map<std::string, qint64>{{"Bhujia", 1}}; }));
    EXPECT_NE(w.message(), coveredScan);
}

// The customer picker sheet over the register holds the cashier as a dialog does. A code scanned
// while its list, Clear or Close has the keyboard picks no one, clears no one and adds nothing, and
// is said on the sheet; into its search it is typed, and nothing is said. The cashier's own keys act
// on each as before.
TEST(RegisterCover, ACodeOverTheCustomerPickerPicksNoOneAndAddsNothing)
{
    const struct
    {
        const char *name;
        QString control;
        // The cashier's keys there, at a person's pace, and what they did.
        std::function<void(ScanningShop &)> cashier;
        std::function<void(ScanningShop &, BillingCustomerPickerSheet *)> acted;
    } controls[] = {
        {"the list, its first row current", u"customerPickerList"_s, [](ScanningShop &w) { enterIntoTheFocus(w, 60); },
         [](ScanningShop &w, BillingCustomerPickerSheet *sheet) {
             EXPECT_EQ(sheet, nullptr);
             const auto attached = w.container().read(selectedBillingCustomerProvider)->state();
             EXPECT_EQ(attached ? attached->name : QString(), u"Asha Rao"_s);
         }},
        {"Clear", u"customerPickerClear"_s, [](ScanningShop &w) { keysIntoTheFocus(w, u" "_s, 60); },
         [](ScanningShop &w, BillingCustomerPickerSheet *sheet) {
             EXPECT_EQ(sheet, nullptr);
             EXPECT_FALSE(w.container().read(selectedBillingCustomerProvider)->state());
         }},
        {"Close", u"customerPickerClose"_s, [](ScanningShop &w) { keysIntoTheFocus(w, u" "_s, 60); },
         [](ScanningShop &w, BillingCustomerPickerSheet *sheet) {
             EXPECT_EQ(sheet, nullptr);
             EXPECT_EQ(w.container().read(selectedBillingCustomerProvider)->state()->name, u"Ravi Kumar"_s);
         }},
        {"the search", u"customerPickerSearch"_s, [](ScanningShop &w) { keysIntoTheFocus(w, u"98450"_s, 60); },
         [](ScanningShop &, BillingCustomerPickerSheet *sheet) {
             ASSERT_NE(sheet, nullptr);
             EXPECT_EQ(sheet->findChild<QLineEdit *>(u"customerPickerSearch"_s)->text(), u"98450"_s);
         }},
    };
    const auto openSheet = [](ScanningShop &w) {
        BillingCustomerPickerSheet *sheet = nullptr;
        for (BillingCustomerPickerSheet *open : w.window->findChildren<BillingCustomerPickerSheet *>())
            if (open->isVisible())
                sheet = open;
        return sheet;
    };
    for (const auto &control : controls)
        for (const bool scanner : {true, false}) {
            SCOPED_TRACE(std::string(control.name) + (scanner ? ": a scanned code" : ": the cashier's keys"));
            ScanningShop w(u"dashboard"_s);
            w.addItem(u"Masala Dosa"_s, 60, {.code = code});
            w.addCustomer(u"Asha Rao"_s, u"9845000001"_s);
            const Customer ravi = w.addCustomer(u"Ravi Kumar"_s, u"9845000002"_s);
            w.container().read(selectedBillingCustomerProvider)->setState(ravi);
            w.add(u"DRINK001"_s, 3);
            w.afterTheGap();
            w.find<QPushButton>(u"customerBarChip"_s)->click();
            ASSERT_TRUE(pollUntil([&] { return openSheet(w) && !openSheet(w)->isLoading(); }));
            // Guarded: a code that picks closes the sheet.
            const QPointer<BillingCustomerPickerSheet> sheet = openSheet(w);
            const QPointer<QListView> list = sheet->findChild<QListView *>(u"customerPickerList"_s);
            list->setCurrentIndex(list->model()->index(0, 0));
            const QPointer<QWidget> focus = sheet->findChild<QWidget *>(control.control);
            focus->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == focus; }));
            EXPECT_TRUE(w.screen()->isCovered());
            w.messenger->hideCurrentSnackBar();

            w.wedgeClock->advance(1000);
            if (scanner) {
                scanKeys(w, code);
                scanEnd(w);
                w.afterTheGap();
                EXPECT_TRUE(sheet && openSheet(w) == sheet);
                const auto attached = w.container().read(selectedBillingCustomerProvider)->state();
                EXPECT_EQ(attached ? attached->name : QString(), u"Ravi Kumar"_s);
                EXPECT_TRUE(focus && QApplication::focusWidget() == focus);
                if (control.control == u"customerPickerSearch"_s) {
                    EXPECT_EQ(qobject_cast<QLineEdit *>(focus)->text(), code);
                    processEvents();
                    EXPECT_EQ(w.message(), QString());
                } else {
                    EXPECT_TRUE(list && list->currentIndex().row() == 0);
                    EXPECT_TRUE(w.waitMessage(coveredScan));
                    EXPECT_TRUE(sheet && sheet->isAncestorOf(w.messenger->currentSnackBar()));
                }
            } else {
                control.cashier(w);
                // Long after the moment a person's held keys are handed over.
                w.wedgeClock->advance(300);
                processEvents();
                control.acted(w, openSheet(w));
                EXPECT_NE(w.message(), coveredScan);
            }
            EXPECT_EQ(w.lines(), (std::map<std::string, qint64>{{"Cola 300ml", 3}}));
        }
}

// The application busy for a moment inside a code scanned over the payment page, from 15 ms after
// its "8901" on: nothing of it is typed into the tender, and the code is said.
TEST(RegisterCover, ABusyMomentInsideACodeTypesNothingIntoThePaymentPage)
{
    for (const qint64 busy : {50, 100, 130}) {
        SCOPED_TRACE("busy for " + std::to_string(busy) + " ms");
        ScanningShop w(u"dashboard"_s);
        const auto [over, before] = coveredBy(w, [](ScanningShop &s) { return payingWith(s); });
        ASSERT_NE(over, nullptr);
        scanKeys(w, code.left(4));
        const qint64 last = w.wedgeClock->now;
        scanKeysUnread(w, code.mid(4) + u"\n"_s, last + 16);
        busyUntil(w, last + 15 + busy);
        EXPECT_TRUE(w.waitMessage(coveredScan));
        w.afterTheGap();
        EXPECT_EQ(whatCouldChange(w, over), before);
    }
}

namespace {

// A code's thirteen keys and its Enter, each `before(i)` ms after the one before.
std::vector<Stroke> codeStrokes(const std::function<qint64(int key)> &before)
{
    std::vector<Stroke> strokes;
    for (int i = 0; i <= code.size(); ++i)
        strokes.push_back({i == 0 ? 0 : before(i), i < code.size() ? code[i] : u'\n'});
    return strokes;
}

// Keys each `apart` ms after the one before, then the Enter `enterAfter` ms later.
std::vector<Stroke> typing(const QString &keys, qint64 apart, qint64 enterAfter)
{
    std::vector<Stroke> strokes;
    for (const QChar c : keys)
        strokes.push_back({strokes.empty() ? 0 : apart, c});
    strokes.push_back({enterAfter, u'\n'});
    return strokes;
}

std::vector<Customer> customers(ScanningShop &w)
{
    const QList<Customer> all = await(w.db->run([](Connection &c) { return c.customers().select().get(); }));
    return {all.begin(), all.end()};
}

struct TypedPlace
{
    const char *name;
    std::function<QWidget *(ScanningShop &)> open;
    // What a person's keys, typing `typed`, and their Enter did there.
    std::function<void(ScanningShop &, QWidget *over, const QString &typed)> acted;
};

} // namespace

// Over the register a burst is judged as a whole, by when its keys were typed. A scanner's code —
// keys a millisecond apart, in batches, with one slow interval anywhere, or at a slower setting up to
// 40 ms a key — is typed into nothing, answers nothing, pays nothing, and is said. A person's keys —
// a quick pair, a name with two quick letters, keys too slow to be one burst, a key held until it
// repeats — reach the field in order, and their Enter acts after them.
TEST(RegisterCover, ABurstOverTheRegisterIsJudgedAsAWhole)
{
    const TypedPlace places[] = {
        {"the payment page, cash, nothing tendered", [](ScanningShop &w) { return payingWith(w); },
         [](ScanningShop &w, QWidget *, const QString &typed) {
             if (typed.front().isDigit()) {
                 aSaleIsStored(w, nullptr, u"Cash"_s);
             } else {
                 EXPECT_TRUE(w.waitMessage(u"Amount tendered is less than total amount!"_s));
                 EXPECT_TRUE(w.bills().isEmpty());
             }
         }},
        {"the Void Bill question",
         [](ScanningShop &w) {
             w.actions()->showVoidConfirmation();
             return waitForTheDialog(w, u"voidBillDialog"_s);
         },
         [](ScanningShop &w, QWidget *, const QString &) {
             EXPECT_TRUE(pollUntil([&] { return w.lines().empty(); }));
         }},
        {"Set Quantity",
         [](ScanningShop &w) {
             w.find<CartView>(u"cartView"_s)->showQuantityDialog(0);
             return waitForTheDialog(w, u"quantityDialog"_s);
         },
         [](ScanningShop &w, QWidget *, const QString &typed) {
             if (typed.front().isDigit()) {
                 EXPECT_TRUE(pollUntil([&] {
                     return w.lines() == std::map<std::string, qint64>{{"Cola 300ml", typed.toLongLong()}};
                 }));
             } else {
                 EXPECT_TRUE(w.waitMessage(RegisterEntries::invalidQuantityMessage(typed)));
             }
         }},
        {"the customer form's name",
         [](ScanningShop &w) -> QWidget * {
             w.find<QPushButton>(u"customerBarChip"_s)->click();
             QPushButton *addNew = nullptr;
             EXPECT_TRUE(pollUntil([&] {
                 addNew = w.find<QPushButton>(u"customerPickerAddNew"_s);
                 return addNew && addNew->isVisible();
             }));
             addNew->click();
             QWidget *form = nullptr;
             EXPECT_TRUE(pollUntil([&] {
                 form = w.find<QWidget>(u"customerFormScreen"_s);
                 return form && form->isVisible();
             }));
             form->findChild<QLineEdit *>(u"customerPhone"_s)->setText(u"98450 12345"_s);
             auto *name = form->findChild<QLineEdit *>(u"customerName"_s);
             name->setFocus();
             EXPECT_TRUE(pollUntil([&] { return QApplication::focusWidget() == name; }));
             return form;
         },
         [](ScanningShop &w, QWidget *, const QString &typed) {
             EXPECT_TRUE(pollUntil([&] { return customers(w).size() == 1; }));
             const std::vector<Customer> saved = customers(w);
             ASSERT_EQ(saved.size(), 1u);
             EXPECT_EQ(saved.front().name, typed);
         }},
    };
    const struct
    {
        const char *name;
        std::vector<Stroke> strokes;
        QString typed; // none for a code
    } patterns[] = {
        {"a code, keys 1 ms apart", codeStrokes([](int) { return 1; }), {}},
        {"a code in batches of three 40 ms apart, the last its 0 and Enter",
         codeStrokes([](int i) { return i % 3 == 0 && i < 13 ? 38 : 1; }),
         {}},
        {"a code in batches of two 45 ms apart", codeStrokes([](int i) { return i % 2 == 0 && i < 13 ? 44 : 1; }), {}},
        {"a code with 70 ms after its first key", codeStrokes([](int i) { return i == 1 ? 70 : 1; }), {}},
        {"a code with 70 ms in its middle", codeStrokes([](int i) { return i == 7 ? 70 : 1; }), {}},
        {"a code with 70 ms before its Enter", codeStrokes([](int i) { return i == 13 ? 70 : 1; }), {}},
        {"a code, keys 25 ms apart", codeStrokes([](int) { return 25; }), {}},
        {"a code, keys 40 ms apart", codeStrokes([](int) { return 40; }), {}},
        {"5, 0, 0 and Enter 60 ms apart", typing(u"500"_s, 60, 60), u"500"_s},
        {"5 and 0 20 ms apart, Enter 80 ms later", typing(u"50"_s, 20, 80), u"50"_s},
        {"R 120 a 120 v 22 i 85 Enter", {{0, u'R'}, {120, u'a'}, {120, u'v'}, {22, u'i'}, {85, u'\n'}}, u"Ravi"_s},
        {"1, 0, 0 150 ms apart, then Enter", typing(u"100"_s, 150, 150), u"100"_s},
        {"5, 0, 0, 0 90 ms apart, then Enter", typing(u"5000"_s, 90, 90), u"5000"_s},
        {"a held 5 repeating every 40 ms, Enter 40 ms after its release",
         {{0, u'5', Stroke::press},
          {500, u'5', Stroke::repeat},
          {40, u'5', Stroke::repeat},
          {40, u'5', Stroke::repeat},
          {40, u'5', Stroke::repeat},
          {40, u'5', Stroke::release},
          {40, u'\n'}},
         u"55555"_s},
    };
    for (const TypedPlace &place : places)
        for (const auto &pattern : patterns) {
            SCOPED_TRACE(std::string(place.name) + ": " + pattern.name);
            ScanningShop w(u"dashboard"_s);
            const auto [over, before] = coveredBy(w, place.open);
            ASSERT_NE(over, nullptr);
            ASSERT_TRUE(w.screen()->isCovered());
            strike(w, pattern.strokes);
            if (pattern.typed.isEmpty()) {
                EXPECT_TRUE(w.waitMessage(coveredScan));
                w.afterTheGap();
                EXPECT_EQ(whatCouldChange(w, over), before);
                EXPECT_TRUE(customers(w).empty());
            } else {
                place.acted(w, over, pattern.typed);
                w.afterTheGap();
                EXPECT_NE(w.message(), coveredScan);
            }
        }
}
