#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The tabs of the settings page, in the order it shows them.
enum class SettingsTab { general, preferences, hardware, backupSync, about };
inline constexpr int settingsTabCount = 5;

// What a section body is built with besides what its feature handed in at registration: the look
// and the settings page that shows it.
struct SettingsSectionContext
{
    bool dark = false;
    QWidget *page = nullptr;
};

// One section of the settings page: its tab and place on it (sections stand in ascending place),
// its header texts, the name its header and body are called by, and how its body is built.
struct SettingsSectionEntry
{
    SettingsTab tab = SettingsTab::general;
    int place = 0;
    QString title;
    QString subtitle;
    QString name;
    std::function<QWidget *(const SettingsSectionContext &)> build;
    // Left out of compact windows.
    bool wideOnly = false;
};

// The sections each feature contributes to the settings page. A feature adds its own from its
// presentation folder; the page lays them out by tab.
class SettingsRegistry
{
public:
    void add(SettingsSectionEntry section);
    // The sections of a tab, top to bottom.
    std::vector<SettingsSectionEntry> sectionsOf(SettingsTab tab) const;

private:
    std::vector<SettingsSectionEntry> m_sections;
};
