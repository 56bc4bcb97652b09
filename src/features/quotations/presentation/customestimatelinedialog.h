#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// A free-text line for one estimate: description, unit price, tax and quantity.
struct CustomEstimateLine
{
    QString name;
    double price = 0.0;
    qint64 quantity = 1;
    double taxPercent = 0.0;
};

// Shows the custom line dialog over `parent`; none when cancelled.
QCoro::Task<std::optional<CustomEstimateLine>> showAddCustomEstimateLineDialog(QWidget *parent, bool dark);
