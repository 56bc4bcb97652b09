#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStyledItemDelegate>

#include "core/database/records.h"

// The rows of the products table: one product per row, columns picture, details, SKU, category,
// price, stock (while the shop tracks stock) and actions. Replaced whole when the list changes.
class ProductTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Column { Image, Details, Sku, Category, Price, Stock, Actions };
    static constexpr int itemRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setItems(QList<Item> items);
    void setCategories(const QList<Category> &categories, bool available);
    void setStockShown(bool shown);
    void setCurrencySymbol(const QString &symbol);

    const QList<Item> &items() const { return m_items; }
    Column columnAt(int column) const;
    int columnOf(Column c) const;
    QString categoryName(qint64 categoryId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Item> m_items;
    QHash<qint64, QString> m_categories;
    bool m_categoriesAvailable = false;
    bool m_stockShown = true;
    QString m_symbol = QStringLiteral("$");
};

// Paints the picture, details, pills, stock and the three action buttons; a click on an action
// button reports it. Pictures are decoded off the UI thread, only for the rows that are painted.
class ProductTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Action { PrintLabel, Edit, Delete };
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where an action button stands inside the actions cell.
    static QRect actionRect(const QRect &cell, Action action);

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void actionTriggered(ProductTableDelegate::Action action, int row);
};
