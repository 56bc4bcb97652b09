#include "features/settings/presentation/settingstabbuttons.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

#include "core/look/apptheme.h"
#include "core/widgets/appicons.h"
#include "core/widgets/plainlabel.h"
#include "core/widgets/settingsregistry.h"
#include "core/widgets/settingssectioncard.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct TabInfo
{
    QString title;
    QString icon;
};

const std::array<TabInfo, settingsTabCount> &tabInfo()
{
    static const std::array<TabInfo, settingsTabCount> tabs{{
        {u"General"_s, u"storefront"_s},
        {u"Preferences"_s, u"tune"_s},
        {u"Hardware"_s, u"print"_s},
        {u"Backup & Sync"_s, u"cloud_upload"_s},
        {u"About"_s, u"info"_s},
    }};
    return tabs;
}

// The rail's tabs are navigation, not actions: they override the app's filled button look with a
// plain one, and the selected tab is tinted and written in the accent colour, so it reads in both
// looks. The chips take the settings' choice look.
QString tabButtonStyle(bool dark, bool chip)
{
    if (chip)
        return SettingsSection::choiceStyle(dark);
    const AppColors colours = AppTheme::colors(dark);
    return u"QPushButton { background: transparent; color: %1; border: none; border-radius: 10px; padding: 0 12px;"
           " min-height: 44px; text-align: left; font-size: 18px; font-weight: 500; }"
           " QPushButton:hover { background: %2; }"
           " QPushButton:checked { background: %3; color: %4; font-weight: 700; }"
           " QPushButton:focus { border: 2px solid %4; }"_s.arg(
               colours.onSurface.name(), AppTheme::primaryTint(dark, 0.12, 0.05).name(QColor::HexArgb),
               AppTheme::primaryTint(dark).name(QColor::HexArgb), colours.primary.name());
}

} // namespace

const QStringList &SettingsTabButtons::titles()
{
    static const QStringList titles = [] {
        QStringList list;
        for (const auto &tab : tabInfo())
            list << tab.title;
        return list;
    }();
    return titles;
}

SettingsTabButtons::SettingsTabButtons(QWidget *owner) : QObject(owner)
{
    auto *rail = new QFrame(owner);
    rail->setObjectName(u"settingsRail"_s);
    rail->setFixedWidth(260);
    rail->setProperty("card", true);
    auto *column = new QVBoxLayout(rail);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    m_railGroup = addButtons(column, rail, u"settingsTab_"_s);
    m_rail = rail;

    auto *strip = new QScrollArea(owner);
    strip->setObjectName(u"settingsChips"_s);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(64);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 8, 0, 8);
    m_chipGroup = addButtons(row, inner, u"settingsChip_"_s);
    strip->setWidget(inner);
    m_chips = strip;
}

QButtonGroup *SettingsTabButtons::addButtons(QBoxLayout *layout, QWidget *parent, const QString &namePrefix)
{
    auto *group = new QButtonGroup(parent);
    for (int i = 0; i < settingsTabCount; ++i) {
        auto *button = new QPushButton(plainLabel(tabInfo()[i].title), parent);
        button->setAccessibleName(tabInfo()[i].title);
        button->setObjectName(namePrefix + QString::number(i));
        button->setCheckable(true);
        // A click keeps the focus where it was; Tab still reaches every tab.
        button->setFocusPolicy(Qt::TabFocus);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // Every way of checking a tab shows its page: a click, the keyboard, or a screen reader's
    // toggle, which checks the button without clicking it.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit chosen(id);
    });
    return group;
}

void SettingsTabButtons::setLook(bool dark)
{
    const QColor iconColour = AppTheme::colors(dark).primary;
    for (QButtonGroup *group : {m_railGroup, m_chipGroup}) {
        const bool chips = group == m_chipGroup;
        // One sheet for the row, parsed once rather than once per button.
        group->buttons().constFirst()->parentWidget()->setStyleSheet(tabButtonStyle(dark, chips));
        for (int i = 0; i < settingsTabCount; ++i)
            group->button(i)->setIcon(AppIcons::icon(tabInfo()[i].icon, iconColour));
    }
}

void SettingsTabButtons::check(int index)
{
    if (auto *b = m_railGroup->button(index))
        b->setChecked(true);
    if (auto *b = m_chipGroup->button(index))
        b->setChecked(true);
}
