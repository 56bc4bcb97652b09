#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/database/records.h"

class AppDatabase;

// The category name of each catalogue item on a bill, whatever the item's active flag; an item
// whose category is gone maps to "Other", an item that is gone has no entry.
QCoro::Task<QHash<qint64, QString>> categoryNamesForBillItems(AppDatabase &db, QList<BillItem> lines);
