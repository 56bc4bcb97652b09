/*
 * Keeps every added section in the order it was added, and answers one tab's sections as a fresh
 * copy sorted by place.
 */
#include "core/widgets/settingsregistry.h"

#include <algorithm>

void SettingsRegistry::add(SettingsSectionEntry section)
{
    m_sections.push_back(std::move(section));
}

std::vector<SettingsSectionEntry> SettingsRegistry::sectionsOf(SettingsTab tab) const
{
    // A tab with no sections added gets an empty list.
    std::vector<SettingsSectionEntry> sections;
    std::copy_if(m_sections.begin(), m_sections.end(), std::back_inserter(sections),
                 [tab](const SettingsSectionEntry &s) { return s.tab == tab; });
    // Equal places keep the order they were added in.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const SettingsSectionEntry &a, const SettingsSectionEntry &b) { return a.place < b.place; });
    return sections;
}
