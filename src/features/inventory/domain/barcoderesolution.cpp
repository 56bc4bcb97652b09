/*
 * Tests whether text, once trimmed, is a retail barcode of eight to fourteen digits.
 */
#include "features/inventory/domain/barcoderesolution.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

bool looksLikeBarcode(const QString &text)
{
    static const QRegularExpression pattern(u"^[0-9]{8,14}$"_s);
    return pattern.match(text.trimmed()).hasMatch();
}
