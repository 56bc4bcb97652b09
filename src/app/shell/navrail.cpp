/*
 * Draws the side navigation rail and the buttons it and the other navigation shapes use. NavButton
 * is custom-painted with a child label for the icon, shaped as a rail row, a bottom-bar cell or a
 * sheet row; it paints a rounded pill when selected or hovered, a warning dot for a badge, and its
 * label laid out per shape. NavRail stacks a menu button, one NavButton per NavItem and a theme
 * toggle, resizes between collapsedWidth and extendedWidth, and reports clicks as signals. Theme,
 * selection and badge are pushed in from outside.
 */
#include "app/shell/navrail.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/onboarding/spotlighttargets.h"
#include "core/platform/paintbands.h"
#include "core/widgets/appicons.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kNavIconSize = 26;
// The rail icon keeps this x whether the rail is collapsed or extended, so it does not shift
// during the width animation; e.g. for a collapsedWidth of 72 it would be (72 - 26) / 2 - 8 = 15.
constexpr int kRailIconLeft = (NavRail::collapsedWidth - kNavIconSize) / 2 - 8;
} // namespace

NavButton::NavButton(const QString &icon, const QString &label, Shape shape, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_shape(shape)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(u"navIcon"_s);
    m_iconLabel->setFixedSize(kNavIconSize, kNavIconSize);
    // Mouse events pass through the icon, so clicks and hover on it still reach the button.
    m_iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    refreshIcon();
}

QWidget *NavButton::iconWidget() const
{
    return m_iconLabel;
}

void NavButton::setSelectedItem(bool selected)
{
    // Returns early when unchanged, so setSelectedIndex can call it on every button without
    // rendering each icon again.
    if (m_selected == selected)
        return;
    m_selected = selected;
    refreshIcon();
    update();
}

void NavButton::setShowLabel(bool show)
{
    m_showLabel = show;
    updateGeometry();
    update();
}

void NavButton::setBadge(bool badge)
{
    m_badge = badge;
    update();
}

void NavButton::setDark(bool dark)
{
    m_dark = dark;
    refreshIcon();
    update();
}

QSize NavButton::sizeHint() const
{
    switch (m_shape) {
    case Shape::rail:
        return QSize(56, 52);
    case Shape::bar:
        return QSize(64, 60);
    case Shape::sheet:
        return QSize(240, 48);
    }
    // Reached only if m_shape holds a value outside the enum; it falls back to the rail size.
    return QSize(56, 52);
}

void NavButton::refreshIcon()
{
    const AppColors c = AppTheme::colors(m_dark);
    // Selected icons use the primary colour; unselected ones use secondaryText, at half opacity in
    // dark mode.
    QColor color = m_selected ? c.primary : c.secondaryText;
    if (!m_selected && m_dark)
        color.setAlphaF(0.5);
    const QColor knock = m_dark ? AppTheme::darkSurface : AppTheme::lightSurface;
    // Rendered at the widget's device pixel ratio, with the current theme's surface passed as the
    // knock colour.
    m_iconLabel->setPixmap(AppIcons::pixmap(m_icon, color, kNavIconSize, m_selected, knock, devicePixelRatioF()));
}

void NavButton::placeIcon()
{
    switch (m_shape) {
    case Shape::rail:
        // Rail and sheet icons are centred vertically at a fixed x; bar icons are centred across,
        // 8 px from the top, above the label at y 38.
        m_iconLabel->move(kRailIconLeft, (height() - kNavIconSize) / 2);
        break;
    case Shape::bar:
        m_iconLabel->move((width() - kNavIconSize) / 2, 8);
        break;
    case Shape::sheet:
        m_iconLabel->move(16, (height() - kNavIconSize) / 2);
        break;
    }
}

void NavButton::resizeEvent(QResizeEvent *event)
{
    // The icon is placed only here, since centring needs the final size.
    QAbstractButton::resizeEvent(event);
    placeIcon();
}

void NavButton::drawPill(QPainter &p, const QRectF &pill) const
{
    // In bands of a few rows, each clipped to its band: the same pixels as one drawing, and no band
    // is large enough for the raster painter to share it out to its thread pool (on the first
    // frame, the selected button's pill would start the pool's threads).
    const QRect area = pill.toAlignedRect();
    const int band = PaintBands::antialiasedRows(devicePixelRatioF());
    // Each pass draws the whole pill again, clipped to one band; a last band that runs past the
    // bottom is bounded by the pill itself.
    for (int top = area.top(); top <= area.bottom(); top += band) {
        p.setClipRect(QRect(area.left(), top, area.width(), band));
        p.drawRoundedRect(pill, 16, 16);
    }
    // Clipping is turned off so the badge and label drawn afterwards are not cut to the last band.
    p.setClipping(false);
}

void NavButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors c = AppTheme::colors(m_dark);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::primaryTint(m_dark));
        QRectF pill;
        if (m_shape == Shape::bar)
            pill = QRectF((width() - 56) / 2.0, 4, 56, 32);
        else
            pill = QRectF(rect()).adjusted(4, 4, -4, -4);
        drawPill(p, pill);
    } else if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::primaryTint(m_dark, 0.08, 0.04));
        drawPill(p, QRectF(rect()).adjusted(4, 4, -4, -4));
    }
    if (m_badge) {
        const QPoint iconTopRight = m_iconLabel->geometry().topRight();
        p.setPen(Qt::NoPen);
        p.setBrush(MessageColors::warning);
        // The dot is centred 1 px left of and 3 px below the icon's top-right corner, with radius
        // 4.5.
        p.drawEllipse(QPointF(iconTopRight.x() - 1, iconTopRight.y() + 3), 4.5, 4.5);
    }
    // Collapsed rail buttons stop here, after the pill and the badge.
    if (!m_showLabel)
        return;
    QFont f = font();
    QColor textColor = m_selected ? c.primary : c.secondaryText;
    switch (m_shape) {
    case Shape::rail: {
        f.setPixelSize(15);
        f.setWeight(m_selected ? QFont::Bold : QFont::Medium);
        p.setFont(f);
        p.setPen(textColor);
        // Text starts 14 px right of the icon and ends 6 px before the right edge, and is elided
        // to fit while the rail is narrow during the animation.
        const QRect textRect(kRailIconLeft + kNavIconSize + 14, 0, width() - (kRailIconLeft + kNavIconSize + 14) - 6,
                             height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(f).elidedText(text(), Qt::ElideRight, textRect.width()));
        break;
    }
    case Shape::bar: {
        f.setPixelSize(12);
        f.setWeight(m_selected ? QFont::Bold : QFont::Medium);
        p.setFont(f);
        p.setPen(textColor);
        // Bar labels sit under the pill, from y 38 down, and are not elided.
        p.drawText(QRect(0, 38, width(), height() - 38), Qt::AlignHCenter | Qt::AlignTop, text());
        break;
    }
    case Shape::sheet: {
        f.setPixelSize(16);
        f.setWeight(m_selected ? QFont::Bold : QFont::Normal);
        p.setFont(f);
        p.setPen(m_selected ? c.primary : c.onSurface);
        // Text starts at 16 + 26 + 16 = 58 px, and width() - 64 ends it 6 px before the right
        // edge.
        p.drawText(QRect(16 + kNavIconSize + 16, 0, width() - 64, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        break;
    }
    }
}

NavRail::NavRail(QWidget *parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setObjectName(u"navRail"_s);
    setFixedWidth(collapsedWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 12, 8, 16);
    column->setSpacing(4);

    m_menu = new QToolButton(this);
    m_menu->setObjectName(u"railMenuButton"_s);
    m_menu->setIconSize(QSize(24, 24));
    m_menu->setFixedSize(40, 40);
    column->addWidget(m_menu, 0, Qt::AlignLeft);
    column->addSpacing(12);

    m_itemsLayout = new QVBoxLayout;
    m_itemsLayout->setSpacing(4);
    column->addLayout(m_itemsLayout);
    column->addStretch(1);

    m_themeCaption = new QLabel(this);
    m_themeCaption->setObjectName(u"themeCaption"_s);
    m_themeCaption->setAlignment(Qt::AlignCenter);
    column->addWidget(m_themeCaption);
    m_theme = new QToolButton(this);
    m_theme->setObjectName(u"themeToggle"_s);
    m_theme->setToolTip(u"Toggle Theme"_s);
    m_theme->setIconSize(QSize(24, 24));
    m_theme->setFixedSize(40, 40);
    column->addWidget(m_theme, 0, Qt::AlignHCenter);

    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    // Each animation step sets a fixed width, so the layout reflows while the rail widens or
    // narrows.
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setRailWidth(v.toInt()); });
    connect(m_menu, &QToolButton::clicked, this, &NavRail::menuClicked);
    connect(m_theme, &QToolButton::clicked, this, &NavRail::themeClicked);
    // Runs with no buttons yet, setting the menu icon, tooltip, caption visibility and width
    // before any items exist.
    setExtended(false, false);
    setDark(false);
}

