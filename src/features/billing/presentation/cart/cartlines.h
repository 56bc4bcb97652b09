#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStyledItemDelegate>

#include "core/database/cartitem.h"
#include "core/state/currency.h"

// The open bill's lines, one row each: a single column for the cart panel's painted rows, or the
// scanner table's columns. A new bill state updates the rows in place: changed rows repaint,
// appended rows are inserted, anything else resets the list.
class CartLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { details, sku, price, quantity, total, remove, columnCountTable };
    explicit CartLinesModel(bool tableColumns, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_table(tableColumns)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void setLines(const QList<CartItem> &lines);
    void setSymbol(const QString &symbol) { m_symbol = symbol; }
    const CartItem &lineAt(int row) const { return m_lines.at(row); }

private:
    bool m_table;
    QString m_symbol;
    QList<CartItem> m_lines;
};

// The zones of a cart row a click can land on.
enum class CartRowZone { none, increase, quantity, decrease, price, remove };

// Paints one cart line: quantity stepper, name, price chip, tax and discount line, total, remove.
class CartLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    static CartRowZone zoneAt(const QRect &row, const QPoint &pos);
    void setLook(bool dark, CurrencyFormatter formatter);

private:
    bool m_dark = false;
    CurrencyFormatter m_formatter;
};

// The "Tax: 5.0% " and "Disc: -…" line of a cart row; empty when the line has neither.
QString cartLineInfo(const CartItem &line, const CurrencyFormatter &formatter);
