#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

// The colours of one look.
struct AppColors
{
    bool dark = false;
    QColor primary;
    QColor secondary;
    QColor tertiary;
    QColor background;
    QColor surface;
    QColor onSurface;
    QColor secondaryText;
    QColor onPrimary;
    QColor divider;
    QColor cardBorder;
    QColor snackBarBackground;
};

// The type scale shared by both looks.
enum class TextStyle {
    displayLarge,
    displayMedium,
    titleLarge,
    titleMedium,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall
};

// The light and the dark look: colours, palette, style sheet and type scale on the Inter face.
class AppTheme
{
public:
    static inline const QColor lightPrimary = QColor(0xFF1A227F);
    static inline const QColor darkPrimary = QColor(0xFF9BA3FF);
    // The fixed values of each look's window, surfaces and text, for a part that draws them itself.
    static inline const QColor lightBackground = QColor(0xFFF6F6F8);
    static inline const QColor darkBackground = QColor(0xFF121320);
    static inline const QColor lightSurface = QColor(Qt::white);
    static inline const QColor darkSurface = QColor(0xFF1A1C2E);
    static inline const QColor lightOnSurface = QColor(0xFF0F101A);
    static inline const QColor darkOnSurface = QColor(0xFFE2E8F0);
    static inline const QColor lightSecondaryText = QColor(0xFF555A91);
    static inline const QColor darkSecondaryText = QColor(0xFF94A3B8);

    static AppColors colors(bool dark);
    static QPalette palette(bool dark);
    static QString styleSheet(bool dark);
    static QFont font(TextStyle style);
    // The font grown or shrunk by the factor, in the unit its size is set in: the look's fonts are
    // sized in pixels, where a point size reads as -1 and cannot be scaled.
    static QFont scaledFont(QFont font, double factor);

    // Installs the look on the whole application (palette, style sheet, font, focus ring).
    static void apply(bool dark);
    static bool appliedDark();

    // The primary colour of the current look, which every widget is drawn in.
    static QColor primaryOf(const QWidget *widget);
    // A soft primary for backgrounds.
    static QColor primaryTint(bool isDark, double darkOpacity = 0.22, double lightOpacity = 0.1);
};
