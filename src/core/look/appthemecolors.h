#pragma once

#include <QColor>
#include <QString>

// The fixed colours of particular screens, beside the look's own (apptheme.h) and those of messages
// and status marks (messagecolors.h). Each is the same whichever look is applied; where a screen
// draws one colour in the light look and another in the dark, both are named and the screen picks
// by its own flag.
namespace ThemeColors {

// Ink on a filled colour: text, icons and the knock-out marks of a filled icon.
inline const QColor onFill = QColor(Qt::white);
// Qt's grey: an icon that is off (a printer not connected, a choice not taken) and quiet figures.
inline const QColor softGrey = QColor(Qt::gray);
// A style sheet's "grey": the outline and text of an option not chosen, quiet figures.
inline const QColor midGrey = QColor(0xFF808080);

// Shadows: under a settings card, the start's failure card and the guided tour's card; the
// outline of a picture not chosen.
inline const QColor cardShadow = QColor(0, 0, 0, 18);
inline const QColor startErrorShadow = QColor(0, 0, 0, 90);
inline const QColor tourShadow = QColor(0, 0, 0, 110);
inline const QColor unmarkedOutline = QColor(0, 0, 0, 60);
// Scrims, the shade over what a sheet covers: at the opacity each sheet gives it, behind the
// shell's "More" sheet, and around the guided tour's spotlight.
inline const QColor scrim = QColor(Qt::black);
inline const QColor drawerScrim = QColor(0, 0, 0, 0x66);
inline const QColor tourDim = QColor(0, 0, 0, 0xB3);
// The hairline over the printer status bar, in each look.
inline const QColor lightHairline = QColor(0, 0, 0, 20);
inline const QColor darkHairline = QColor(255, 255, 255, 13);

// The start: the splash, and the screen of a start that failed.
inline const QColor startBackground = QColor(0xFF0E1120);
inline const QColor splashAccent = QColor(0xFF4A80F0);
inline const QColor splashAccentDeep = QColor(0xFF2855C8);
inline const QColor splashKnockOut = QColor(0xFF3A6ADC);
inline const QColor splashSubtitle = QColor(0xFF8A9BB8);
inline const QColor startErrorBackground = QColor(0xFF121214);
inline const QColor startErrorCard = QColor(0xFF1A1A1E);
inline const QColor startErrorCardBorder = QColor(0xFF2C2C35);
inline const QColor startErrorRed = QColor(0xFFFF5252);
inline const QColor startErrorText = QColor(0xFFC4C4CC);
// The banner over a database that could not be opened.
inline const QColor databaseBanner = QColor(0xFFC62828);

// The lists and cards of the customer, estimate and purchase screens, drawn in a lighter blue than
// the look's accent: spinners, a focused card's border, the avatar.
inline const QColor listAccent = QColor(0xFF1976D2);
inline const QColor listAccentTint = QColor(0xFFE3F2FD);
inline const QColor listCardBorder = QColor(0xFFE0E0E0);
inline const QColor listSecondaryText = QColor(0xFF757575);
inline const QColor listEmptyIcon = QColor(0xFF9E9E9E);

// The dashboard's figures and its quick actions, one hue each.
inline const QColor dashboardBills = QColor(0xFF1E88E5);
inline const QColor dashboardAverageOrder = QColor(0xFF8E24AA);
inline const QColor quickNewBill = QColor(0xFF2E7D32);
inline const QColor quickItems = QColor(0xFF1565C0);
inline const QColor quickReports = QColor(0xFF6A1B9A);
inline const QColor quickReturns = QColor(0xFFEF6C00);
inline const QColor quickPrinter = QColor(0xFF00838F);
inline const QColor quickSettings = QColor(0xFF546E7A);

// The reports' categories and payment modes, in turn.
inline const QColor chartCategories[6] = {QColor(0xFF1E88E5), QColor(0xFF8E24AA), QColor(0xFFFB8C00),
                                          QColor(0xFF43A047), QColor(0xFFE53935), QColor(0xFF00897B)};

// Team management's steps: moving data with a backup (and the current role), assigning roles.
inline const QColor teamBackup = QColor(0xFF00897B);
inline const QColor teamRoles = QColor(0xFF3949AB);
// The support screen's chat contact.
inline const QColor chatGreen = QColor(0xFF25D366);
// The update card's badge when no update waits, in each look.
inline const QColor updateBadgeLight = QColor(0xFF555555);
inline const QColor updateBadgeDark = QColor(0xFFBBBBBB);

// The printer screens: the connect panel's icons and its sheet's handle.
inline const QColor connectPanelIcon = QColor(0xFF4A5568);
inline const QColor sheetHandle = QColor(0xFFCBD5E0);

// The receipt preview: its paper stays paper in both looks, the frame around it follows the look.
inline const QColor receiptPaper = QColor(0xFFFFFDF7);
inline const QColor receiptPaperBorder = QColor(0xFFD9D3C5);
inline const QColor receiptInk = QColor(0xFF1A1A1A);
inline const QColor receiptMuted = QColor(0xFF6B6B6B);
inline const QColor receiptLight = QColor(0xFF9E9E9E);
inline const QColor previewTextLight = QColor(0xFF1A202C);
inline const QColor previewTextDark = QColor(0xFFE2E8F0);
inline const QColor previewMutedLight = QColor(0xFF718096);
inline const QColor previewMutedDark = QColor(0xFFA0AEC0);
inline const QColor previewChipLight = QColor(0xFFEDF2F7);
inline const QColor previewChipTextLight = QColor(0xFF2D3748);
inline const QColor previewChipDark = QColor(0xFF2D3748);
inline const QColor previewChipTextDark = QColor(0xFFE2E8F0);

// The label previews: dark on white in both looks, like the printed label.
inline const QColor labelPaper = QColor(Qt::white);
inline const QColor labelPaperBorder = QColor(0xFFDDDDDD);
inline const QColor labelInk = QColor(0xFF111111);
inline const QColor labelBarcodeInk = QColor(0xFF212121);
inline const QColor labelCodeText = QColor(0xFF777777);

// A colour at an opacity, written as a style sheet's rgba() with the opacity as a fraction.
inline QString sheetRgba(const QColor &colour, double opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(opacity);
}

} // namespace ThemeColors
