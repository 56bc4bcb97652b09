#pragma once

#include <QModelIndex>

#include <functional>

class QAbstractItemView;

// Makes a list's rows answer a tap (one click) and Enter on the current row, once each, whatever
// the platform's own rule for activating rows (double click on most desktops).
void onRowTapped(QAbstractItemView *view, std::function<void(const QModelIndex &)> action);
