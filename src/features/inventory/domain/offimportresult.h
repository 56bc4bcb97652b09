#pragma once

#include <QString>

// What the cashier confirmed for a product found online: the name (trimmed, 1 to 100 characters),
// the shop's selling price (0 to 99,999,999.99), the category and whether stock is tracked.
struct OffImportResult
{
    QString name;
    double price = 0.0;
    qint64 categoryId = 0;
    bool unlimitedStock = true;
    bool operator==(const OffImportResult &) const = default;
};
