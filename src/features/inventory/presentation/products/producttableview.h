#pragma once

#include <QTableView>

#include "features/inventory/presentation/products/producttablemodel.h"

// The products table: one row per product with its picture, details, price, tax, stock and row
// actions, taken from the mouse or the keyboard (Enter edits, Delete deletes, Ctrl+L prints a
// label). Its columns share the width it is given.
class ProductTableView : public QTableView
{
    Q_OBJECT
public:
    ProductTableView(ProductTableModel *model, QWidget *parent);

    // Lays the columns out over the viewport's width, or over 760 pixels that scroll sideways.
    void fitColumns(bool fixedWidth);

signals:
    void actionTriggered(ProductTableDelegate::Action action, int row);

private:
    ProductTableModel *m_model;
};
