#include "features/settings/presentation/settingssections.h"

#include "core/widgets/settingsregistry.h"
#include "features/settings/presentation/appupdateinfocard.h"
#include "features/settings/presentation/devicesections.h"
#include "features/settings/presentation/generalsections.h"
#include "features/settings/presentation/preferencessections.h"
#include "features/settings/presentation/settingsscreen.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using PlainSectionBuild = QWidget *(*)(ProviderContainer &, bool, QWidget *);

// A body built from the holders and the look alone.
auto plainSection(PlainSectionBuild build)
{
    return [build](const SettingsSectionContext &s) { return build(s.container, s.dark, nullptr); };
}

// The branding fields belong to the page, so typed text outlives the section.
QWidget *brandingBody(const SettingsSectionContext &s)
{
    auto *screen = qobject_cast<SettingsScreen *>(s.page);
    return screen ? GeneralSections::branding(s.container, screen->brandingFields(), s.dark) : nullptr;
}

} // namespace

void registerSettingsSections(SettingsRegistry &registry)
{
    registry.add({SettingsTab::general, 1, u"Business Branding"_s,
                  u"Logo, store details, and receipt footer text printed at the bottom of every bill."_s, u"branding"_s,
                  brandingBody});
    registry.add({SettingsTab::general, 2, u"Shop profile & payments"_s,
                  u"Contact details, country and UPI ID, tax and stock switches, and the payment methods."_s,
                  u"shopProfileAndPayments"_s, plainSection(GeneralSections::shopProfileAndPayments)});
    registry.add({SettingsTab::general, 3, u"Currency Settings"_s,
                  u"Select the currency symbol and where it appears on bills and receipts."_s, u"currency"_s,
                  plainSection(GeneralSections::currency)});

    registry.add({SettingsTab::preferences, 3, u"Billing Preferences"_s,
                  u"Configure billing workflow and payment defaults."_s, u"billing"_s,
                  plainSection(PreferencesSections::billing)});
    registry.add({SettingsTab::preferences, 5, u"App language"_s,
                  u"Choose the language for settings and common labels."_s, u"appLanguage"_s,
                  plainSection(PreferencesSections::appLanguage)});
    registry.add({SettingsTab::preferences, 7, u"Register role"_s,
                  u"Who uses this device: the admin who runs the shop, or a cashier at the counter."_s,
                  u"registerRole"_s, plainSection(PreferencesSections::staffRole)});

    registry.add({SettingsTab::backupSync, 2, u"Team management"_s, u"Devices and staff access for your workspace."_s,
                  u"teamManagement"_s, plainSection(DeviceSections::teamManagement)});

    registry.add({.tab = SettingsTab::about,
                  .place = 1,
                  .title = u"App tour"_s,
                  .subtitle = u"Replay the first-run guide for each sidebar module."_s,
                  .name = u"appTour"_s,
                  .build = plainSection(DeviceSections::onboardingTour),
                  .wideOnly = true});
    registry.add(
        {SettingsTab::about, 2, u"App Info & Updates"_s, u"Check for new versions and manage your installation."_s,
         u"appInfo"_s,
         [](const SettingsSectionContext &s) -> QWidget * { return new AppUpdateInfoCard(s.container, s.dark); }});
}
