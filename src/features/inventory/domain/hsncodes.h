#pragma once

#include <QList>
#include <QString>

// An Indian goods classification code with its GST rate (percent).
struct HsnInfo
{
    QString code;
    QString description;
    double gstRate;
    friend bool operator==(const HsnInfo &, const HsnInfo &) = default;
};

namespace HsnCodes {
// The built-in list, in its fixed order.
const QList<HsnInfo> &all();
// Every entry whose code contains the text lower-cased, or whose description lower-cased does;
// the whole list for an empty text. The rate is not searched; the text is not trimmed.
QList<HsnInfo> filter(const QString &text);
// The rate as the tax field takes it: a decimal number that keeps its point (18 → "18.0").
QString rateText(double rate);
} // namespace HsnCodes
