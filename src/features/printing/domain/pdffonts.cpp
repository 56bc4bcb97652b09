/*
 * Returns a new font at the given point size and weight, with hinting turned off so glyph outlines
 * are not snapped to a pixel grid.
 */
#include "features/printing/domain/pdffonts.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

QFont PdfFonts::font(double pointSize, bool bold)
{
    QFont f;
    f.setFamilies({u"Noto Sans"_s, u"Noto Sans Devanagari"_s, u"Noto Sans Tamil"_s, u"Noto Sans Bengali"_s});
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
