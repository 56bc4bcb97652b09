#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// An estimate's dates as its screens show them: "Mar 7, 2026", in English whatever the language.
inline QString estimateDateText(const QDateTime &at)
{
    return QLocale(QLocale::English).toString(at.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}
