#pragma once

#include <QAbstractListModel>
#include <QHash>

#include "core/database/records.h"

// The working copy of the products being reordered, as a list that rows can be dragged in (or
// moved with Ctrl+Up and Ctrl+Down). Each row shows the name, a second line and the price.
class ReorderListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<Item> items, QHash<qint64, QString> categoryNames, bool showCategory, QString currencySymbol);
    const QList<Item> &items() const { return m_items; }
    QList<qint64> ids() const;
    // Moves the row at `from` so that it lands before the row that stood at `to` (counted before the
    // move); `to` may be the row count.
    void moveItem(int from, int to);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    QList<Item> m_items;
    QHash<qint64, QString> m_categories;
    bool m_showCategory = true;
    QString m_symbol;
};
