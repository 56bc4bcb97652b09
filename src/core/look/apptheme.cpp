/*
 * Builds the light and the dark look from one colour set: colors() picks a look's values,
 * palette() and styleSheet() derive from them, and font() gives the pixel-sized type scale on
 * Inter. apply() installs these on the running QApplication and records the look in g_appliedDark,
 * which appliedDark() and primaryOf() read, so both report the light look until apply() has run.
 * The sheet tells button and frame kinds apart by dynamic properties set on the widgets (outlined,
 * textButton, chip, compactOutlined, current, withMenu, card, divider, hint).
 */
#include "core/look/apptheme.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "core/widgets/focusring.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Set by apply() before it checks for a QApplication, so it follows the last look asked for even
// where nothing could be installed.
bool g_appliedDark = false;

// Alpha is written as a fraction to three places, e.g. a colour at 0.12 gives "rgba(r, g, b,
// 0.120)"; QColor::name() in its default form would drop the alpha.
QString rgba(const QColor &c)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}
} // namespace

// Secondary, tertiary and onPrimary are the same in both looks; the hairlines differ only in ink
// and alpha, white at 0.05 in the dark look and black at 0.08 in the light.
AppColors AppTheme::colors(bool dark)
{
    AppColors c;
    c.dark = dark;
    c.secondary = QColor(0xFF6C72CB);
    c.tertiary = QColor(0xFFED8936);
    if (dark) {
        c.primary = darkPrimary;
        c.background = darkBackground;
        c.surface = darkSurface;
        c.onSurface = darkOnSurface;
        c.secondaryText = darkSecondaryText;
        c.onPrimary = Qt::white;
        c.divider = withAlpha(Qt::white, 0.05);
        c.cardBorder = withAlpha(Qt::white, 0.05);
        c.snackBarBackground = QColor(0xFF2A2D45);
    } else {
        c.primary = lightPrimary;
        c.background = lightBackground;
        c.surface = lightSurface;
        c.onSurface = lightOnSurface;
        c.secondaryText = lightSecondaryText;
        c.onPrimary = Qt::white;
        c.divider = withAlpha(Qt::black, 0.08);
        c.cardBorder = withAlpha(Qt::black, 0.08);
        c.snackBarBackground = QColor(0xFF1E2035);
    }
    return c;
}

// setColor without a group sets every group, so the three disabled entries must come after those
// lines; in the disabled state only Text, ButtonText and WindowText change, to the secondary text
// colour.
QPalette AppTheme::palette(bool dark)
{
    const AppColors c = colors(dark);
    QPalette p;
    p.setColor(QPalette::Window, c.background);
    p.setColor(QPalette::WindowText, c.onSurface);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, c.background);
    p.setColor(QPalette::Text, c.onSurface);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::ButtonText, c.onSurface);
    p.setColor(QPalette::Highlight, c.primary);
    // The text of a selected row or a selection: white reads on the light look's deep accent, not on
    // the dark look's light one (2.3:1), where the dark look's window colour does.
    p.setColor(QPalette::HighlightedText, dark ? c.background : c.onPrimary);
    p.setColor(QPalette::PlaceholderText, dark ? QColor(0xFFCBD5E1) : c.secondaryText);
    p.setColor(QPalette::ToolTipBase, c.surface);
    p.setColor(QPalette::ToolTipText, c.onSurface);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::BrightText, c.tertiary);
    p.setColor(QPalette::Mid, c.secondaryText);
    p.setColor(QPalette::Disabled, QPalette::Text, c.secondaryText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c.secondaryText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, c.secondaryText);
    return p;
}

