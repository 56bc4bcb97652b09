#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

#include "core/database/records.h"

// The picker's rows: at most 80 catalogue items.
class EstimatePickerModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // The stored picture's path, null when the item has none.
    static constexpr int ImagePathRole = Qt::UserRole + 3;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void reset(QList<Item> items, QString currencySymbol);
    const Item &item(int row) const { return m_items[row]; }

private:
    QList<Item> m_items;
    QString m_symbol;
};

// A picker row: a thumbnail placeholder, the name over the code, the price at the end.
class EstimatePickerDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {260, 48}; }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
