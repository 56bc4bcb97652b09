/*
 * Holds a fixed list of goods codes with their descriptions and rates, filters it by a search
 * text, and formats a rate for the tax field. The list is built once, on the first call to all(),
 * and shared by reference; filter() copies the matching entries out of it and keeps the list's
 * order.
 */
#include "features/inventory/domain/hsncodes.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

const QList<HsnInfo> &HsnCodes::all()
{
    // A function-local static: the language builds it on the first call, once even when threads
    // race, and every later call returns the same list.
    static const QList<HsnInfo> list{
        {u"0401"_s, u"Milk and cream, not concentrated"_s, 0},
        {u"0402"_s, u"Milk and cream, concentrated or containing added sugar"_s, 5},
        {u"0405"_s, u"Butter and other fats and oils derived from milk"_s, 12},
        {u"0406"_s, u"Cheese and curd"_s, 12},
        {u"0701"_s, u"Potatoes, fresh or chilled"_s, 0},
        {u"0901"_s, u"Coffee, whether or not roasted or decaffeinated"_s, 5},
        {u"0902"_s, u"Tea, whether or not flavoured"_s, 5},
        {u"1006"_s, u"Rice"_s, 5},
        {u"1101"_s, u"Wheat or meslin flour"_s, 5},
        {u"1507"_s, u"Soya-bean oil and its fractions"_s, 5},
        {u"1701"_s, u"Cane or beet sugar and chemically pure sucrose"_s, 5},
        {u"1806"_s, u"Chocolate and other food preparations containing cocoa"_s, 18},
        {u"1905"_s, u"Bread, pastry, cakes, biscuits and other bakers wares"_s, 18},
        {u"2101"_s, u"Extracts, essences and concentrates, of coffee, tea or mate"_s, 18},
        {u"2106"_s, u"Food preparations not elsewhere specified or included"_s, 18},
        {u"2201"_s, u"Waters, including natural or artificial mineral waters"_s, 18},
        {u"2202"_s, u"Waters, including mineral waters and aerated waters, containing added sugar"_s, 28},
        {u"3401"_s, u"Soap; organic surface-active products and preparations for use as soap"_s, 18},
        {u"8517"_s, u"Telephone sets, including smartphones"_s, 18},
        {u"8528"_s, u"Monitors and projectors, not incorporating television reception apparatus"_s, 18},
        {u"8703"_s, u"Motor cars and other motor vehicles"_s, 28},
    };
    return list;
}

QList<HsnInfo> HsnCodes::filter(const QString &text)
{
    if (text.isEmpty())
        return all();
    // Only the query is lower-cased for the code test, since the codes hold only digits. For
    // example, "Tea" becomes "tea", which matches 0902 by its description and also 2101 ("…of
    // coffee, tea or mate").
    const QString q = text.toLower();
    QList<HsnInfo> out;
    for (const HsnInfo &h : all())
        if (h.code.contains(q) || h.description.toLower().contains(q))
            out << h;
    return out;
}

QString HsnCodes::rateText(double rate)
{
    // A whole number whose magnitude is below 1e15 fits a qint64, so it prints as digits plus
    // ".0": 18 gives "18.0" and 0 gives "0.0".
    if (std::isfinite(rate) && rate == std::floor(rate) && std::abs(rate) < 1e15)
        return QString::number(qint64(rate)) + u".0"_s;
    // Any other value uses up to 17 significant digits, so the text reads back as the same double:
    // 12.5 gives "12.5", but 0.1 gives "0.10000000000000001".
    return QString::number(rate, 'g', 17);
}
