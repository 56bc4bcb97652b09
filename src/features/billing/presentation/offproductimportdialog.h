#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/inventory/data/openfoodfactsapi.h"

class QWidget;

// What the cashier confirmed for a product found online.
struct OffImportResult
{
    QString name;
    double price = 0;
    qint64 categoryId = 0;
    bool unlimitedStock = false;
};

// The product-lookup import dialog over `parent`, with `defaultCategoryId` preselected: the
// confirmed values, or none when the cashier cancels.
QCoro::Task<std::optional<OffImportResult>> showOffProductImportDialog(QWidget *parent, qint64 defaultCategoryId,
                                                                       OffProduct product);
