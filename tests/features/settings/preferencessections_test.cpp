/*
 * Tests the seven Preferences bodies together. It covers the defaults on a fresh store, the key
 * and value each control writes, how stored values are shown, the limits on the archive window,
 * controls that depend on each other, and the bill archive action against a test database.
 * PreferencesWindow seeds the plugin preferences first, builds the bodies, and waits until the
 * shop profile, archive-days and print-mode holders have loaded. Its helpers click buttons, commit
 * line edits with Return and poll the store for a value in text form. The archive tests add bills
 * of chosen ages, go through the confirmation dialog, and read the result message and the bill
 * counts. The final test checks at which width the receipt preview moves beside the controls.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "awaittask.h"
#include "core/database/databasefailure.h"
#include "core/state/shopprofile.h"
#include "features/billing/presentation/billingsettingssections.h"
#include "features/dashboard/domain/dashboardstats.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/presentation/printingsettingssections.h"
#include "features/printing/presentation/receiptlayoutsection.h"
#include "features/settings/domain/billarchiveretentiondays.h"
#include "features/settings/presentation/billarchiveblock.h"
#include "features/settings/presentation/billingpreferencessection.h"
#include "features/settings/presentation/preferencessections.h"
#include "preferencesbodies.h"
#include "screenwindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The seven Preferences bodies in one shown window, on a store whose preferences are seeded first.
struct PreferencesWindow : ScreenWindow
{
    // The seeds go into the store before any body is built, so the holders load them as stored
    // values.
    explicit PreferencesWindow(const QVariantMap &seed = {})
    {
        for (auto it = seed.begin(); it != seed.end(); ++it)
            plugins().preferences.insert(it.key(), it.value());
        for (QWidget *body : preferencesBodies(container()))
            put(body);
        // Every holder has loaded once the language's has; then let the redraws run.
        EXPECT_TRUE(pollUntil([this] { return loaded(); }));
        processEvents();
    }

    // True only when all three holders that the bodies read have finished loading.
    bool loaded()
    {
        return container().read(shopProfileProvider)->isLoaded() &&
               container().read(billArchiveRetentionDaysProvider)->isLoaded() &&
               container().read(printModeProvider)->isLoaded();
    }
    // Gives an invalid QVariant when the key was never written.
    QVariant stored(const QString &key) { return plugins().preferences.value(key); }
    bool storesAs(const QString &key, const QString &value)
    {
        // Compares the text form, so a stored bool true matches "true" and a stored int 104
        // matches "104"; a missing key never matches.
        return pollUntil([&] { return stored(key).isValid() && stored(key).toString() == value; });
    }
    bool checked(const QString &name) { return find<QAbstractButton>(name)->isChecked(); }
    void click(const QString &name)
    {
        // A missing button fails the test at this point, and the null check stops a crash.
        auto *button = find<QAbstractButton>(name);
        EXPECT_NE(button, nullptr) << name.toStdString();
        if (button)
            button->click();
        processEvents();
    }
    void commitName(const QString &field, const QString &text)
    {
        auto *edit = find<QLineEdit>(field);
        edit->setFocus();
        // Selecting all first makes the typed text replace the old text, and Return commits it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        processEvents();
    }
};

} // namespace

TEST(PreferencesSections, FreshInstallationShowsTheDefaultsAndStoresStrict)
{
    PreferencesWindow w;
    // Even with nothing seeded, loading writes the print mode "strict" to the store.
    EXPECT_TRUE(w.storesAs(u"print_mode"_s, u"strict"_s));
    EXPECT_TRUE(w.checked(u"printModeStrict"_s));
    EXPECT_FALSE(w.checked(u"printModeRaw"_s));
    EXPECT_TRUE(w.checked(u"paperWidth80"_s));
    EXPECT_TRUE(w.checked(u"autoCutSwitch"_s));
    EXPECT_FALSE(w.checked(u"showPriceSwitch"_s));
    EXPECT_FALSE(w.checked(u"showTaxLineSwitch"_s));
    EXPECT_TRUE(w.checked(u"showQtySwitch"_s));
    EXPECT_FALSE(w.checked(u"showTaxColumnSwitch"_s));
    // At the default 80 mm roll the tax column switch can be used; the price column field stays
    // disabled while unit prices are off.
    EXPECT_TRUE(w.find<QCheckBox>(u"showTaxColumnSwitch"_s)->isEnabled());
    EXPECT_FALSE(w.find<QLineEdit>(u"priceColumnField"_s)->isEnabled());
    EXPECT_TRUE(w.checked(u"instantBillSwitch"_s));
    EXPECT_TRUE(w.checked(u"quickCheckout_askPayment"_s));
    EXPECT_EQ(w.find<QLabel>(u"archiveWindowLabel"_s)->text(), u"Active window: 365 days"_s);
    EXPECT_EQ(w.find<QSlider>(u"archiveWindowSlider"_s)->value(), 365);
    EXPECT_TRUE(w.checked(u"billNumberContinuous"_s));
    EXPECT_FALSE(w.checked(u"billNumberDaily"_s));
    EXPECT_EQ(w.find<QComboBox>(u"appLanguageList"_s)->currentData().toString(), u"en"_s);
    EXPECT_TRUE(w.find<QCheckBox>(u"kotEnabledSwitch"_s)->isVisible());
    EXPECT_FALSE(w.find<QCheckBox>(u"kotPrintOnCheckoutSwitch"_s)->isVisible());
    EXPECT_TRUE(w.checked(u"staffRoleAdmin"_s));
    EXPECT_FALSE(w.checked(u"staffRoleCashier"_s));
    // The bill counts come from the database after the bodies are built, so the test polls for
    // them.
    EXPECT_TRUE(
        pollUntil([&] { return w.find<QLabel>(u"billCountsLabel"_s)->text() == u"Active bills: 0 · Archived: 0"_s; }));
    EXPECT_FALSE(w.find<QWidget>(u"archiveRecommendation"_s)->isVisible());
}

TEST(PreferencesSections, EachControlStoresItsKeyAndValue)
{
    struct Case
    {
        const char *name;
        std::function<void(PreferencesWindow &)> act;
        QString key;
        QString value;
    };
    // Each case runs in a fresh window, so the store shows the effect of a single control; each
    // switch is flipped from the default seen in the fresh-install test.
    const Case cases[] = {
        {"raw mode", [](auto &w) { w.click(u"printModeRaw"_s); }, u"print_mode"_s, u"raw"_s},
        {"4-inch", [](auto &w) { w.click(u"paperWidth104"_s); }, u"paper_width_mm"_s, u"104"_s},
        {"58 mm", [](auto &w) { w.click(u"paperWidth58"_s); }, u"paper_width_mm"_s, u"58"_s},
        {"auto-cut", [](auto &w) { w.click(u"autoCutSwitch"_s); }, u"receipt_auto_cut"_s, u"false"_s},
        {"category-wise", [](auto &w) { w.click(u"printCategoryWiseSwitch"_s); }, u"shop_print_category_wise"_s,
         u"true"_s},
        {"bill modification", [](auto &w) { w.click(u"billModificationSwitch"_s); }, u"shop_allow_bill_modification"_s,
         u"false"_s},
        {"unit price", [](auto &w) { w.click(u"showPriceSwitch"_s); }, u"shop_receipt_show_price"_s, u"true"_s},
        {"tax column", [](auto &w) { w.click(u"showTaxColumnSwitch"_s); }, u"shop_receipt_show_tax_column"_s,
         u"true"_s},
        {"tax lines", [](auto &w) { w.click(u"showTaxLineSwitch"_s); }, u"shop_receipt_show_tax"_s, u"true"_s},
        {"item count", [](auto &w) { w.click(u"showItemCountSwitch"_s); }, u"shop_receipt_show_item_count"_s,
         u"false"_s},
        {"prices include tax", [](auto &w) { w.click(u"pricesIncludeTaxSwitch"_s); }, u"shop_prices_include_tax"_s,
         u"true"_s},
        {"decimals", [](auto &w) { w.click(u"itemDecimalsSwitch"_s); }, u"shop_receipt_show_item_decimals"_s,
         u"false"_s},
        {"item name trimmed", [](auto &w) { w.commitName(u"itemColumnField"_s, u"  Product  "_s); },
         u"shop_receipt_col_item"_s, u"Product"_s},
        {"count label", [](auto &w) { w.commitName(u"itemCountLabelField"_s, u"Pieces"_s); },
         u"shop_receipt_item_count_label"_s, u"Pieces"_s},
        {"instant bill", [](auto &w) { w.click(u"instantBillSwitch"_s); }, u"instant_bill_enabled"_s, u"false"_s},
        {"direct print", [](auto &w) { w.click(u"quickCheckout_directPrint"_s); }, u"quick_checkout_mode"_s,
         u"directPrint"_s},
        {"slider end",
         [](auto &w) {
             auto *slider = w.template find<QSlider>(u"archiveWindowSlider"_s);
             slider->setFocus();
             // End moves the slider to its highest value, stored as 730 days.
             QTest::keyClick(slider, Qt::Key_End);
         },
         u"bill_archive_retention_days"_s, u"730"_s},
        {"slider arrow",
         [](auto &w) {
             auto *slider = w.template find<QSlider>(u"archiveWindowSlider"_s);
             slider->setFocus();
             // From the default 365 days, one Left press stores 360.
             QTest::keyClick(slider, Qt::Key_Left);
         },
         u"bill_archive_retention_days"_s, u"360"_s},
        {"daily numbers", [](auto &w) { w.click(u"billNumberDaily"_s); }, u"bill_number_mode"_s, u"daily"_s},
        {"language",
         [](auto &w) {
             auto *list = w.template find<QComboBox>(u"appLanguageList"_s);
             list->setFocus();
             QTest::keyClick(list, Qt::Key_Down);
             // Two Down presses from the default "en" select the entry stored as "ta".
             QTest::keyClick(list, Qt::Key_Down);
         },
         u"app_language"_s, u"ta"_s},
        {"kot", [](auto &w) { w.click(u"kotEnabledSwitch"_s); }, u"kot_enabled"_s, u"true"_s},
        {"cashier", [](auto &w) { w.click(u"staffRoleCashier"_s); }, u"staff_role_v1"_s, u"cashier"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A shop name is seeded so that any profile write that lost other fields would show up in
        // the check below.
        PreferencesWindow w({{u"shop_name"_s, u"Corner Shop"_s}});
        c.act(w);
        EXPECT_TRUE(w.storesAs(c.key, c.value)) << w.stored(c.key).toString().toStdString();
        // Profile controls rewrite the whole profile with only their field changed.
        EXPECT_EQ(w.stored(u"shop_name"_s).toString(), u"Corner Shop"_s);
    }
}

TEST(PreferencesSections, StoredValuesShowAsTheLoadRulesSay)
{
    {
        SCOPED_TRACE("print mode of another spelling, odd paper width");
        // "RAW" in capitals does not select raw mode; strict is shown but the stored spelling is
        // left as it is. 76 is not one of the three widths, so no width button is checked.
        PreferencesWindow w({{u"print_mode"_s, u"RAW"_s}, {u"paper_width_mm"_s, 76}});
        EXPECT_TRUE(w.checked(u"printModeStrict"_s));
        EXPECT_EQ(w.stored(u"print_mode"_s).toString(), u"RAW"_s);
        for (const auto *name : {u"paperWidth80", u"paperWidth104", u"paperWidth58"})
            EXPECT_FALSE(w.checked(QString::fromUtf16(name)));
        // 76 mm is narrower than 80: the tax column is out of reach.
        EXPECT_FALSE(w.find<QCheckBox>(u"showTaxColumnSwitch"_s)->isEnabled());
    }
    {
        SCOPED_TRACE("detailed legacy layout, tax column stored on at 58 mm");
        // The stored "detailed" layout turns on the price and tax line switches; the tax column
        // stays off and disabled at 58 mm, even though it is stored as on.
        PreferencesWindow w({{u"shop_receipt_layout"_s, u"detailed"_s},
                             {u"paper_width_mm"_s, 58},
                             {u"shop_receipt_show_tax_column"_s, true}});
        EXPECT_TRUE(w.checked(u"showPriceSwitch"_s));
        EXPECT_TRUE(w.checked(u"showTaxLineSwitch"_s));
        EXPECT_FALSE(w.checked(u"showTaxColumnSwitch"_s));
        EXPECT_FALSE(w.find<QCheckBox>(u"showTaxColumnSwitch"_s)->isEnabled());
        EXPECT_FALSE(w.find<QLineEdit>(u"taxColumnField"_s)->isEnabled());
    }
    // The labels show the stored number unchanged, while the slider stops at its limits: 1000
    // shows as 730 and 10 shows as 30. The stored value is not rewritten.
    for (const auto &[stored, slider] : {std::pair{1000, 730}, std::pair{10, 30}}) {
        SCOPED_TRACE(stored);
        PreferencesWindow w({{u"bill_archive_retention_days"_s, stored}});
        EXPECT_EQ(w.find<QLabel>(u"archiveWindowLabel"_s)->text(), u"Active window: %1 days"_s.arg(stored));
        EXPECT_EQ(w.find<QLabel>(u"archiveWindowSliderValue"_s)->text(), u"%1 d"_s.arg(stored));
        EXPECT_EQ(w.find<QSlider>(u"archiveWindowSlider"_s)->value(), slider);
        EXPECT_EQ(w.stored(u"bill_archive_retention_days"_s).toInt(), stored);
    }
}

TEST(PreferencesSections, ArchiveWindowSetterClampsAndTheLoadDoesNot)
{
    TestEnv env;
    env.plugins().preferences.insert(u"bill_archive_retention_days"_s, 5000);
    auto holder = env.container().read(billArchiveRetentionDaysProvider);
    await(holder->whenLoaded());
    EXPECT_EQ(holder->state(), 5000);
    // The loaded 5000 is kept as it is, but setDays keeps values between 30 and 3650: 5000 gives
    // 3650, 7 gives 30 and 400 stays 400. The store receives the kept value.
    for (const auto &[asked, kept] : {std::pair{5000, 3650}, std::pair{7, 30}, std::pair{400, 400}}) {
        await(holder->setDays(asked));
        EXPECT_EQ(holder->state(), kept);
        EXPECT_EQ(env.plugins().preferences.value(u"bill_archive_retention_days"_s).toInt(), kept);
    }
    // A refused write still moves the window for this run.
    env.plugins().failPreferenceWrites = true;
    await(holder->setDays(90));
    EXPECT_EQ(holder->state(), 90);
    // The store still holds 400 from the last write that succeeded.
    EXPECT_EQ(env.plugins().preferences.value(u"bill_archive_retention_days"_s).toInt(), 400);
}

TEST(PreferencesSections, NarrowRollTurnsTheTaxColumnOffForGood)
{
    PreferencesWindow w({{u"shop_receipt_show_tax_column"_s, true}});
    EXPECT_TRUE(w.checked(u"showTaxColumnSwitch"_s));
    EXPECT_TRUE(w.find<QLineEdit>(u"taxColumnField"_s)->isEnabled());
    w.click(u"paperWidth58"_s);
    // Choosing 58 mm also writes the tax column off; going back to 80 mm enables the switch again
    // but leaves it off.
    EXPECT_TRUE(w.storesAs(u"shop_receipt_show_tax_column"_s, u"false"_s));
    EXPECT_TRUE(w.storesAs(u"paper_width_mm"_s, u"58"_s));
    w.click(u"paperWidth80"_s);
    EXPECT_TRUE(w.storesAs(u"paper_width_mm"_s, u"80"_s));
    EXPECT_TRUE(pollUntil([&] { return w.find<QCheckBox>(u"showTaxColumnSwitch"_s)->isEnabled(); }));
    EXPECT_FALSE(w.checked(u"showTaxColumnSwitch"_s));
}

TEST(PreferencesSections, ColumnNamesIgnoreBlanksAndTheCountLabelComesAndGoes)
{
    PreferencesWindow w({{u"shop_receipt_col_item"_s, u"Item"_s}});
    auto *item = w.find<QLineEdit>(u"itemColumnField"_s);
    item->setFocus();
    item->clear();
    QTest::keyClicks(item, u"   "_s);
    w.find<QLineEdit>(u"totalColumnField"_s)->setFocus(); // focus loss commits
    processEvents();
    processEvents();
    // Text that is blank after trimming is not stored, and the field keeps the blanks as they were
    // typed.
    EXPECT_EQ(w.stored(u"shop_receipt_col_item"_s).toString(), u"Item"_s);
    EXPECT_EQ(item->text(), u"   "_s);

    w.commitName(u"itemCountLabelField"_s, u"Units"_s);
    EXPECT_TRUE(w.storesAs(u"shop_receipt_item_count_label"_s, u"Units"_s));
    w.click(u"showItemCountSwitch"_s);
    EXPECT_TRUE(w.storesAs(u"shop_receipt_show_item_count"_s, u"false"_s));
    EXPECT_TRUE(pollUntil([&] { return !w.find<QLineEdit>(u"itemCountLabelField"_s)->isVisible(); }));
    // Turning the item count off hides its label field, but the stored label stays.
    EXPECT_EQ(w.stored(u"shop_receipt_item_count_label"_s).toString(), u"Units"_s);
}

TEST(PreferencesSections, TwoQuickChangesAreBothKept)
{
    PreferencesWindow w;
    // Two profile changes are made right after each other, and the second must not remove the
    // first from the store.
    w.click(u"printCategoryWiseSwitch"_s);
    w.click(u"pricesIncludeTaxSwitch"_s);
    EXPECT_TRUE(w.storesAs(u"shop_prices_include_tax"_s, u"true"_s));
    EXPECT_TRUE(w.storesAs(u"shop_print_category_wise"_s, u"true"_s));
}

TEST(PreferencesSections, AFailedProfileSaveSaysSoAndShowsTheStoredValue)
{
    PreferencesWindow w;
    // Every write from now on is refused, so the save fails and the switch must return to its
    // stored value, false.
    w.plugins().failPreferenceWrites = true;
    w.click(u"printCategoryWiseSwitch"_s);
    EXPECT_TRUE(pollUntil([&] { return w.message().startsWith(u"Could not save: "_s); })) << w.message().toStdString();
    EXPECT_FALSE(w.checked(u"printCategoryWiseSwitch"_s));
}

TEST(PreferencesSections, InstantBillRowTogglesFromItsTitleToo)
{
    PreferencesWindow w;
    auto *title = w.find<QWidget>(u"billingSection"_s)->findChild<QLabel *>(u"sectionCardTitle"_s);
    ASSERT_NE(title, nullptr);
    // Clicking the billing card's title turns instant bill off; Space on the focused switch then
    // turns it back on.
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_TRUE(w.storesAs(u"instant_bill_enabled"_s, u"false"_s));
    EXPECT_FALSE(w.checked(u"instantBillSwitch"_s));
    w.find<QCheckBox>(u"instantBillSwitch"_s)->setFocus();
    QTest::keyClick(w.find<QCheckBox>(u"instantBillSwitch"_s), Qt::Key_Space);
    EXPECT_TRUE(w.storesAs(u"instant_bill_enabled"_s, u"true"_s));
}

TEST(PreferencesSections, KitchenSwitchHidesTheCheckoutSwitchButKeepsIt)
{
    PreferencesWindow w({{u"kot_enabled"_s, true}, {u"kot_print_on_checkout"_s, true}});
    EXPECT_TRUE(w.find<QCheckBox>(u"kotPrintOnCheckoutSwitch"_s)->isVisible());
    EXPECT_TRUE(w.checked(u"kotPrintOnCheckoutSwitch"_s));
    w.click(u"kotEnabledSwitch"_s);
    EXPECT_TRUE(w.storesAs(u"kot_enabled"_s, u"false"_s));
    EXPECT_TRUE(pollUntil([&] { return !w.find<QCheckBox>(u"kotPrintOnCheckoutSwitch"_s)->isVisible(); }));
    // Hiding the checkout switch leaves its stored value true.
    EXPECT_EQ(w.stored(u"kot_print_on_checkout"_s).toBool(), true);
}

TEST(PreferencesSections, BackupRecommendationThresholds)
{
    // All four cases fit this rule: active plus archived bills reaching 1500 gives the message.
    // 1200+299 gives none, 1200+300 gives one, 1500+0 gives one and 1499+0 gives none. The text
    // reports the total and the archived part.
    EXPECT_FALSE(BillArchiveBlock::backupRecommendation(1200, 299));
    EXPECT_EQ(BillArchiveBlock::backupRecommendation(1200, 300),
              u"You have 1500 bills (300 archived). That is above the level where we recommend taking a backup so "
              "you have bill history outside this device."_s);
    EXPECT_TRUE(BillArchiveBlock::backupRecommendation(1500, 0));
    EXPECT_FALSE(BillArchiveBlock::backupRecommendation(1499, 0));
}

namespace {

TestShop::LineOptions tea()
{
    // A one-line bill with a total of 10, added by the archive tests.
    return {.name = u"Tea"_s, .total = 10.0};
}

// Runs the archive action through its confirmation and answers the result message.
QString archiveAndConfirm(PreferencesWindow &w)
{
    // Hides any earlier message so the poll waits for this run's result and not an old one.
    w.messenger->hideCurrentSnackBar();
    w.click(u"archiveBillsButton"_s);
    EXPECT_TRUE(pollUntil([&] { return w.find<QDialog>(u"archiveConfirmDialog"_s) != nullptr; }));
    // The archive button stays disabled while the confirmation dialog is open.
    EXPECT_FALSE(w.find<QPushButton>(u"archiveBillsButton"_s)->isEnabled());
    w.find<QPushButton>(u"archiveConfirmDialogConfirm"_s)->click();
    const QStringList results{u"Archived "_s, u"No bills matched"_s, u"Archive failed: "_s};
    // The poll's result is not checked; if no result appears, the returned message fails the
    // caller's comparison.
    pollUntil([&] {
        return std::any_of(results.begin(), results.end(), [&](const QString &r) { return w.message().startsWith(r); });
    });
    return w.message();
}

} // namespace

TEST(PreferencesSections, ArchiveMovesBillsOlderThanTheWindow)
{
    // With a 10-day window, the bills from 11 and 30 days ago are older than the window, and the
    // one from 9 days ago is not.
    PreferencesWindow w({{u"bill_archive_retention_days"_s, 10}});
    const QDateTime now = QDateTime::currentDateTime();
    w.addBill({.at = now.addDays(-11), .lines = {tea()}});
    w.addBill({.at = now.addDays(-30), .lines = {tea()}});
    w.addBill({.at = now.addDays(-9), .lines = {tea()}});
    // Reading the stats provider creates it, so the test can later check that archiving removed
    // it.
    w.container().read(dashboardStatsProvider);

    w.click(u"archiveBillsButton"_s);
    ASSERT_TRUE(pollUntil([&] { return w.find<QDialog>(u"archiveConfirmDialog"_s) != nullptr; }));
    const QString text = w.find<QLabel>(u"archiveConfirmDialogText"_s)->text();
    EXPECT_TRUE(
        text.startsWith(u"Every bill before "_s + QLocale(u"en"_s).toString(now.addDays(-10).date(), u"ddd, MMM d"_s)))
        << text.toStdString();
    w.find<QPushButton>(u"archiveConfirmDialogCancel"_s)->click();
    EXPECT_TRUE(pollUntil([&] { return w.find<QPushButton>(u"archiveBillsButton"_s)->isEnabled(); }));
    // Cancelling the dialog archives nothing and enables the button again.
    EXPECT_EQ(w.count(u"archived_bills"_s), 0);

    EXPECT_EQ(archiveAndConfirm(w), u"Archived 2 bills."_s);
    EXPECT_EQ(w.count(u"archived_bills"_s), 2);
    EXPECT_FALSE(w.container().exists(dashboardStatsProvider));
    EXPECT_TRUE(
        pollUntil([&] { return w.find<QLabel>(u"billCountsLabel"_s)->text() == u"Active bills: 1 · Archived: 2"_s; }));
    EXPECT_TRUE(w.find<QPushButton>(u"archiveBillsButton"_s)->isEnabled());

    // A second run finds nothing older than the window and leaves the counts unchanged.
    EXPECT_EQ(archiveAndConfirm(w), u"No bills matched that cutoff."_s);
    EXPECT_EQ(w.find<QLabel>(u"billCountsLabel"_s)->text(), u"Active bills: 1 · Archived: 2"_s);
}

TEST(PreferencesSections, AFailedArchiveSaysWhyAndStillRefreshes)
{
    PreferencesWindow w;
    // 400 days ago is older than the default 365-day window.
    const QDateTime old = QDateTime::currentDateTime().addDays(-400);
    w.addBill({.at = old, .lines = {tea()}});
    // The trigger stops every insert into archived_bills with this text, which the failure message
    // must repeat.
    await(w.db->run([](Connection &c) {
        c.execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON archived_bills BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    }));
    w.container().read(dashboardStatsProvider);
    const QString message = archiveAndConfirm(w);
    EXPECT_TRUE(message.startsWith(u"Archive failed: "_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"disk is full"_s)) << message.toStdString();
    // Even when the archive fails, the stats provider is removed and the counts are loaded again.
    EXPECT_FALSE(w.container().exists(dashboardStatsProvider));
    EXPECT_TRUE(w.find<QPushButton>(u"archiveBillsButton"_s)->isEnabled());
    EXPECT_EQ(w.count(u"bills"_s), 1);
    EXPECT_TRUE(
        pollUntil([&] { return w.find<QLabel>(u"billCountsLabel"_s)->text() == u"Active bills: 1 · Archived: 0"_s; }));
}

// On a damaged file the archive is refused in the shop's words, not in the file check's report.
TEST(PreferencesSections, AnArchiveOnADamagedFileSaysSoInTheShopsWords)
{
    PreferencesWindow w;
    w.addBill({.at = QDateTime::currentDateTime().addDays(-400), .lines = {tea()}});
    // Damages the page header of the customers table; findDamage must then report damage.
    ASSERT_TRUE(w.reopenDamaged(u"customers"_s, DamagedPart::pageHeader));
    ASSERT_FALSE(await(DatabaseFailure::findDamage(*w.db)).isEmpty());
    EXPECT_EQ(archiveAndConfirm(w).toStdString(), "Archive failed: The database is damaged.");
    EXPECT_EQ(w.count(u"bills"_s), 1);
}

// The bodies were built before the restore: the archive works on the database it put in place.
TEST(PreferencesSections, ArchiveWorksOnTheDatabaseARestorePutInPlace)
{
    PreferencesWindow w({{u"bill_archive_retention_days"_s, 10}});
    w.addBill({.at = QDateTime::currentDateTime().addDays(-30), .lines = {tea()}});
    // Keeps the first database so the test can count what was left in it.
    const std::shared_ptr<AppDatabase> replaced = w.db;
    w.db = std::make_shared<AppDatabase>(w.dataDir() + u"/restored.sqlite"_s);
    // The bodies were built before this point, so the archive has to read the database provider
    // when it runs to reach the new file.
    w.container().overrideWith(appDatabaseProvider, w.db);
    // Both bills added to the new database are older than the 10-day window.
    w.addBill({.at = QDateTime::currentDateTime().addDays(-20), .lines = {tea()}});
    w.addBill({.at = QDateTime::currentDateTime().addDays(-40), .lines = {tea()}});

    EXPECT_EQ(archiveAndConfirm(w), u"Archived 2 bills."_s);
    EXPECT_EQ(w.count(u"archived_bills"_s), 2);
    EXPECT_TRUE(
        pollUntil([&] { return w.find<QLabel>(u"billCountsLabel"_s)->text() == u"Active bills: 0 · Archived: 2"_s; }));
    const qint64 leftBehind = await(replaced->run([](Connection &c) {
        Statement q = c.prepare(QStringLiteral("SELECT COUNT(*) FROM bills"));
        q.executeStep();
        return q.getInt64(0);
    }));
    // The bill from 30 days ago is still in the first database, untouched.
    EXPECT_EQ(leftBehind, 1);
    await(replaced->close());
}

TEST(PreferencesSections, PreviewStandsBesideTheControlsFrom720Pixels)
{
    TestEnv env;
    QWidget host;
    host.resize(1300, 900);
    auto &section =
        *new ReceiptLayoutSection(PrintingSettingsSections::receiptLayoutDeps(env.container()), false, &host);
    host.show();
    // 720 is the threshold: at 720 and 1200 the preview sits beside the controls, at 719 it does
    // not, and when beside the panel is at most 300 wide.
    for (const auto &[width, beside] : {std::pair{720, true}, std::pair{719, false}, std::pair{1200, true}}) {
        section.resize(width, 900);
        processEvents();
        EXPECT_EQ(section.previewBeside(), beside) << width;
        EXPECT_EQ(section.findChild<QWidget *>(u"receiptPreviewPanel"_s)->maximumWidth() == 300, beside) << width;
    }
}
