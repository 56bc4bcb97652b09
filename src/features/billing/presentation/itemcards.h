#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

#include "core/database/records.h"
#include "core/state/currency.h"

class ItemCardPictures;

// The items a grid shows, one row per card; replaced whole when the list or the search changes.
class ItemGridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int ItemRole = Qt::UserRole + 1;
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void setItems(QList<Item> items);
    const Item &itemAt(int row) const { return m_items.at(row); }
    const QList<Item> &items() const { return m_items; }

private:
    QList<Item> m_items;
};

// Paints one item card: picture (or placeholder), stock pill, name and price.
class ItemCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ItemCardDelegate(ItemCardPictures *pictures, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setCardSize(QSize size) { m_cardSize = size; }
    void setLook(bool dark, bool showStock, CurrencyFormatter formatter);

private:
    ItemCardPictures *m_pictures;
    QSize m_cardSize{160, 222};
    bool m_dark = false;
    bool m_showStock = true;
    CurrencyFormatter m_formatter;
};
