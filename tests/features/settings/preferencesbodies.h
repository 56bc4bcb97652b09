/*
 * Header-only helper that lets several settings tests build every Preferences body from one
 * ProviderContainer. Each caller then places the returned widgets in its own window.
 */
#pragma once

#include <QWidget>

#include <vector>

#include "app/appsettingssections.h"
#include "features/billing/presentation/billingsettingssections.h"
#include "features/printing/presentation/printingsettingssections.h"
#include "features/settings/presentation/preferencessections.h"
#include "features/settings/presentation/settingsdeps.h"

// The seven bodies of the Preferences tab in the page's order, built with what the app hands them.
inline std::vector<QWidget *> preferencesBodies(ProviderContainer &c)
{
    // Each deps value is built once and shared by all the bodies of its feature; the three
    // printing bodies use the same one.
    const PrintingSettingsDeps printing = printingSettingsDeps(c);
    const BillingSettingsDeps billing = billingSettingsDeps(c);
    const SettingsSectionsDeps settings = settingsSectionsDeps(c);
    // Every body gets false for its flag argument, and the caller puts each returned widget on
    // screen.
    return {PrintingSettingsSections::billPrintOutput(printing, false),
            PrintingSettingsSections::receiptPrintPreferences(printing, false),
            PreferencesSections::billing(settings.billing, false),
            BillingSettingsSections::billNumber(billing, false),
            PreferencesSections::appLanguage(settings.language, false),
            PrintingSettingsSections::kot(printing, false),
            PreferencesSections::staffRole(settings.staffRole, false)};
}
