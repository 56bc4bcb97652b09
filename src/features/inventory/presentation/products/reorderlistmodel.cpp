/*
 * Holds the list being reordered and carries drags within it. A drag packs the number of the first
 * dragged row under a private MIME type, and a drop reads it back and calls moveItem, the same
 * entry the keyboard moves use. setItems replaces everything in one model reset, and ids reads the
 * resulting order back.
 */
#include "features/inventory/presentation/products/reorderlistmodel.h"

#include <QMimeData>

#include "core/state/currency.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const QString rowMime = u"application/x-zembira-reorder-row"_s;
}

void ReorderListModel::setItems(QList<Item> items, QHash<qint64, QString> categoryNames, bool showCategory,
                                QString currencySymbol)
{
    beginResetModel();
    m_items = std::move(items);
    m_categories = std::move(categoryNames);
    m_showCategory = showCategory;
    m_symbol = std::move(currencySymbol);
    endResetModel();
}

QList<qint64> ReorderListModel::ids() const
{
    QList<qint64> out;
    out.reserve(m_items.size());
    for (const Item &i : m_items)
        out << i.id;
    return out;
}

void ReorderListModel::moveItem(int from, int to)
{
    // Rows out of range are ignored; to may equal the row count, which means after the last row.
    if (from < 0 || from >= m_items.size() || to < 0 || to > m_items.size())
        return;
    // Moving a row onto itself or just below it would leave the order unchanged, and Qt's
    // beginMoveRows refuses such a move anyway.
    if (to == from || to == from + 1)
        return;
    beginMoveRows({}, from, from, {}, to);
    // The drop index counts the positions before the row was taken out.
    m_items.move(from, from < to ? to - 1 : to);
    endMoveRows();
}

int ReorderListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ReorderListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    const QString sku = item.code && !item.code->isEmpty() ? *item.code : u"No SKU"_s;
    // The second line is "category · SKU" when categories are shown, otherwise the SKU alone. A
    // category id missing from the names reads "Unknown", and a missing or empty code reads "No
    // SKU".
    const QString second = m_showCategory ? m_categories.value(item.categoryId, u"Unknown"_s) + u" · "_s + sku : sku;
    switch (role) {
    case Qt::DisplayRole:
        return QString(item.name + u"\n"_s + second);
    case Qt::AccessibleTextRole:
        return QString(item.name + u", "_s + second + u", "_s + formatCurrencyAmount(m_symbol, item.price));
    case Qt::UserRole:
        return formatCurrencyAmount(m_symbol, item.price);
    default:
        return {};
    }
}

Qt::ItemFlags ReorderListModel::flags(const QModelIndex &index) const
{
    // Only the root accepts drops; rows can be dragged but are not drop targets themselves.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ReorderListModel::mimeTypes() const
{
    return {rowMime};
}

QMimeData *ReorderListModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Only the first index's row is carried, written as decimal text that dropMimeData reads back
    // with toInt.
    data->setData(rowMime, QByteArray::number(indexes.first().row()));
    return data;
}

bool ReorderListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                    const QModelIndex &parent)
{
    if (action != Qt::MoveAction || !data->hasFormat(rowMime))
        return false;
    int to = row;
    // A negative row means the drop landed on a row, which moves the dragged row before that row,
    // or on empty space, which moves it to the end.
    if (to < 0)
        to = parent.isValid() ? parent.row() : int(m_items.size());
    moveItem(data->data(rowMime).toInt(), to);
    // The move is done here; the view must not remove the dragged row again.
    return false;
}
