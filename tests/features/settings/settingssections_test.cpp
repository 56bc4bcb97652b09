/*
 * Drives the settings screen the way a user would, through a SettingsWindow, and checks what
 * reaches the preferences map, the shop profile state and the bottom messages. The General tab
 * tests cover branding fields saved on focus loss, saves on the General tab merging with saves on
 * the Shop Profile page, logo copies and the logo tile's looks, and switches writing their keys.
 * The Hardware tests follow the printer status panel and the outcomes of a test print, and the
 * About and Backup tests each check one button. Saves and screen updates land asynchronously, so
 * most checks poll with pollUntil, stored or messageIs instead of reading once.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/screendeps.h"
#include "core/onboarding/onboardingstate.h"
#include "core/platform/preferences.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/shopprofilesaver.h"
#include "features/billing/domain/diningtables.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printsettings.h"
#include "features/settings/presentation/generalsections.h"
#include "features/settings/presentation/settingsscreen.h"
#include "features/settings/presentation/shopprofilescreen.h"
#include "envvarguard.h"
#include "fakeblecentral.h"
#include "fakefilepicker.h"
#include "privatecupsd.h"
#include "settingswindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns the path it was given, so a decodable 8x8 image can be made and passed on in one
// expression; whether the save succeeded is not checked.
QString writePng(const QString &path)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.save(path, "PNG");
    return path;
}

} // namespace

TEST(GeneralTab, BrandingSavesEveryEditedFieldOnAnyFocusLossAndKeepsTheCaret)
{
    SettingsWindow w;
    const BrandingFields &f = w.screen()->brandingFields();
    ASSERT_TRUE(f.businessName->isVisibleTo(w.window.get()));
    // The footer already shows its stored default, so the fields have loaded the profile before
    // any edit is made.
    EXPECT_EQ(f.footerLine1->text(), u"Thank you for visiting!"_s);

    // The footer was edited first; leaving the name saves every field edited.
    f.footerLine1->setText(u"  Thanks, see you!  "_s);
    f.businessName->setText(u"  Corner Shop "_s);
    f.taxId->setText(u"GST-1"_s);
    f.storeAddress->setPlainText(u"1 Main Road\nPune"_s);
    // One FocusOut on the name field is enough: the footer, edited earlier and never left, is
    // saved with it, so a save gathers every field edited since the profile was last shown.
    w.leave(f.businessName);
    // The footer is stored trimmed ("  Thanks, see you!  " becomes "Thanks, see you!"), while the
    // next line shows the shop name is stored with its spaces; stored() polls, so the reads after
    // it see the landed save.
    ASSERT_TRUE(w.stored(ShopProfileKeys::receiptFooterLine1, u"Thanks, see you!"_s));
    EXPECT_EQ(w.prefs().value(ShopProfileKeys::shopName), u"  Corner Shop "_s);
    EXPECT_EQ(w.prefs().value(ShopProfileKeys::taxId), u"GST-1"_s);
    EXPECT_EQ(w.prefs().value(ShopProfileKeys::address), u"1 Main Road\nPune"_s);
    EXPECT_EQ(w.prefs().value(ShopProfileKeys::receiptFooterLine2), u"Please come again"_s);
    // The trimmed footer comes back into its field.
    ASSERT_TRUE(pollUntil([&] { return f.footerLine1->text() == u"Thanks, see you!"_s; }));

    // A new profile with an equal name leaves the caret and selection; a different one is shown.
    f.businessName->setCursorPosition(4);
    // Only the tax id changes, so the profile that comes back has the same name and the name
    // field's caret at 4 must survive the refresh.
    ShopProfileChanges taxOnly;
    taxOnly.taxId = u"GST-2"_s;
    await(w.env.container().read(shopProfileProvider)->saveProfile(w.profile().copyWith(taxOnly)));
    // Waits until the new profile has reached the fields, so the caret check runs after the
    // refresh and not before it.
    ASSERT_TRUE(pollUntil([&] { return f.taxId->text() == u"GST-2"_s; }));
    EXPECT_EQ(f.businessName->cursorPosition(), 4);
    ShopProfileChanges renamed;
    renamed.shopName = u"Other"_s;
    await(w.env.container().read(shopProfileProvider)->saveProfile(w.profile().copyWith(renamed)));
    EXPECT_TRUE(pollUntil([&] { return f.businessName->text() == u"Other"_s; }));

    // A failing save says so.
    w.env.plugins().failPreferenceWrites = true;
    f.footerLine2->setText(u"Bye"_s);
    w.leave(f.footerLine2);
    ASSERT_TRUE(pollUntil([&] { return w.messages->currentMessage().startsWith(u"Could not save: "_s); }));
    EXPECT_EQ(w.profile().receiptFooterLine2, u"Please come again"_s);
    // The field keeps what was typed, for the next focus loss to save.
    processEvents();
    EXPECT_EQ(f.footerLine2->text(), u"Bye"_s);
}

TEST(GeneralTab, BrandingAndShopProfilePageSavedTogetherKeepBothChanges)
{
    SettingsWindow w;
    const BrandingFields &f = w.screen()->brandingFields();
    // The page is built from the window's container, so it shares the shop profile holder and the
    // saver with the General tab.
    auto page = std::make_unique<ShopProfileScreen>(shopProfileScreenDeps(w.env.container()));
    page->show();
    processEvents();
    page->findChild<QLineEdit *>(u"phoneField"_s)->setText(u"98765 43210"_s);

    // Both saves start in the same turn: the footer from the General tab, the phone from the page.
    f.footerLine1->setText(u"See you soon"_s);
    w.leave(f.footerLine1);
    // The click comes right after the focus loss, before the General tab's save has landed; both
    // changes must survive, so neither save may write back the other's older copy.
    page->findChild<QPushButton *>(u"saveProfileButton"_s)->click();
    ASSERT_TRUE(w.messageIs(u"Shop profile saved successfully!"_s));
    EXPECT_EQ(w.profile().receiptFooterLine1, u"See you soon"_s);
    EXPECT_EQ(w.profile().phone, u"98765 43210"_s);
    EXPECT_EQ(w.prefs().value(ShopProfileKeys::receiptFooterLine1), u"See you soon"_s);
    EXPECT_EQ(w.prefs().value(ShopProfileKeys::phone), u"98765 43210"_s);
}

// The General tab and the Shop Profile page each save only the fields edited on them since they
// last showed the stored profile; a field not edited on one follows what the other saved.
TEST(GeneralTab, BrandingAndTheShopProfilePageKeepWhatTheOtherSaved)
{
    // The "Shop Profile" row clicked as the user does: it takes the focus from a General field.
    const auto openProfile = [](SettingsWindow &w) {
        // A real click moves the keyboard focus to the row, so a General field loses focus the way
        // it does for a user, not through leave().
        QTest::mouseClick(w.visible<QPushButton>(u"shopProfileRow"_s), Qt::LeftButton);
        // Null when the current page is not a ShopProfileScreen; every caller asserts on it before
        // use.
        return qobject_cast<ShopProfileScreen *>(w.router->currentPage());
    };
    const auto savePage = [](SettingsWindow &w, ShopProfileScreen *page) {
        QTest::mouseClick(page->findChild<QPushButton *>(u"saveProfileButton"_s), Qt::LeftButton);
        ASSERT_TRUE(w.messageIs(u"Shop profile saved successfully!"_s));
    };
    // Select-all followed by typed keys replaces the whole text, as typing over a field does, and
    // gives the field real key events rather than a setText.
    const auto retype = [](QLineEdit *field, const QString &text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    };
    // "Tea Stall" saved on the page, Back, and the focus moved from one General field to another.
    const auto nameSavedOnThePageThenAFocusChange = [&](SettingsWindow &w) {
        ShopProfileScreen *page = openProfile(w);
        ASSERT_TRUE(page);
        retype(page->findChild<QLineEdit *>(u"shopNameField"_s), u"Tea Stall"_s);
        savePage(w, page);
        // After Back, the wait for no pages above the shell makes the General fields visible
        // again; the two setFocus calls then make a General field lose focus, which saves anything
        // it still counts as edited.
        QTest::mouseClick(page->findChild<QPushButton *>(u"pageBack"_s), Qt::LeftButton);
        ASSERT_TRUE(pollUntil([&] { return w.router->pagesAboveShell() == 0; }));
        const BrandingFields &f = w.screen()->brandingFields();
        f.businessName->setFocus();
        f.taxId->setFocus();
    };
    // Name, address and phone are the values expected in the preferences afterwards; an empty
    // QString matches a key that is absent, since an absent key reads back as an empty string.
    struct Case
    {
        const char *steps;
        std::function<void(SettingsWindow &)> act;
        QString name;
        QString address;
        QString phone;
    };
    const std::vector<Case> cases = {
        {"an address typed in General, then at once Shop Profile, the phone and Save",
         [&](SettingsWindow &w) {
             QPlainTextEdit *address = w.screen()->brandingFields().storeAddress;
             address->setFocus();
             QTest::keyClicks(address, u"12 Main Road"_s);
             // The address's save is queued as the click takes the focus; the page opens before it lands.
             ShopProfileScreen *page = openProfile(w);
             ASSERT_TRUE(page);
             auto *phone = page->findChild<QLineEdit *>(u"phoneField"_s);
             retype(phone, u"98765 43210"_s);
             // The page's address, not edited there, shows the General tab's save once it lands.
             EXPECT_TRUE(pollUntil([&] {
                 return page->findChild<QPlainTextEdit *>(u"addressField"_s)->toPlainText() == u"12 Main Road"_s;
             }));
             EXPECT_EQ(phone->text(), u"98765 43210"_s);
             savePage(w, page);
         },
         u"POS Zembira Store"_s, u"12 Main Road"_s, u"98765 43210"_s},
        {"a shop name saved in Shop Profile, then back to Settings and a focus change in General",
         nameSavedOnThePageThenAFocusChange, u"Tea Stall"_s, QString(), QString()},
        // Both edited the name: the later save is kept, and General does not put its own back.
        {"a name typed in General, then at once Shop Profile, another name saved, back and a focus change",
         [&](SettingsWindow &w) {
             // The name typed here is never saved by the page, which saves "Tea Stall" instead;
             // the expected name shows that the General tab's older edit is dropped once the
             // page's save lands.
             retype(w.screen()->brandingFields().businessName, u"Corner Shop"_s);
             nameSavedOnThePageThenAFocusChange(w);
         },
         u"Tea Stall"_s, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.steps);
        // Each case builds its own window, so no profile, focus or queued save carries over from
        // the case before.
        SettingsWindow w;
        w.window->activateWindow();
        // Clicks and setFocus only move the keyboard focus, and so only send focus events, in an
        // active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
        c.act(w);
        // Every save asked for so far has landed once a later one has.
        const auto saver = w.env.container().read(shopProfileSaverProvider);
        // The save hands back the profile unchanged, so it changes nothing itself and only orders
        // the wait after every earlier save.
        ASSERT_TRUE(await(saver->save([](const ShopProfile &p) { return p; })));
        // Values are compared as std::string so that a failure prints both texts, followed by the
        // key that differed.
        for (const auto &[key, value] :
             {std::pair{ShopProfileKeys::shopName, c.name}, std::pair{ShopProfileKeys::address, c.address},
              std::pair{ShopProfileKeys::phone, c.phone}})
            EXPECT_EQ(w.prefs().value(key).toString().toStdString(), value.toStdString()) << key.toStdString();
        // The General fields show the stored profile.
        const BrandingFields &f = w.screen()->brandingFields();
        EXPECT_TRUE(
            pollUntil([&] { return f.businessName->text() == c.name && f.storeAddress->toPlainText() == c.address; }));
    }
}

TEST(GeneralTab, LogoCopyKeepsTheExtensionAsWritten)
{
    const struct
    {
        const char *source;
        const char *target;
    } names[] = {{"/p/Shop.PNG", "/d/branding/logo_42.PNG"},
                 {"/p/logo.final.jpeg", "/d/branding/logo_42.jpeg"},
                 {"/p/noextension", "/d/branding/logo_42"},
                 {"/p/.png", "/d/branding/logo_42"}};
    // The copy's name is "logo_" plus the stamp, plus the source's extension as written: ".PNG"
    // keeps its case, "logo.final.jpeg" keeps only the part after the last dot, and "noextension"
    // or a bare ".png" gets no extension.
    for (const auto &n : names)
        EXPECT_EQ(GeneralSections::logoTargetPath(u"/d"_s, QString::fromUtf8(n.source), 42),
                  QString::fromUtf8(n.target))
            << n.source;

    SettingsWindow w;
    FakeFilePicker picker(w.env.plugins());
    const QString source = writePng(QDir(w.env.dataDir()).filePath(u"Shop.PNG"_s));
    auto *tile = w.visible<QPushButton>(u"logoTile"_s);
    ASSERT_TRUE(tile);
    // No logo is set yet, so the tile shows the placeholder look.
    EXPECT_EQ(tile->property("look").toString(), u"placeholder"_s);

    // Cancel and a failing picker change nothing.
    picker.queueCancel();
    // Two answers are queued for two presses; the wait for two picker calls, plus an event pass,
    // lets both outcomes land before checking that no logo path was set.
    picker.queueError(u"panel failed"_s);
    w.press(tile);
    w.press(tile);
    ASSERT_TRUE(pollUntil([&] { return picker.calls().size() == 2; }));
    processEvents();
    EXPECT_FALSE(w.profile().logoPath.has_value());
    // The filter covers png, jpg, jpeg and webp.
    EXPECT_EQ(picker.calls().front().nameFilters, QStringList{u"Images (*.png *.jpg *.jpeg *.webp)"_s});

    std::optional<QString> first;
    // The same source is picked twice; each wait needs a path other than the first, so the second
    // pass only ends once a second, distinct copy is in the profile.
    for (int i = 0; i < 2; ++i) {
        picker.queuePath(source);
        w.press(tile);
        ASSERT_TRUE(pollUntil([&] { return w.profile().logoPath.has_value() && w.profile().logoPath != first; }));
        if (!first)
            first = w.profile().logoPath;
        QTest::qWait(2); // the next copy gets a later millisecond
    }
    const QDir branding(w.env.plugins().documentsDir + u"/branding"_s);
    // Exactly two copies exist, one per pick, and both keep the upper-case ".PNG" of the source.
    const QStringList copies = branding.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(copies.size(), 2);
    for (const QString &name : copies)
        EXPECT_TRUE(QRegularExpression(u"^logo_\\d+\\.PNG$"_s).match(name).hasMatch()) << name.toStdString();
    // The stored key and the profile state agree, and they hold the second copy, not the first.
    EXPECT_EQ(w.prefs().value(ShopProfileKeys::logoPath), w.profile().logoPath.value());
    EXPECT_NE(w.profile().logoPath, first);
    EXPECT_TRUE(pollUntil([&] { return tile->property("look").toString() == u"image"_s; }));

    // The three looks: a missing or empty file shows the store icon, an undecodable one the broken image.
    QFile empty(w.env.dataDir() + u"/empty.png"_s);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile junk(w.env.dataDir() + u"/junk.png"_s);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();
    // A missing file and an empty one both give the placeholder, a file with bytes that do not
    // decode gives broken, and the PNG written above gives image.
    EXPECT_EQ(GeneralSections::logoLookFor(w.env.dataDir() + u"/gone.png"_s), GeneralSections::LogoLook::placeholder);
    EXPECT_EQ(GeneralSections::logoLookFor(empty.fileName()), GeneralSections::LogoLook::placeholder);
    EXPECT_EQ(GeneralSections::logoLookFor(junk.fileName()), GeneralSections::LogoLook::broken);
    EXPECT_EQ(GeneralSections::logoLookFor(source), GeneralSections::LogoLook::image);
}

TEST(GeneralTab, ControlsWriteTheirKeys)
{
    SettingsWindow w;
    auto *dropdown = w.visible<QComboBox>(u"currencyDropdown"_s);
    ASSERT_TRUE(dropdown);
    // The dropdown lists eight currencies, and index 6 shows the symbol, the code and the name.
    ASSERT_EQ(dropdown->count(), 8);
    EXPECT_EQ(dropdown->itemText(6), u"RM  —  MYR - Malaysian Ringgit"_s);
    // The system-default button is absent while the currency is not a user choice.
    EXPECT_EQ(w.visible<QPushButton>(u"useSystemDefaultButton"_s), nullptr);

    // Keyboard choice of the next entry makes the currency manual.
    dropdown->setCurrentIndex(0);
    dropdown->setFocus();
    // Key_Down from index 0 selects index 1, whose symbol is stored as the selected currency, and
    // the choice also sets the user override to true.
    QTest::keyClick(dropdown, Qt::Key_Down);
    ASSERT_TRUE(w.stored(CurrencyKeys::selected, u"₹"_s));
    EXPECT_TRUE(w.stored(CurrencyKeys::userOverride, true));
    ASSERT_TRUE(pollUntil([&] { return w.visible<QPushButton>(u"useSystemDefaultButton"_s) != nullptr; }));
    // The button sets the override back to false, and the button then disappears.
    w.press(w.visible<QPushButton>(u"useSystemDefaultButton"_s));
    EXPECT_TRUE(w.stored(CurrencyKeys::userOverride, false));
    EXPECT_TRUE(pollUntil([&] { return w.visible<QPushButton>(u"useSystemDefaultButton"_s) == nullptr; }));

    // A bill's table is cleared when tables are turned off.
    auto selected = w.env.container().read(selectedBillingTableIdProvider);
    // Each switch is pressed once from its default, so the value is the opposite of that default:
    // the currency and table-management switches start off, and the auto-status and
    // customer-module switches start on.
    const struct
    {
        const char *control;
        QString key;
        QVariant value;
    } switches[] = {
        {"symbolTotalOnlySwitch", CurrencyKeys::symbolTotalOnly, true},
        {"tableManagementSwitch", DiningTableKeys::managementEnabled, true},
        {"tableAutoStatusSwitch", DiningTableKeys::autoStatus, false},
        {"customerModuleSwitch", u"customer_module_enabled"_s, false},
    };
    for (const auto &s : switches) {
        SCOPED_TRACE(s.control);
        QCheckBox *toggle = nullptr;
        // Polls for each switch, because the auto-status switch is only shown while table
        // management is on, which the press just before it turns on.
        ASSERT_TRUE(
            pollUntil([&] { return (toggle = w.visible<QCheckBox>(QString::fromUtf8(s.control))) != nullptr; }));
        w.press(toggle);
        EXPECT_TRUE(w.stored(s.key, s.value));
    }
    // The customer module is written first and published after, so its details go a turn later.
    EXPECT_TRUE(pollUntil([&] {
        return w.visible<QWidget>(u"loyaltyDetails"_s) == nullptr &&
               w.visible<QPushButton>(u"openCustomersButton"_s) == nullptr;
    }));

    // Table "t1" is selected and stored before table management is turned off.
    await(selected->select(u"t1"_s));
    ASSERT_TRUE(w.stored(DiningTableKeys::selectedTableId, u"t1"_s));
    // Turning tables off removes the stored table id, empties the holder's state and hides the
    // auto-status switch.
    w.press(w.visible<QCheckBox>(u"tableManagementSwitch"_s));
    EXPECT_TRUE(w.stored(DiningTableKeys::managementEnabled, false));
    EXPECT_TRUE(pollUntil([&] { return !w.prefs().contains(DiningTableKeys::selectedTableId); }));
    EXPECT_EQ(selected->state(), std::nullopt);
    EXPECT_EQ(w.visible<QCheckBox>(u"tableAutoStatusSwitch"_s), nullptr);
}

TEST(HardwareTab, StatusPanelFollowsThePrinter)
{
    SettingsWindow w;
    w.openTab(SettingsScreen::hardware);
    auto status = w.env.container().read(printerStatusProvider);
    auto *button = w.visible<QPushButton>(u"printTestReceiptButton"_s);
    ASSERT_TRUE(button);
    // With no printer, the test-print button is disabled and the panel gives the not-connected
    // texts.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(w.visible<QLabel>(u"printerStatusName"_s)->text(), u"No Printer Connected"_s);
    EXPECT_EQ(w.visible<QLabel>(u"systemHealthText"_s)->text(),
              u"Printer is not connected. Connect a printer to print receipts."_s);

    PrinterStatus usb;
    usb.type = PrinterConnectionType::usb;
    usb.isConnected = true;
    // A connected USB status with no saved name shows "Unknown Printer" and enables the button.
    status->setState(usb);
    processEvents();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(w.visible<QLabel>(u"printerStatusName"_s)->text(), u"Unknown Printer"_s);
    EXPECT_EQ(w.visible<QLabel>(u"printerStatusVia"_s)->text(), u"Connected via USB"_s);
    EXPECT_EQ(w.visible<QLabel>(u"systemHealthText"_s)->text(), u"Printer is ready to print receipts."_s);

    w.press(w.visible<QPushButton>(u"configurePrinterButton"_s));
    // The configure button routes to the printer settings location.
    EXPECT_TRUE(pollUntil([&] { return w.router->location() == u"/printer-settings"_s; }));
}

TEST(HardwareTab, TestPrintOutcomes)
{
    SettingsWindow w;
    w.openTab(SettingsScreen::hardware);
    // ble answers the app's Bluetooth calls on the same messenger that the window's environment
    // uses, and reports itself connected.
    FakeBleCentral ble(&w.env.messenger());
    ble.connected = true;
    auto status = w.env.container().read(printerStatusProvider);
    auto *button = w.visible<QPushButton>(u"printTestReceiptButton"_s);
    // Hides the current snack bar before pressing, so the same message shown again is seen as new.
    auto pressAndExpect = [&](const QString &message) {
        w.messages->hideCurrentSnackBar();
        w.press(button);
        return w.messageIs(message);
    };

    // USB without an open print queue.
    PrinterStatus usb;
    usb.type = PrinterConnectionType::usb;
    usb.savedName = u"Counter"_s;
    usb.isConnected = true;
    // A USB printer with a saved name still fails, because the window's printer service runs no
    // CUPS tool and so no print queue is open.
    status->setState(usb);
    processEvents();
    EXPECT_TRUE(pressAndExpect(u"Error printing: Exception: No printer connected"_s));

    // Bluetooth: the page reaches the printer; without a writable characteristic it fails.
    status->connectBluetooth(ble.device, u"Thermal58"_s);
    processEvents();
    EXPECT_EQ(w.visible<QLabel>(u"printerStatusVia"_s)->text(), u"Connected via Bluetooth"_s);
    EXPECT_TRUE(pressAndExpect(u"Test receipt sent to printer"_s));
    EXPECT_FALSE(ble.received.isEmpty());
    // The one service now has a single characteristic with both flags false, so the page finds
    // nothing to write to and reports that.
    ble.services = {{u"svc"_s, {{u"c"_s, false, false}}}};
    w.messages->hideCurrentSnackBar();
    w.press(button);
    EXPECT_TRUE(pollUntil([&] { return w.messages->currentMessage().startsWith(u"Error printing: "_s); }));
    EXPECT_TRUE(w.messages->currentMessage().contains(u"No writable characteristic found"_s));

    // Counted as connected with nowhere to send: nothing is sent and nothing claims success.
    for (const PrinterConnectionType type : {PrinterConnectionType::none, PrinterConnectionType::bluetooth}) {
        PrinterStatus odd;
        odd.type = type;
        odd.isConnected = true;
        status->setState(odd);
        processEvents();
        const QByteArray before = ble.received;
        EXPECT_TRUE(pressAndExpect(u"Error printing: No printer connected"_s));
        EXPECT_EQ(ble.received, before);
    }
}

TEST(HardwareTab, TestPrintReachesACupsQueue)
{
    PrivateCupsd cupsd;
    // The test is skipped when the private CUPS daemon cannot be started.
    START_PRIVATE_CUPSD_OR_SKIP(cupsd);
    // Print jobs sent to the "Counter" queue end up in sink.
    PrintSink &sink = cupsd.addSocketQueue(u"Counter"_s);
    SettingsWindow w;
    w.openTab(SettingsScreen::hardware);
    EnvVarGuard tmp("TMPDIR", w.env.dataDir().toUtf8());
    // Replaces the window's printer service, which runs no CUPS tool, with one built by the
    // default constructor, so the commands reach the private daemon.
    w.env.container().overrideWith(platformPrinterServiceProvider, std::make_shared<PlatformPrinterService>());
    auto prefs = w.env.container().read(preferencesProvider);
    // Raw print mode is stored before the printer connects.
    await(prefs->setString(PrintKeys::printMode, u"raw"_s));
    // Connecting the USB printer must succeed before the status holder is told about it.
    ASSERT_TRUE(await(w.env.container().read(printerServiceProvider)->connectUsbPrinter(u"Counter"_s)));
    w.env.container().read(printerStatusProvider)->connectUSB(u"Counter"_s, u"Counter"_s);
    processEvents();

    w.press(w.visible<QPushButton>(u"printTestReceiptButton"_s));
    ASSERT_TRUE(w.messageIs(u"Test receipt sent to printer"_s));
    // One job must reach the queue's sink, and it must carry bytes.
    ASSERT_TRUE(sink.waitForJobs(1));
    EXPECT_FALSE(sink.jobs().first().isEmpty());
}

TEST(AboutTab, ReplayTourResetsTheFlagAndAsksTheShell)
{
    SettingsWindow w;
    w.openTab(SettingsScreen::about);
    auto onboarding = w.env.container().read(onboardingProvider);
    // The request counter is read before the press, so the check after it needs an increase, not a
    // particular value.
    const int before = onboarding->state().spotlightTourRequest;
    w.press(w.visible<QPushButton>(u"replayTourButton"_s));
    EXPECT_TRUE(w.messageIs(u"App tour started — follow the highlights on the sidebar."_s));
    // Replaying clears the stored flag that marks the welcome tour as completed.
    EXPECT_TRUE(w.stored(OnboardingKeys::welcomeTourCompleted, false));
    EXPECT_GT(onboarding->state().spotlightTourRequest, before);
}

TEST(BackupTab, TeamManagementOpensTheTeamPage)
{
    SettingsWindow w;
    w.openTab(SettingsScreen::backupSync);
    w.press(w.visible<QPushButton>(u"openTeamManagementButton"_s));
    // The button routes to the team management location.
    EXPECT_TRUE(pollUntil([&] { return w.router->location() == u"/team-management"_s; }));
}
