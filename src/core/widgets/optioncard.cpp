/*
 * Builds the pieces of a preferences page: addCard fills a body with a settings section card,
 * choiceButton makes a checkable choice, and OptionCard is a checkable button holding a bold
 * title, a muted explanation and a check mark. Their colours come from the look named by dark and
 * are written into style sheets once, at construction, so a later change of state only changes the
 * checked flag.
 */
#include "core/widgets/optioncard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/widgets/appicons.h"
#include "core/widgets/settingssectioncard.h"

using namespace Qt::Literals::StringLiterals;

namespace PreferencesUi {

SettingsSectionCard *addCard(QWidget *body, const QString &iconName, const QString &titleText, const QString &subtitle,
                             bool dark)
{
    // The body must have no layout yet; the card fills it edge to edge.
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new SettingsSectionCard(iconName, titleText, subtitle, dark, body);
    // An empty subtitle is hidden so it leaves no blank line.
    card->subtitleLabel()->setVisible(!subtitle.isEmpty());
    layout->addWidget(card);
    return card;
}

QPushButton *choiceButton(const QString &label, const QString &objectName, bool dark)
{
    // No parent: the caller's layout takes it.
    auto *button = new QPushButton(label);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setCheckable(true);
    // Enter chooses a focused button as Space does.
    button->setAutoDefault(true);
    button->setMinimumHeight(36);
    // Buttons in one row share its width.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both looks in one sheet, set once: choosing only checks the button.
    button->setStyleSheet(
        u"QPushButton{background:transparent;color:%2;border:1px solid %2;border-radius:8px;}"
        "QPushButton:checked{background:%1;color:%3;border:1px solid %1;font-weight:600;}"_s.arg(
            AppTheme::colors(dark).primary.name(), ThemeColors::midGrey.name(), ThemeColors::onFill.name()));
    return button;
}

} // namespace PreferencesUi

OptionCard::OptionCard(const QString &titleText, const QString &explanationText, const QString &objectName, bool dark,
                       QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(objectName);
    setAccessibleName(titleText);
    setAccessibleDescription(explanationText);
    setCheckable(true);
    setAutoDefault(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = SettingsSection::boldLabel(titleText, TextStyle::bodyMedium);
    texts->addWidget(m_title);
    texts->addWidget(SettingsSection::mutedLabel(explanationText, dark));
    // The texts take the spare width, pushing the check mark to the right edge.
    row->addLayout(texts, 1);
    m_check = new QLabel;
    m_check->setObjectName(objectName + u"Check"_s);
    m_check->setPixmap(AppIcons::pixmap(u"check_circle"_s, AppTheme::colors(dark).primary, 20, true));
    // Hidden until setSelected shows it.
    m_check->setVisible(false);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    // Both looks in one sheet, set once: selecting only checks the card.
    const AppColors colours = AppTheme::colors(dark);
    setStyleSheet(u"OptionCard{text-align:left;border:1px solid %1;border-radius:10px;background:transparent;}"
                  "OptionCard:checked{border:2px solid %2;background:%3;}"_s.arg(
                      colours.cardBorder.name(QColor::HexArgb), colours.primary.name(),
                      AppTheme::primaryTint(dark).name(QColor::HexArgb)));
}

void OptionCard::setSelected(bool selected)
{
    m_selected = selected;
    // setChecked drives the :checked part of the sheet; the mark is shown or hidden by hand beside
    // it.
    setChecked(selected);
    m_check->setVisible(selected);
}

void OptionCard::setTitle(const QString &titleText)
{
    m_title->setText(titleText);
    // Kept equal to the title so screen readers announce what is shown.
    setAccessibleName(titleText);
}
