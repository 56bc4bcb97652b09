#pragma once

#include <memory>

class AppLanguageNotifier;
class QWidget;
class StaffRoleNotifier;
struct BillingPreferencesDeps;

// The settings' own section bodies of the Preferences tab. Each builder returns one section body;
// the settings screen puts the section header above it. The bodies watch their holders and redraw
// themselves.
namespace PreferencesSections {
QWidget *billing(const BillingPreferencesDeps &deps, bool dark, QWidget *parent = nullptr);
QWidget *appLanguage(std::shared_ptr<AppLanguageNotifier> language, bool dark, QWidget *parent = nullptr);
QWidget *staffRole(std::shared_ptr<StaffRoleNotifier> role, bool dark, QWidget *parent = nullptr);
} // namespace PreferencesSections
