/*
 * Registers the settings screen's own sections in the registry, each entry naming a tab, a place,
 * a title, a subtitle, a name stem and a builder. The dependencies are moved into one shared,
 * read-only object that each builder needing them captures, so they live as long as any captured
 * builder. Builders receive the section context, with the dark flag and the page, and return the
 * body widget or null.
 */
#include "features/settings/presentation/settingssections.h"

#include "core/widgets/settingsregistry.h"
#include "features/settings/presentation/appupdateinfocard.h"
#include "features/settings/presentation/devicesections.h"
#include "features/settings/presentation/generalsections.h"
#include "features/settings/presentation/preferencessections.h"
#include "features/settings/presentation/settingsscreen.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Deps = std::shared_ptr<const SettingsSectionsDeps>;

// The branding fields belong to the page, so typed text outlives the section.
auto brandingBody(Deps deps)
{
    // Returns null when the page is not a SettingsScreen, and then no body is added under the
    // header, because the fields come from the screen.
    return [deps](const SettingsSectionContext &s) -> QWidget * {
        auto *screen = qobject_cast<SettingsScreen *>(s.page);
        return screen ? GeneralSections::branding(deps->branding, screen->brandingFields(), s.dark) : nullptr;
    };
}

} // namespace

void registerSettingsSections(SettingsRegistry &registry, SettingsSectionsDeps sectionDeps)
{
    // One immutable copy is shared by every builder that captures it, rather than a separate copy
    // of the dependencies in each.
    const Deps deps = std::make_shared<const SettingsSectionsDeps>(std::move(sectionDeps));
    registry.add({SettingsTab::general, 1, u"Business Branding"_s,
                  u"Logo, store details, and receipt footer text printed at the bottom of every bill."_s, u"branding"_s,
                  brandingBody(deps)});
    // This builder and the team management one capture no dependencies and use only the dark flag.
    registry.add({SettingsTab::general, 2, u"Shop profile & payments"_s,
                  u"Contact details, country and UPI ID, tax and stock switches, and the payment methods."_s,
                  u"shopProfileAndPayments"_s,
                  [](const SettingsSectionContext &s) { return GeneralSections::shopProfileAndPayments(s.dark); }});
    registry.add(
        {SettingsTab::general, 3, u"Currency Settings"_s,
         u"Select the currency symbol and where it appears on bills and receipts."_s, u"currency"_s,
         [deps](const SettingsSectionContext &s) { return GeneralSections::currency(deps->currency, s.dark); }});

    registry.add(
        {SettingsTab::preferences, 3, u"Billing Preferences"_s, u"Configure billing workflow and payment defaults."_s,
         u"billing"_s,
         [deps](const SettingsSectionContext &s) { return PreferencesSections::billing(deps->billing, s.dark); }});
    registry.add(
        {SettingsTab::preferences, 5, u"App language"_s, u"Choose the language for settings and common labels."_s,
         u"appLanguage"_s,
         [deps](const SettingsSectionContext &s) { return PreferencesSections::appLanguage(deps->language, s.dark); }});
    registry.add(
        {SettingsTab::preferences, 7, u"Register role"_s,
         u"Who uses this device: the admin who runs the shop, or a cashier at the counter."_s, u"registerRole"_s,
         [deps](const SettingsSectionContext &s) { return PreferencesSections::staffRole(deps->staffRole, s.dark); }});

    registry.add({SettingsTab::backupSync, 2, u"Team management"_s, u"Devices and staff access for your workspace."_s,
                  u"teamManagement"_s,
                  [](const SettingsSectionContext &s) { return DeviceSections::teamManagement(s.dark); }});

    // Designated initializers allow setting wideOnly, which makes the screen hide both this header
    // and its body in compact windows.
    registry.add({.tab = SettingsTab::about,
                  .place = 1,
                  .title = u"App tour"_s,
                  .subtitle = u"Replay the first-run guide for each sidebar module."_s,
                  .name = u"appTour"_s,
                  .build =
                      [deps](const SettingsSectionContext &s) {
                          return DeviceSections::onboardingTour(deps->onboarding, s.dark);
                      },
                  .wideOnly = true});
    registry.add(
        {SettingsTab::about, 2, u"App Info & Updates"_s, u"Check for new versions and manage your installation."_s,
         u"appInfo"_s,
         [deps](const SettingsSectionContext &s) -> QWidget * { return new AppUpdateInfoCard(deps->update, s.dark); }});
}
