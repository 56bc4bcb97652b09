/*
 * Tests the shop profile settings page. ProfilePage waits for the profile provider to load, then
 * builds the page. It saves by pressing Return on the save button and waiting for the messenger to
 * show an expected message, and it reads the preference store directly. The tests cover the
 * country shown and the UPI row, trimming on save while keeping keys the form does not show,
 * adding UPI to the payment methods, a failing write, a page built before loading ends, wheel
 * scrolling, and the question asked when leaving through the router with unsaved edits.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/screendeps.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appscrollbehavior.h"
#include "core/widgets/dampedscrollview.h"
#include "features/settings/presentation/shopprofilescreen.h"
#include "core/router/approuter.h"
#include "framefixture.h"
#include "pagewindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct ProfilePage : PageWindow
{
    using PageWindow::PageWindow;
    ShopProfileScreen *open()
    {
        await(container->read(shopProfileProvider)->whenLoaded());
        return put(new ShopProfileScreen(shopProfileScreenDeps(*container)));
    }
    QLineEdit *line(const QString &name) const { return find<QLineEdit>(name); }
    QComboBox *country() const { return find<QComboBox>(u"countryField"_s); }
    bool upiShown() const { return find<QWidget>(u"upiRow"_s)->isVisible(); }
    void save(const QString &message = u"Shop profile saved successfully!"_s)
    {
        press(find<QPushButton>(u"saveProfileButton"_s), Qt::Key_Return);
        // An ASSERT inside this helper returns only from save, not from the calling test. On
        // failure it prints the message actually shown.
        ASSERT_TRUE(pollUntil([&] { return this->message() == message; })) << this->message().toStdString();
    }
    QVariant stored(const QString &key) { return env.plugins().preferences.value(key); }
};
} // namespace

TEST(ShopProfilePage, OpensOnTheStoredCountryOrIndiaWithUpiForIndiaOnly)
{
    struct Case
    {
        std::optional<QString> stored;
        QString shown;
    };
    // Absent, "Germany" and "india" all show India. US and Indonesia are shown as stored, and
    // "india" is matched regardless of letter case.
    const std::vector<Case> cases = {{std::nullopt, u"India"_s},
                                     {u"US"_s, u"US"_s},
                                     {u"india"_s, u"India"_s},
                                     {u"Germany"_s, u"India"_s},
                                     {u"Indonesia"_s, u"Indonesia"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or(u"<absent>"_s).toStdString());
        ProfilePage w;
        if (c.stored)
            w.env.plugins().preferences.insert(ShopProfileKeys::country, *c.stored);
        w.open();
        EXPECT_EQ(w.country()->currentText(), c.shown);
        // The UPI row is visible only when India is the country shown.
        EXPECT_EQ(w.upiShown(), c.shown == u"India"_s);
    }

    // A stored country in another letter case is saved back as the one shown.
    ProfilePage w;
    w.env.plugins().preferences.insert(ShopProfileKeys::country, u"india"_s);
    w.open();
    w.save();
    EXPECT_EQ(w.stored(ShopProfileKeys::country), u"India"_s);
}

TEST(ShopProfilePage, SaveTrimsTheFieldsAndKeepsEverythingElse)
{
    ProfilePage w;
    auto &prefs = w.env.plugins().preferences;
    // Keys the form does not show; the save must write them back unchanged.
    prefs.insert(ShopProfileKeys::logoPath, u"/docs/branding/logo_1.PNG"_s);
    prefs.insert(ShopProfileKeys::receiptLayout, u"simple"_s);
    prefs.insert(ShopProfileKeys::receiptColItem, u"Dish"_s);
    prefs.insert(ShopProfileKeys::quickCheckoutMode, u"directUpi"_s);
    w.open();

    w.line(u"shopNameField"_s)->setText(u"  Tea Stall  "_s);
    // Only the leading newline and space and the trailing spaces are trimmed, so the inner line
    // break stays: "12 Main Road\nPune".
    w.find<QPlainTextEdit>(u"addressField"_s)->setPlainText(u"\n 12 Main Road\nPune  "_s);
    w.line(u"phoneField"_s)->setText(u" +91 98765 43210 "_s);
    // Spaces alone are saved as an empty string, not left absent.
    w.line(u"emailField"_s)->setText(u"   "_s);
    w.line(u"taxIdField"_s)->setText(u" 27ABCDE1234F1Z5"_s);
    w.line(u"upiIdField"_s)->setText(u" tea@bank "_s);
    // Another country hides the UPI field; its text is saved all the same.
    w.country()->setCurrentText(u"US"_s);
    EXPECT_FALSE(w.upiShown());
    // After this one press the save stores taxEnabled as false, while stockEnabled, never touched,
    // is stored as true.
    PageWindow::press(w.find<QCheckBox>(u"taxEnabledSwitch"_s));
    EXPECT_EQ(w.stored(ShopProfileKeys::taxEnabled), QVariant()); // nothing stored before the save
    w.save();

    const std::vector<std::pair<QString, QVariant>> expected = {
        {ShopProfileKeys::shopName, u"Tea Stall"_s},
        {ShopProfileKeys::address, u"12 Main Road\nPune"_s},
        {ShopProfileKeys::phone, u"+91 98765 43210"_s},
        {ShopProfileKeys::email, u""_s},
        {ShopProfileKeys::taxId, u"27ABCDE1234F1Z5"_s},
        {ShopProfileKeys::country, u"US"_s},
        {ShopProfileKeys::upiId, u"tea@bank"_s},
        {ShopProfileKeys::taxEnabled, false},
        {ShopProfileKeys::stockEnabled, true},
        {ShopProfileKeys::logoPath, u"/docs/branding/logo_1.PNG"_s},
        {ShopProfileKeys::receiptLayout, u"simple"_s},
        {ShopProfileKeys::receiptColItem, u"Dish"_s},
        {ShopProfileKeys::quickCheckoutMode, u"directUpi"_s},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(w.stored(key), value) << key.toStdString();
    // No payment-methods list was stored before, so this save leaves that key absent.
    EXPECT_FALSE(w.env.plugins().preferences.contains(PaymentMethodKeys::paymentMethods));
}

TEST(ShopProfilePage, IndiaAddsUpiOnlyWhenNoMethodIsUpiInAnyCase)
{
    struct Case
    {
        QVariant stored; // invalid: no stored list
        QVariant after;  // invalid: still nothing stored
    };
    // "upi" counts as UPI in any case, so that list is kept as it is; a list without UPI gets
    // "UPI" appended; and with no list, nothing is stored.
    const std::vector<Case> cases = {
        {QStringList{u"Cash"_s, u"Card"_s, u"upi"_s}, QStringList{u"Cash"_s, u"Card"_s, u"upi"_s}},
        {QStringList{u"Cash"_s, u"Card"_s}, QStringList{u"Cash"_s, u"Card"_s, u"UPI"_s}},
        {QVariant(), QVariant()},
        // A stored list that cannot be read is never replaced by "UPI" alone.
        {u"Cash,Card"_s, u"Cash,Card"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStringList().join(u',').toStdString());
        ProfilePage w;
        if (c.stored.isValid())
            w.env.plugins().preferences.insert(PaymentMethodKeys::paymentMethods, c.stored);
        w.open();
        w.save();
        const QVariant after = w.stored(PaymentMethodKeys::paymentMethods);
        // Validity is compared separately, so an absent value is not mistaken for an empty list.
        EXPECT_EQ(after.isValid(), c.after.isValid());
        EXPECT_EQ(after.toStringList(), c.after.toStringList());
    }
}

TEST(ShopProfilePage, AFailingSaveSaysSoAndAddsNothing)
{
    ProfilePage w;
    w.env.plugins().preferences.insert(PaymentMethodKeys::paymentMethods, QStringList{u"Cash"_s});
    w.open();
    auto profiles = w.container->read(shopProfileProvider);
    const ShopProfile before = profiles->state();
    w.line(u"shopNameField"_s)->setText(u"New Name"_s);
    // From here every preference write fails. The message names the first key the save tried,
    // shop_name.
    w.env.plugins().failPreferenceWrites = true;
    w.save(u"Could not save: Could not save the setting shop_name"_s);
    // The provider keeps its old profile, the field keeps the edit, and the payment methods are
    // unchanged.
    EXPECT_EQ(profiles->state(), before);
    EXPECT_EQ(w.line(u"shopNameField"_s)->text(), u"New Name"_s);
    EXPECT_EQ(w.stored(PaymentMethodKeys::paymentMethods).toStringList(), QStringList{u"Cash"_s});
}

TEST(ShopProfilePage, OpenedBeforeTheProfileLoadsWaitsForIt)
{
    ProfilePage w;
    w.env.plugins().preferences.insert(ShopProfileKeys::shopName, u"Stored Shop"_s);
    // Nothing has read the profile yet: the page is built while the first load runs.
    auto *page = w.put(new ShopProfileScreen(shopProfileScreenDeps(*w.container)));
    (void)page;
    // The save button becomes enabled once the page has the loaded profile, which is when the
    // stored name is in the field.
    ASSERT_TRUE(pollUntil([&] { return w.find<QPushButton>(u"saveProfileButton"_s)->isEnabled(); }));
    EXPECT_EQ(w.line(u"shopNameField"_s)->text(), u"Stored Shop"_s);
}

TEST(ShopProfilePage, TheFormScrollsOneStepPerNotchAndTheCountryOnlyWhenFocused)
{
    AppScrollBehavior::install(); // as the application does when it starts
    ProfilePage w;
    // A short window makes the form taller than its view, so it can scroll further than one
    // 80-pixel step.
    w.window->resize(1000, 360);
    w.open();
    auto *form = w.find<DampedScrollView>(u"pageScroll"_s);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->wheelStep(), 80);
    EXPECT_TRUE(form->isAncestorOf(w.line(u"shopNameField"_s)));
    ASSERT_GT(form->verticalScrollBar()->maximum(), 80);

    // The wheel over the drop-down, which does not have the focus, moves the form one step.
    const auto wheelDown = [](QWidget *target) {
        const QPointF pos(target->width() / 2.0, target->height() / 2.0);
        // An angle delta of -120 is one wheel notch downward. With a step of 80, one notch moves
        // the form's target offset from 0 to 80.
        QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    w.line(u"shopNameField"_s)->setFocus();
    // The drop-down has no focus, so the wheel scrolls the form and the country stays India.
    wheelDown(w.country());
    EXPECT_EQ(form->targetOffset(), 80);
    EXPECT_EQ(w.country()->currentText(), u"India"_s);
    w.country()->setFocus();
    // With focus, the drop-down takes the notch and moves to the next country, US, while the form
    // stays at 80.
    wheelDown(w.country());
    EXPECT_EQ(w.country()->currentText(), u"US"_s);
    EXPECT_EQ(form->targetOffset(), 80);
}

// Back (or Esc) with edits not saved asks "Save the changes to the shop profile?": Save stores them
// and leaves, Discard leaves without them, Cancel stays with them. Without edits the page just goes.
TEST(ShopProfilePage, LeavingWithUnsavedChangesAsksToSaveDiscardOrStay)
{
    FrameWindow w;
    auto open = [&]() -> ShopProfileScreen * {
        // The profile page is pushed over the settings page, so it sits one page above the shell.
        w.router->go(u"/settings"_s);
        w.router->push(u"/shop-profile"_s);
        // The page closed before is really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        processEvents();
        return qobject_cast<ShopProfileScreen *>(w.router->currentPage());
    };
    // Finds a visible top-level widget named saveChangesDialog, or returns null.
    auto question = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == u"saveChangesDialog" && top->isVisible())
                return top;
        return static_cast<QWidget *>(nullptr);
    };
    auto answer = [&](const QString &button) {
        // The question can open in a later turn, so it is polled for. A missing dialog is recorded
        // as a failure and no button is clicked.
        EXPECT_TRUE(pollUntil([&] { return question(); }));
        if (QWidget *dialog = question()) {
            EXPECT_EQ(dialog->findChild<QLabel *>(u"saveChangesDialogText"_s)->text(),
                      u"Save the changes to the shop profile?"_s);
            dialog->findChild<QPushButton *>(button)->click();
        }
        processEvents();
    };
    auto back = [&] {
        QTest::mouseClick(w.router->currentPage()->findChild<QPushButton *>(u"pageBack"_s), Qt::LeftButton);
        processEvents();
    };
    auto stored = [&] { return w.env.plugins().preferences.value(ShopProfileKeys::shopName); };
    auto profile = w.env.container().read(shopProfileProvider);
    await(profile->whenLoaded());
    w.window->activateWindow();
    // Escape is a shortcut of the active window, so the window must be active before any key test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));

    // No edits: no question.
    ASSERT_TRUE(open());
    back();
    EXPECT_EQ(question(), nullptr);
    // Without edits, Back leaves straight away and no pages remain above the shell.
    EXPECT_EQ(w.router->pagesAboveShell(), 0);

    // Cancel stays, with the edit still in its field.
    ShopProfileScreen *page = open();
    ASSERT_TRUE(page);
    page->findChild<QLineEdit *>(u"shopNameField"_s)->setText(u"Tea Stall"_s);
    ASSERT_TRUE(page->hasUnsavedChanges());
    back();
    answer(u"saveChangesDialogCancel"_s);
    EXPECT_EQ(w.router->pagesAboveShell(), 1);
    EXPECT_EQ(page->findChild<QLineEdit *>(u"shopNameField"_s)->text(), u"Tea Stall"_s);
    // Cancel writes nothing to the preferences.
    EXPECT_FALSE(stored().isValid());

    // Esc on the question is Cancel too.
    back();
    ASSERT_TRUE(pollUntil([&] { return question(); }));
    // The Escape goes to the dialog itself, and the page stays.
    QTest::keyClick(question(), Qt::Key_Escape);
    processEvents();
    EXPECT_EQ(w.router->pagesAboveShell(), 1);

    // Discard leaves without storing.
    back();
    answer(u"saveChangesDialogDiscard"_s);
    EXPECT_EQ(w.router->pagesAboveShell(), 0);
    EXPECT_FALSE(stored().isValid());
    // Discard leaves both the preferences and the provider without the edit.
    EXPECT_NE(profile->state().shopName, u"Tea Stall"_s);

    // Save stores the edit, then leaves; Escape on the page asks as Back does.
    page = open();
    ASSERT_TRUE(page);
    auto *name = page->findChild<QLineEdit *>(u"shopNameField"_s);
    name->setText(u"Tea Stall"_s);
    // The questions before took the window's activation; Escape is a key of the active window.
    w.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    name->setFocus();
    // Escape from the focused name field asks the same question as Back.
    QTest::keyClick(name, Qt::Key_Escape);
    answer(u"saveChangesDialogSave"_s);
    // Polled because the page leaves only after the write answers.
    ASSERT_TRUE(pollUntil([&] { return w.router->pagesAboveShell() == 0; }));
    EXPECT_EQ(stored(), u"Tea Stall"_s);
    EXPECT_EQ(profile->state().shopName, u"Tea Stall"_s);
}
