#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/database/cartitem.h"
#include "core/state/currency.h"

class BillingPayActionsRow;
class ProviderContainer;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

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

// The open bill on the register: header with the table, customer and kitchen-ticket controls,
// the lines, and the totals above the pay actions. Keys on a line: + and - step the quantity,
// Delete removes it, Enter sets the quantity, F2 the price.
class CartView : public QWidget
{
    Q_OBJECT
public:
    explicit CartView(ProviderContainer &container, QWidget *parent = nullptr);

    BillingPayActionsRow *payActions() const { return m_payActions; }
    QListView *lines() const { return m_list; }
    CartLinesModel *model() const { return m_model; }

    // The row's quantity and price dialogs.
    QCoro::Task<> showQuantityDialog(int row);
    QCoro::Task<> showPriceDialog(int row);
    void clickZone(int row, CartRowZone zone);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();

    ProviderContainer &m_container;
    QLabel *m_badge;
    QStackedWidget *m_body;
    QListView *m_list;
    CartLinesModel *m_model;
    CartLineDelegate *m_delegate;
    QLabel *m_subtotal;
    QLabel *m_taxLabel;
    QLabel *m_tax;
    QPushButton *m_discountRow;
    QLabel *m_discountNote;
    QLabel *m_discount;
    QWidget *m_unitsRow;
    QLabel *m_unitsLabel;
    QLabel *m_units;
    QLabel *m_total;
    BillingPayActionsRow *m_payActions;
    qint64 m_lastQuantity = 0;
};
