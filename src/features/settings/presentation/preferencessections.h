#pragma once

class ProviderContainer;
class QWidget;

// The settings' own section bodies of the Preferences tab. Each builder returns one section body;
// the settings screen puts the section header above it. The bodies watch their holders and redraw
// themselves.
namespace PreferencesSections {
QWidget *billing(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *appLanguage(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *staffRole(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
} // namespace PreferencesSections