void NavRail::setItems(const QList<NavItem> &items, OnboardingNavKeys &keys)
{
    // Old buttons are deleted outright; each new connect captures its position in the new list, so
    // emitted indexes refer to the items just set.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new NavButton(items[i].icon, items[i].railLabel, NavButton::Shape::rail, this);
        b->setObjectName(u"nav_"_s + appModuleIdName(items[i].module));
        b->setToolTip(items[i].railLabel);
        // New buttons take the rail's current label and theme state, but not the selection or
        // badge, which must be set again after setItems.
        b->setShowLabel(m_extended);
        b->setDark(m_dark);
        // The onboarding key is attached to the button's icon, not to the whole button.
        keys.key(items[i].module).attach(b->iconWidget());
        connect(b, &NavButton::clicked, this, [this, i] { emit itemClicked(i); });
        m_itemsLayout->addWidget(b);
        m_buttons << b;
    }
    // Tab goes down the rail as it reads: the menu button, the items, then the theme switch.
    QWidget *previous = m_menu;
    // Tab order is rebuilt from the menu button each time the items change.
    for (NavButton *b : std::as_const(m_buttons)) {
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
    QWidget::setTabOrder(previous, m_theme);
}

void NavRail::setSelectedIndex(int index)
{
    // An index outside the list, e.g. -1, clears every selection.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setSelectedItem(i == index);
}

void NavRail::setExtended(bool extended, bool animate)
{
    m_extended = extended;
    m_menu->setToolTip(extended ? u"Collapse"_s : u"Expand"_s);
    m_menu->setIcon(AppIcons::icon(extended ? u"menu_open"_s : u"menu"_s, AppTheme::colors(m_dark).onSurface));
    for (NavButton *b : m_buttons)
        b->setShowLabel(extended);
    m_themeCaption->setVisible(extended);
    const int target = extended ? extendedWidth : collapsedWidth;
    // Any running animation is stopped first so two animations do not fight over the width.
    m_animation->stop();
    // Animates only when shown and the width actually changes; otherwise the width is set at once,
    // so a hidden rail is sized immediately.
    if (animate && isVisible() && width() != target) {
        m_animation->setStartValue(width());
        m_animation->setEndValue(target);
        m_animation->start();
    } else {
        setRailWidth(target);
    }
}

void NavRail::setRailWidth(int w)
{
    setFixedWidth(w);
}

void NavRail::setDark(bool dark)
{
    m_dark = dark;
    const AppColors c = AppTheme::colors(dark);
    for (NavButton *b : m_buttons)
        b->setDark(dark);
    m_menu->setIcon(AppIcons::icon(m_extended ? u"menu_open"_s : u"menu"_s, c.onSurface));
    // The toggle shows the mode it switches to: the light-mode icon while dark, and the other way
    // round.
    m_theme->setIcon(AppIcons::icon(dark ? u"light_mode"_s : u"dark_mode"_s, c.onSurface, true));
    m_themeCaption->setText(dark ? u"Dark"_s : u"Light"_s);
    m_themeCaption->setStyleSheet(
        u"color: %1; font-size: 13px; background: transparent;"_s.arg(c.secondaryText.name()));
    update();
}

void NavRail::setSettingsBadge(bool badge)
{
    // Walks m_items and m_buttons together, which setItems keeps the same length; only the
    // Settings button can show the badge.
    for (int i = 0; i < m_items.size(); ++i)
        m_buttons[i]->setBadge(badge && m_items[i].module == AppModuleId::settings);
}

void NavRail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const AppColors c = AppTheme::colors(m_dark);
    // The rail paints its own surface background, then a one-pixel divider down its right edge.
    p.fillRect(rect(), c.surface);
    p.setPen(c.divider);
    // The divider is drawn in bands, the same pixels as one line: the raster painter shares a line
    // this tall out to its thread pool, and on the first frame would start the pool's threads.
    const int band = PaintBands::rows(devicePixelRatioF());
    // std::min keeps the last band from passing the bottom; e.g. a height of 700 with a band of 64
    // ends with a segment from 640 to 700.
    for (int top = 0; top < height(); top += band)
        p.drawLine(width() - 1, top, width() - 1, std::min(top + band, height()));
}