// Rules are appended in order, and a property selector is more specific than the plain QPushButton
// rule, so a kind overrides only what it names: an outlined button gets a transparent fill, accent
// text and a 2px border but keeps the base rule's 12px radius, 18px text and padding.
QString AppTheme::styleSheet(bool dark)
{
    const AppColors c = colors(dark);
    const QString hint = dark ? u"#CBD5E1"_s : c.secondaryText.name();
    QString s;
    s += u"QWidget { font-family: 'Inter'; }\n"_s;
    // Filled buttons are the default; "textButton" and "outlined" are the two lighter kinds.
    s += u"QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
         " font-size: 18px; font-weight: 600; padding: 8px 18px; }\n"_s.arg(c.primary.name());
    s += u"QPushButton:hover { background: %1; }\n"_s.arg(c.primary.lighter(115).name());
    // Disabled buttons use the text colour at 0.12 for the fill and 0.38 for the label, passed
    // through rgba() so the alpha survives.
    s += u"QPushButton:disabled { background: %1; color: %2; }\n"_s.arg(rgba(withAlpha(c.onSurface, 0.12)),
                                                                        rgba(withAlpha(c.onSurface, 0.38)));
    s += u"QPushButton[outlined=\"true\"] { background: transparent; color: %1; border: 2px solid %1; }\n"_s.arg(
        c.primary.name());
    s += u"QPushButton[textButton=\"true\"] { background: transparent; color: %1; padding: 6px 10px; }\n"_s.arg(
        c.primary.name());
    s += u"QPushButton[textButton=\"true\"]:hover, QPushButton[outlined=\"true\"]:hover { background: %1; }\n"_s.arg(
        rgba(primaryTint(dark, 0.12, 0.06)));
    // Two small kinds: round chips (quick choices) and outlined buttons, "current" marking the one in
    // force and "withMenu" leaving room for the menu's arrow.
    s += u"QPushButton[chip=\"true\"] { background: %1; color: %2; border: none; border-radius: 15px;"
         " padding: 6px 12px; min-height: 18px; font-size: 12px; font-weight: 600; }\n"_s.arg(
             primaryTint(dark).name(QColor::HexArgb), c.primary.name());
    // Chips rest at primaryTint's default opacities and deepen to 0.32 and 0.18 on hover; HexArgb
    // keeps the alpha in the written name.
    s += u"QPushButton[chip=\"true\"]:hover { background: %1; }\n"_s.arg(
        primaryTint(dark, 0.32, 0.18).name(QColor::HexArgb));
    s += u"QPushButton[compactOutlined=\"true\"] { background: transparent; color: %1; border: 1px solid %2;"
         " border-radius: 8px; padding: 6px 10px; min-height: 16px; font-size: 12px; font-weight: 600; }\n"_s.arg(
             c.onSurface.name(), withAlpha(c.secondaryText, 0.6).name(QColor::HexArgb));
    s += u"QPushButton[compactOutlined=\"true\"]:hover { background: %1; }\n"_s.arg(
        primaryTint(dark, 0.12, 0.05).name(QColor::HexArgb));
    // The current button's border grows from 1px to 2px while its padding shrinks from 6px 10px to
    // 5px 9px, so its outer size stays the same.
    s +=
        u"QPushButton[compactOutlined=\"true\"][current=\"true\"] { color: %1; background: %2;"
        " border: 2px solid %1; padding: 5px 9px; }\n"_s.arg(c.primary.name(), primaryTint(dark).name(QColor::HexArgb));
    // The arrow sits 6px inside the right padding; withMenu widens that padding to 24px so the
    // text does not run under it.
    s += u"QPushButton[compactOutlined=\"true\"]::menu-indicator { subcontrol-origin: padding;"
         " subcontrol-position: right center; right: 6px; }\n"_s;
    s += u"QPushButton[compactOutlined=\"true\"][withMenu=\"true\"] { padding-right: 24px; }\n"_s;
    s += u"QToolButton { background: transparent; border: none; border-radius: 8px; color: %1; }\n"_s.arg(
        c.onSurface.name());
    s += u"QToolButton:hover { background: %1; }\n"_s.arg(rgba(primaryTint(dark, 0.12, 0.06)));
    // Fields, spin boxes and combo boxes share one outline; the focus rule after it covers only
    // the three text editors, so spin and combo boxes keep 1px when focused.
    s += u"QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox { background: transparent;"
         " color: %1; border: 1px solid %2; border-radius: 8px; padding: 6px 8px; font-size: 18px; }\n"_s.arg(
             c.onSurface.name(), rgba(withAlpha(c.secondaryText, 0.6)));
    s += u"QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid %1; }\n"_s.arg(c.primary.name());
    s += u"QComboBox QAbstractItemView { background: %1; color: %2; }\n"_s.arg(c.surface.name(), c.onSurface.name());
    s += u"QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: 16px; }\n"_s.arg(
        c.surface.name(), rgba(c.cardBorder));
    s += u"QFrame[divider=\"true\"] { background: %1; max-height: 1px; min-height: 1px; border: none; }\n"_s.arg(
        rgba(c.divider));
    s += u"QToolTip { background: %1; color: %2; border: 1px solid %3; padding: 4px; }\n"_s.arg(
        c.surface.name(), c.onSurface.name(), rgba(c.cardBorder));
    s += u"QMenu { background: %1; color: %2; border: 1px solid %3; }\n"_s.arg(c.surface.name(), c.onSurface.name(),
                                                                               rgba(c.cardBorder));
    s += u"QMenu::item:selected { background: %1; }\n"_s.arg(rgba(primaryTint(dark)));
    s += u"QLabel[hint=\"true\"] { color: %1; }\n"_s.arg(hint);
    return s;
}

