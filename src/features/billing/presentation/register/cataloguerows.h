#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>

#include <memory>
#include <optional>
#include <vector>

#include "features/inventory/domain/catalogueindex.h"

// Rows of a catalogue index: all of it, or the positions a search matched.
class CatalogueRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Shows the whole index (no rows) or the given positions.
    void setRows(std::shared_ptr<const CatalogueIndex> index, std::optional<std::vector<int>> rows);
    Item itemAt(int row) const;

private:
    std::shared_ptr<const CatalogueIndex> m_index;
    std::optional<std::vector<int>> m_rows;
};

// Paints one catalogue row: initial, name, code, price, and a check when the bill has the item.
class CatalogueRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSet<qint64> inCart;
    QString symbol;
    bool dark = false;
    bool showBadge = true;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
