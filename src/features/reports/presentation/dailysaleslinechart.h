#pragma once

#include <QChartView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Revenue per day as one curved line with a soft area under it: value labels on the left at each
// quarter of the top (symbol + compact amount), day labels ("d/M") along the bottom at a step
// that keeps them readable, horizontal grid lines only. Shown only when a day has sales.
class DailySalesLineChart : public QChartView
{
    Q_OBJECT
public:
    DailySalesLineChart(const QList<QVariantMap> &series, bool dark, const QString &currencySymbol,
                        QWidget *parent = nullptr);

    // The texts of the axes, bottom to top and left to right.
    QStringList valueLabels() const { return m_valueLabels; }
    QStringList dayLabels() const { return m_dayLabels; }

private:
    QStringList m_valueLabels;
    QStringList m_dayLabels;
};
