/*
 * Turns customer values into display text: avatar initials, an amount in Indian digit grouping,
 * and a visit count with its noun.
 */
#include "features/customers/domain/customerformat.h"

#include <QStringList>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

QString customerInitials(const QString &name)
{
    const QStringList parts = name.trimmed().split(u' ');
    QString out;
    for (qsizetype i = 0; i < parts.size() && i < 2; ++i)
        if (!parts[i].isEmpty())
            out += parts[i].front();
    return out.toUpper();
}

QString formatIndianGrouping(double amount)
{
    const bool negative = amount < 0;
    // Works in whole hundredths: 1234567.456 gives 123456746 cents, whole "1234567", fraction 46.
    const qint64 cents = std::llround(std::fabs(amount) * 100.0);
    const QString whole = QString::number(cents / 100);
    const qint64 fraction = cents % 100;

    QString grouped;
    const qsizetype n = whole.size();
    if (n <= 3) {
        grouped = whole;
    } else {
        grouped = whole.right(3);
        qsizetype end = n - 3;
        // Prepends pairs going left: "1234567" gives "567", then "34,", then "12,", so
        // "12,34,567".
        while (end > 0) {
            const qsizetype start = std::max<qsizetype>(0, end - 2);
            grouped.prepend(whole.mid(start, end - start) + u',');
            end = start;
        }
    }
    QString text = grouped;
    if (fraction != 0) {
        QString decimals = QStringLiteral("%1").arg(fraction, 2, 10, QChar(u'0'));
        // A fraction of 50 prints "50" and shows as ".5"; a fraction of 0 adds no decimal point.
        if (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    // -0.004 rounds to zero cents and prints "0" with no sign.
    return negative && cents != 0 ? u'-' + text : text;
}

QString visitsText(qint64 count)
{
    return QString::number(count) + (count == 1 ? u" visit"_s : u" visits"_s);
}