// Pixel size is checked first because pixelSize() reads -1 for a font set in points. Pixels are
// rounded and kept at one or more: 18px by 0.5 gives 9px, while 1px by 0.4 rounds to 0 and becomes
// 1px. Points scale unrounded; a font with neither size positive comes back unchanged.
QFont AppTheme::scaledFont(QFont font, double factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// Every size is set in pixels; bodySmall and labelSmall come out identical, 16px regular.
QFont AppTheme::font(TextStyle style)
{
    QFont f(u"Inter"_s);
    auto set = [&f](int px, QFont::Weight w) {
        f.setPixelSize(px);
        f.setWeight(w);
    };
    switch (style) {
    case TextStyle::displayLarge:
        set(42, QFont::Bold);
        break;
    case TextStyle::displayMedium:
        set(36, QFont::Bold);
        break;
    case TextStyle::titleLarge:
        set(26, QFont::DemiBold);
        break;
    case TextStyle::titleMedium:
        set(22, QFont::DemiBold);
        break;
    case TextStyle::bodyLarge:
        set(20, QFont::Normal);
        break;
    case TextStyle::bodyMedium:
        set(18, QFont::Normal);
        break;
    case TextStyle::bodySmall:
        set(16, QFont::Normal);
        break;
    case TextStyle::labelSmall:
        set(16, QFont::Normal);
        break;
    case TextStyle::labelLarge:
        set(14, QFont::Medium);
        break;
    case TextStyle::labelMedium:
        set(12, QFont::Medium);
        break;
    }
    return f;
}

void AppTheme::apply(bool dark)
{
    g_appliedDark = dark;
    // qobject_cast gives null when there is no instance or it is not a QApplication; then only the
    // flag above changes.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // The look is Fusion. A host's adjustments over it (a proxy style) are kept, and so is the style
    // under the look's own sheet, checked when the sheet was first set: replacing the style would
    // remake every widget's look and the icons it holds.
    const QStyle *style = app->style();
    if (!style->inherits("QStyleSheetStyle")) {
        // A proxy is looked through to its base style; if that base is not Fusion, a new Fusion
        // style replaces the whole style, proxy included.
        if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
            style = proxy->baseStyle();
        if (style->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    }
    QApplication::setFont(font(TextStyle::bodyMedium));
    QApplication::setPalette(palette(dark));
    app->setStyleSheet(styleSheet(dark));
    // The sheets above draw the boxes of buttons, fields and rows, which drops the platform's own
    // focus mark: the ring shows where the keyboard is in both looks.
    const AppColors look = colors(dark);
    FocusRing::install(look.primary, dark ? look.background : QColor(Qt::white));
}

bool AppTheme::appliedDark()
{
    return g_appliedDark;
}

// The widget argument is not read; before any apply() this returns the light accent.
QColor AppTheme::primaryOf(const QWidget *)
{
    // By the look, not by the widget's palette: the look's style sheet gives a filled button the
    // accent as its window colour, and the deep light accent would read as the dark look.
    return g_appliedDark ? darkPrimary : lightPrimary;
}

// The opacity replaces the accent's alpha rather than scaling it, e.g. primaryTint(true, 0.32,
// 0.18) is the dark accent at 0.32.
QColor AppTheme::primaryTint(bool isDark, double darkOpacity, double lightOpacity)
{
    return isDark ? withAlpha(darkPrimary, darkOpacity) : withAlpha(lightPrimary, lightOpacity);
}
