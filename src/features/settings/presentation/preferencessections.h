#pragma once

class ProviderContainer;
class QWidget;

// Bodies of the Preferences tab's sections. Each builder returns one section body; the settings
// screen puts the section header above it. The bodies watch their holders and redraw themselves.
namespace PreferencesSections {
QWidget *billPrintOutput(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *receiptPrintPreferences(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *billing(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *billNumber(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *appLanguage(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *kot(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *staffRole(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
} // namespace PreferencesSections
