/*
 * Checks the settings registry in two ways: the first test builds the whole app's registry from a
 * test environment, waits for the preferences load that the sections start, and compares every
 * section, tab by tab, against a table of names, titles, subtitles and wide-only flags; the second
 * registers each feature's sections alone into a fresh registry and compares only the names that
 * feature adds. Both read a registry through the same walk: tabs in the order of kTabs, and within
 * a tab the order sectionsOf returns. So a section that moves to another tab, or within its tab,
 * changes the compared list.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

#include "app/appsettingssections.h"
#include "core/platform/preferences.h"
#include "core/widgets/settingsregistry.h"
#include "features/backup/presentation/backupsettingssections.h"
#include "features/billing/presentation/billingsettingssections.h"
#include "features/customers/presentation/customersettingssections.h"
#include "features/printing/presentation/printingsettingssections.h"
#include "features/settings/presentation/settingsdeps.h"
#include "features/settings/presentation/settingssections.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The order in which both tests walk the tabs; a tab missing from this list would drop its
// sections from every comparison and from the failure message.
constexpr SettingsTab kTabs[] = {SettingsTab::general, SettingsTab::preferences, SettingsTab::hardware,
                                 SettingsTab::backupSync, SettingsTab::about};

// Flattens a registry into one list of section names, tab after tab in kTabs order. The first test
// prints it when the count differs, and the second test compares it directly.
QStringList namesOf(const SettingsRegistry &registry)
{
    QStringList names;
    for (const SettingsTab tab : kTabs) {
        for (const SettingsSectionEntry &s : registry.sectionsOf(tab))
            names << s.name;
    }
    return names;
}

} // namespace

// The sections of several features share a tab, yet stand in the page's order.
TEST(SettingsRegistry, TheAppsSectionsStandInTheirTabsInOrder)
{
    using enum SettingsTab;
    // One row per section, in the order the walk below produces: rows 0 to 4 belong to general,
    // rows 5 to 11 to preferences, and so on, so the index i in the loop pairs each actual section
    // with its row.
    const struct
    {
        SettingsTab tab;
        QString name;
        QString title;
        QString subtitle;
    } expected[] = {
        {general, u"branding"_s, u"Business Branding"_s,
         u"Logo, store details, and receipt footer text printed at the bottom of every bill."_s},
        {general, u"shopProfileAndPayments"_s, u"Shop profile & payments"_s,
         u"Contact details, country and UPI ID, tax and stock switches, and the payment methods."_s},
        {general, u"currency"_s, u"Currency Settings"_s,
         u"Select the currency symbol and where it appears on bills and receipts."_s},
        {general, u"tables"_s, u"Table management"_s, u"Configure dining tables for restaurant billing."_s},
        {general, u"customers"_s, u"Customers & loyalty"_s,
         u"Customer database, visit tracking, and lifetime spend."_s},
        {preferences, u"receiptOutput"_s, u"Receipt output"_s,
         u"How bills are rendered on the printer: strict PDF image vs raw text, and paper size."_s},
        {preferences, u"receiptLayout"_s, u"Receipt layout"_s,
         u"Category grouping, customer fields on bills, column names, and optional qty/price/tax."_s},
        {preferences, u"billing"_s, u"Billing Preferences"_s, u"Configure billing workflow and payment defaults."_s},
        {preferences, u"billNumber"_s, u"Bill numbering"_s, u"Display bill numbers reset daily or run continuously."_s},
        {preferences, u"appLanguage"_s, u"App language"_s, u"Choose the language for settings and common labels."_s},
        {preferences, u"kot"_s, u"Kitchen order (KOT)"_s, u"Print kitchen tickets for the chef."_s},
        {preferences, u"registerRole"_s, u"Register role"_s,
         u"Who uses this device: the admin who runs the shop, or a cashier at the counter."_s},
        {hardware, u"printer"_s, u"Printer connection"_s,
         u"Connect a Bluetooth or USB thermal printer and run a test print."_s},
        {backupSync, u"backupSync"_s, u"Backup & Sync"_s,
         u"Local backup, cloud backup (Zembira or Google Drive), and catalog sync."_s},
        {backupSync, u"teamManagement"_s, u"Team management"_s, u"Devices and staff access for your workspace."_s},
        {about, u"appTour"_s, u"App tour"_s, u"Replay the first-run guide for each sidebar module."_s},
        {about, u"appInfo"_s, u"App Info & Updates"_s, u"Check for new versions and manage your installation."_s},
    };
    TestEnv env;
    // The registry is built from the same container that the app hands its sections, so the
    // sections here receive real holders rather than empty deps.
    const SettingsRegistry sections = appSettingsSections(env.container());
    // The holders handed to the sections start loading; their loads end within the test.
    await(env.container().read(preferencesProvider)->ensureLoaded());
    processEvents();
    // Each entry is kept with the tab it came from, so a section placed in the wrong tab fails
    // even when its position in the flat list is right.
    std::vector<std::pair<SettingsTab, SettingsSectionEntry>> actual;
    for (const SettingsTab tab : kTabs) {
        for (SettingsSectionEntry &s : sections.sectionsOf(tab))
            actual.emplace_back(tab, std::move(s));
    }
    // The count is checked before the indexed loop, so that loop never reads past the expected
    // table; on a mismatch, the message lists the names that were actually registered.
    ASSERT_EQ(actual.size(), std::size(expected)) << namesOf(sections).join(u", "_s).toStdString();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const auto &[tab, s] = actual[i];
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(tab, expected[i].tab);
        EXPECT_EQ(s.name, expected[i].name);
        EXPECT_EQ(s.title, expected[i].title);
        EXPECT_EQ(s.subtitle, expected[i].subtitle);
        // Only the app tour is left out of compact windows.
        EXPECT_EQ(s.wideOnly, s.name == u"appTour"_s);
    }
}

// The full page interleaves the features' sections: in preferences, printing's kot stands between
// the settings feature's appLanguage and registerRole. Each feature is therefore checked alone
// here, for the names it adds in its own walk order.
TEST(SettingsRegistry, EachFeatureAddsItsOwnSections)
{
    // Nothing is built here, so the sections are registered with empty deps.
    TestEnv env;
    // Only the backup row captures env, by reference, because its registration takes the
    // container; the other features get empty deps or a null pointer.
    const struct
    {
        const char *feature;
        std::function<void(SettingsRegistry &)> add;
        QStringList names;
    } features[] = {
        {"printing",
         [](SettingsRegistry &r) { registerPrintingSettingsSections(r, {}); },
         {u"receiptOutput"_s, u"receiptLayout"_s, u"kot"_s, u"printer"_s}},
        {"billing",
         [](SettingsRegistry &r) { registerBillingSettingsSections(r, {}); },
         {u"tables"_s, u"billNumber"_s}},
        {"customers", [](SettingsRegistry &r) { registerCustomerSettingsSections(r, nullptr); }, {u"customers"_s}},
        {"backup",
         [&env](SettingsRegistry &r) { registerBackupSettingsSections(r, env.container()); },
         {u"backupSync"_s}},
        {"settings",
         [](SettingsRegistry &r) { registerSettingsSections(r, {}); },
         {u"branding"_s, u"shopProfileAndPayments"_s, u"currency"_s, u"billing"_s, u"appLanguage"_s, u"registerRole"_s,
          u"teamManagement"_s, u"appTour"_s, u"appInfo"_s}},
    };
    for (const auto &f : features) {
        SCOPED_TRACE(f.feature);
        // A fresh registry for each feature, so the names of one feature cannot show up in the
        // check of the next.
        SettingsRegistry registry;
        f.add(registry);
        EXPECT_EQ(namesOf(registry), f.names);
    }
}
