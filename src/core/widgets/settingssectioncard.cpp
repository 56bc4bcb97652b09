/*
 * Builds the widgets of the settings screen in the app's light or dark colours. Free functions
 * make labels, headers, buttons, rows and dividers, and SettingsSectionCard lays a framed card out
 * around them. Each builder creates its widget under the given parent and returns it without
 * keeping it, so the caller places it in a layout. Colours are read from AppTheme::colors(dark)
 * when the widget is built and written into fixed style sheets. The card's constructor fills its
 * first row, and setTrailing and addTrailingSwitch append to that row afterwards.
 */
#include "core/widgets/settingssectioncard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/widgets/appicons.h"

using namespace Qt::Literals::StringLiterals;

namespace SettingsSection {

QLabel *mutedLabel(const QString &text, bool dark, QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(AppTheme::font(TextStyle::bodySmall));
    label->setWordWrap(true);
    // name() writes #rrggbb, so any alpha in the secondary text colour is dropped here, unlike the
    // divider and choice outlines.
    label->setStyleSheet(u"color: %1;"_s.arg(AppTheme::colors(dark).secondaryText.name()));
    return label;
}

QLabel *boldLabel(const QString &text, TextStyle style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // It starts from the type style's font and only adds bold, so size and family still follow the
    // style.
    QFont font = AppTheme::font(style);
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QWidget *header(const QString &title, const QString &subtitle, bool dark, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"sectionHeader"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *titleLabel = boldLabel(title, TextStyle::titleLarge, box);
    titleLabel->setObjectName(u"sectionHeaderTitle"_s);
    column->addWidget(titleLabel);
    auto *subtitleLabel = mutedLabel(subtitle, dark, box);
    subtitleLabel->setObjectName(u"sectionHeaderSubtitle"_s);
    column->addWidget(subtitleLabel);
    return box;
}

QPushButton *outlinedButton(const QString &text, const QString &iconName, bool dark, QWidget *parent,
                            const QColor &accent, const QColor &borderColor)
{
    // With no accent the text falls back to the theme's primary, and with no border colour the
    // border takes the text's colour. If only a border colour is given, the text and icon are
    // primary and the outline is that border colour.
    const QColor colour = accent.isValid() ? accent : AppTheme::colors(dark).primary;
    const QColor border = borderColor.isValid() ? borderColor : colour;
    auto *button = new QPushButton(text, parent);
    // The icon is tinted with the text colour. An empty name leaves a text-only button.
    if (!iconName.isEmpty())
        button->setIcon(AppIcons::icon(iconName, colour));
    button->setMinimumHeight(48);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(
        u"QPushButton { color: %1; border: 1px solid %2; border-radius: 10px; background: transparent;"
        " font-weight: 600; padding: 0 16px; }"
        " QPushButton:focus { border-width: 2px; }"_s.arg(colour.name(), border.name()));
    return button;
}

QString choiceStyle(bool dark)
{
    const AppColors colours = AppTheme::colors(dark);
    QColor outline = colours.secondaryText;
    // The outline is the secondary text colour at 45% opacity, so it is written with HexArgb to
    // keep that alpha.
    outline.setAlphaF(0.45);
    // The placeholders are %1 text, %2 outline, %3 hover tint and %4 checked fill. %5 is the
    // primary colour, used for the checked text, the checked border and the focus ring.
    return u"QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 16px;"
           " padding: 6px 14px; font-size: 16px; font-weight: 500; }"
           " QPushButton:hover { background: %3; }"
           " QPushButton:checked { background: %4; color: %5; border-color: %5; font-weight: 700; }"
           " QPushButton:focus { border: 2px solid %5; }"_s.arg(
               colours.onSurface.name(), outline.name(QColor::HexArgb),
               AppTheme::primaryTint(dark, 0.12, 0.05).name(QColor::HexArgb),
               AppTheme::primaryTint(dark).name(QColor::HexArgb), colours.primary.name());
}

QPushButton *linkRow(const QString &title, const QString &subtitle, bool dark, QWidget *parent)
{
    // The button has no text of its own because the labels inside draw it, so the title and
    // subtitle also become its accessible name and description.
    auto *button = new QPushButton(parent);
    button->setAccessibleName(title);
    button->setAccessibleDescription(subtitle);
    // It opens its page on Enter as on Space.
    button->setAutoDefault(true);
    // The app's unfilled button look; setFlat means nothing under the app's style sheet.
    button->setProperty("textButton", true);
    button->setMinimumHeight(52);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(8, 4, 8, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *titleLabel = boldLabel(title, TextStyle::bodyMedium, button);
    // These labels, and the chevron below, let the mouse through, so a press anywhere on the row
    // reaches the button.
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(titleLabel);
    auto *subtitleLabel = mutedLabel(subtitle, dark, button);
    subtitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    auto *chevron = new QLabel(u"›"_s, button);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    return button;
}

SwitchRow switchRow(const QString &title, const QString &subtitle, bool dark, const QString &name, QWidget *parent)
{
    SwitchRow result;
    result.row = new QWidget(parent);
    auto *line = new QHBoxLayout(result.row);
    line->setContentsMargins(0, 4, 0, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    result.title = boldLabel(title, TextStyle::bodyMedium, result.row);
    texts->addWidget(result.title);
    result.subtitle = mutedLabel(subtitle, dark, result.row);
    // The subtitle label is created even when it is hidden, so a caller can set its text and show
    // it later.
    result.subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(result.subtitle);
    line->addLayout(texts, 1);
    result.toggle = new QCheckBox(result.row);
    result.toggle->setAccessibleName(title);
    result.toggle->setAccessibleDescription(subtitle);
    line->addWidget(result.toggle, 0, Qt::AlignVCenter);
    if (!name.isEmpty()) {
        result.row->setObjectName(name + u"Row"_s);
        result.toggle->setObjectName(name);
        result.subtitle->setObjectName(name + u"Explanation"_s);
    }
    return result;
}

QWidget *divider(bool dark, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    // The line takes the style sheet's colour, and HexArgb keeps the divider colour's alpha.
    line->setStyleSheet(u"color: %1;"_s.arg(AppTheme::colors(dark).divider.name(QColor::HexArgb)));
    return line;
}

} // namespace SettingsSection

SettingsSectionCard::SettingsSectionCard(const QString &iconName, const QString &title, const QString &subtitle,
                                         bool dark, QWidget *parent)
    : QFrame(parent), m_dark(dark)
{
    const AppColors colours = AppTheme::colors(dark);
    setObjectName(u"settingsSectionCard"_s);
    setFrameShape(QFrame::NoFrame);
    // Scoped to the card itself so the rule does not reach the frames inside it.
    setStyleSheet(u"SettingsSectionCard { background: %1; border: 1px solid %2; border-radius: 14px; }"_s.arg(
        colours.surface.name(), colours.cardBorder.name(QColor::HexArgb)));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    m_firstRow = new QHBoxLayout;
    m_firstRow->setSpacing(12);
    auto *tile = new QLabel(this);
    tile->setObjectName(u"sectionIconTile"_s);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    const QColor tint = AppTheme::primaryTint(dark);
    // The tint is written as rgba components with a fractional alpha because name() would lose its
    // transparency.
    tile->setStyleSheet(u"background: rgba(%1,%2,%3,%4); border-radius: 10px;"_s.arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue())
                            .arg(tint.alphaF()));
    if (!iconName.isEmpty())
        tile->setPixmap(
            AppIcons::pixmap(iconName, colours.primary, 22, false, ThemeColors::onFill, devicePixelRatioF()));
    m_firstRow->addWidget(tile, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = SettingsSection::boldLabel(title, TextStyle::titleMedium, this);
    m_title->setObjectName(u"sectionCardTitle"_s);
    texts->addWidget(m_title);
    m_subtitle = SettingsSection::mutedLabel(subtitle, dark, this);
    m_subtitle->setObjectName(u"sectionCardSubtitle"_s);
    texts->addWidget(m_subtitle);
    // Stretch 1 on the texts is what sends a control added later by setTrailing to the right end
    // of the row.
    m_firstRow->addLayout(texts, 1);
    column->addLayout(m_firstRow);

    m_content = new QVBoxLayout;
    // With no inner margins, the content lines up with the card's 16 px padding, just as the first
    // row does.
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(8);
    column->addLayout(m_content);
}

void SettingsSectionCard::setTrailing(QWidget *control)
{
    // Reparenting gives the card ownership. The row appends the control after the texts, so each
    // further call adds another control to the right of the last.
    control->setParent(this);
    m_firstRow->addWidget(control, 0, Qt::AlignVCenter);
}

QCheckBox *SettingsSectionCard::addTrailingSwitch(const QString &objectName)
{
    auto *toggle = new QCheckBox(this);
    toggle->setObjectName(objectName);
    // The accessible name is the title's text at the time of this call. A later change to the
    // title does not reach the switch on its own.
    toggle->setAccessibleName(m_title->text());
    setTrailing(toggle);
    return toggle;
}
