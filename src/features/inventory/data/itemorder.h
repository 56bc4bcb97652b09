#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

class AppDatabase;

// Positions of products on the register's item grid (items.sort_order).

// The next free position in a category: one more than its largest position, 0 when it is empty.
// Reads only; a failure reaches the caller.
QCoro::Task<qint64> nextItemSortOrder(AppDatabase &db, qint64 categoryId);

// Writes position 0, 1, 2, … to the items in the given order, one update per id, in one
// transaction: a failure rolls every position back and reaches the caller. An unknown id changes
// nothing; an id listed twice keeps its last position.
QCoro::Task<> persistItemSortOrder(AppDatabase &db, QList<qint64> itemIds);
