/*
 * Checks that preference changes made through the controls are written to the preferences file and
 * show again after a restart. putSections waits for the shop profile and archive-days holders to
 * load, then puts in all seven Preferences bodies. The test changes one control in each body and
 * waits for the profile fields to be saved. It then reads the file through PreferenceStore,
 * restarts the window, rebuilds the bodies and checks that every control shows the saved value.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "core/state/shopprofile.h"
#include "features/billing/presentation/billingsettingssections.h"
#include "features/printing/presentation/printingsettingssections.h"
#include "features/settings/domain/billarchiveretentiondays.h"
#include "features/settings/presentation/preferencessections.h"
#include "host/plugins/preferences/preferencestore.h"
#include "pagewindow.h"
#include "preferencesbodies.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Both holders are awaited before the bodies are built, so after a restart the controls are
// created from values already loaded from the file.
void putSections(PageWindow &w)
{
    await(w.container->read(shopProfileProvider)->whenLoaded());
    await(w.container->read(billArchiveRetentionDaysProvider)->whenLoaded());
    for (QWidget *body : preferencesBodies(*w.container))
        w.put(body);
    processEvents();
}

bool checked(PageWindow &w, const QString &name)
{
    return w.find<QAbstractButton>(name)->isChecked();
}

} // namespace

// Changes made from the keyboard are in preferences.json under their keys and show again after a restart.
TEST(PreferencesRestart, ChangesShowAgainAfterARestart)
{
    // Built with true, unlike the other PageWindow tests; this test uses preferencesFile() and
    // restart().
    PageWindow w(true);
    putSections(w);
    PageWindow::press(w.find<QPushButton>(u"printModeRaw"_s));
    PageWindow::press(w.find<QPushButton>(u"paperWidth104"_s));
    PageWindow::press(w.find<QCheckBox>(u"printCategoryWiseSwitch"_s));
    PageWindow::press(w.find<QPushButton>(u"quickCheckout_directPrint"_s), Qt::Key_Return);
    auto *item = w.find<QLineEdit>(u"itemColumnField"_s);
    item->setFocus();
    item->selectAll();
    QTest::keyClicks(item, u"Dish"_s);
    QTest::keyClick(item, Qt::Key_Return);
    // Home moves the slider to its lowest value, which the file then stores as 30.
    PageWindow::press(w.find<QSlider>(u"archiveWindowSlider"_s), Qt::Key_Home);
    PageWindow::press(w.find<QPushButton>(u"billNumberDaily"_s), Qt::Key_Enter);
    // Down moves the language list one entry past the default, which the file stores as "hi".
    PageWindow::press(w.find<QComboBox>(u"appLanguageList"_s), Qt::Key_Down);
    PageWindow::press(w.find<QCheckBox>(u"kotEnabledSwitch"_s));
    PageWindow::press(w.find<QPushButton>(u"staffRoleCashier"_s));
    auto profile = w.container->read(shopProfileProvider);
    // The profile fields are saved later, so the test polls for them; the processEvents after it
    // lets the other writes finish before the file is read.
    ASSERT_TRUE(pollUntil([&] {
        return profile->state().receiptColItem == u"Dish"_s && profile->state().printCategoryWise &&
               profile->state().quickCheckoutMode == QuickCheckoutMode::directPrint;
    }));
    processEvents();

    // Reads the file itself rather than the in-memory store, so the checks see exactly what a
    // restart will load.
    const QVariantMap file = PreferenceStore(w.preferencesFile()).values();
    EXPECT_EQ(file.value(u"print_mode"_s), QVariant(u"raw"_s));
    EXPECT_EQ(file.value(u"paper_width_mm"_s).toInt(), 104);
    EXPECT_EQ(file.value(u"shop_print_category_wise"_s), QVariant(true));
    EXPECT_EQ(file.value(u"shop_receipt_col_item"_s), QVariant(u"Dish"_s));
    EXPECT_EQ(file.value(u"quick_checkout_mode"_s), QVariant(u"directPrint"_s));
    EXPECT_EQ(file.value(u"bill_archive_retention_days"_s).toInt(), 30);
    EXPECT_EQ(file.value(u"bill_number_mode"_s), QVariant(u"daily"_s));
    EXPECT_EQ(file.value(u"app_language"_s), QVariant(u"hi"_s));
    EXPECT_EQ(file.value(u"kot_enabled"_s), QVariant(true));
    EXPECT_EQ(file.value(u"staff_role_v1"_s), QVariant(u"cashier"_s));

    w.restart();
    putSections(w);
    // Polls on the first and last bodies' controls; once those show the saved values, the other
    // controls are checked directly.
    ASSERT_TRUE(pollUntil([&] { return checked(w, u"printModeRaw"_s) && checked(w, u"staffRoleCashier"_s); }));
    EXPECT_TRUE(checked(w, u"paperWidth104"_s));
    EXPECT_TRUE(checked(w, u"printCategoryWiseSwitch"_s));
    EXPECT_TRUE(checked(w, u"quickCheckout_directPrint"_s));
    EXPECT_EQ(w.find<QLineEdit>(u"itemColumnField"_s)->text(), u"Dish"_s);
    EXPECT_EQ(w.find<QLabel>(u"archiveWindowLabel"_s)->text(), u"Active window: 30 days"_s);
    EXPECT_TRUE(checked(w, u"billNumberDaily"_s));
    EXPECT_EQ(w.find<QComboBox>(u"appLanguageList"_s)->currentData().toString(), u"hi"_s);
    EXPECT_TRUE(checked(w, u"kotEnabledSwitch"_s));
    // The checkout switch is visible only because kot_enabled came back true from the file.
    EXPECT_TRUE(w.find<QCheckBox>(u"kotPrintOnCheckoutSwitch"_s)->isVisible());
}
