#pragma once

#include <QList>
#include <QVariantMap>

class QString;
class QWidget;

// What the charts module offers App, found by name when App opens it (reportcharts.cpp): unmangled
// names, so the look-up does not depend on how the compiler spells a C++ name.
extern "C" {
QWidget *zembiraChartsDailySalesLine(const QList<QVariantMap> &series, bool dark, const QString &currencySymbol,
                                     QWidget *parent);
QWidget *zembiraChartsCategoryRing(const QList<QVariantMap> &rows, bool dark, QWidget *parent);
}
