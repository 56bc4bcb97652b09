#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/database/records.h"
#include "core/state/currency.h"
#include "features/inventory/domain/catalogueindex.h"

class ItemCardPictures;

// The items a grid shows, one row per card. A search answer is held as positions in the catalogue
// index, so a key copies no items, and the next answer over the same index only removes and inserts
// the rows that differ; other changes replace the rows whole.
class ItemGridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int ItemRole = Qt::UserRole + 1;
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void setItems(QList<Item> items);
    // `positions` in catalogue order.
    void setRows(std::shared_ptr<const CatalogueIndex> index, std::vector<int> positions);
    // Whether those rows read as the rows shown now.
    bool shows(const std::shared_ptr<const CatalogueIndex> &index, const std::vector<int> &positions) const;
    Item itemAt(int row) const { return m_index ? m_index->item(m_positions[size_t(row)]) : m_items.at(row); }
    QList<Item> items() const;

private:
    // Turns the rows shown into `positions` (both ascending) row by row.
    void replaceRows(const std::vector<int> &positions);
    // Whether `count` rows read by `row` are the rows shown now.
    bool showsNow(qsizetype count, const std::function<Item(qsizetype)> &row) const;

    QList<Item> m_items;
    std::shared_ptr<const CatalogueIndex> m_index;
    std::vector<int> m_positions;
};

// Paints one item card: picture (or placeholder), stock pill, name and price. A card is drawn once
// into a picture of its own and kept while its item, size and look stay the same, so a key that
// brings back cards already seen only copies them.
class ItemCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ItemCardDelegate(ItemCardPictures *pictures, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize cardSize() const { return m_cardSize; }
    void setCardSize(QSize size);
    void setLook(bool dark, bool showStock, CurrencyFormatter formatter);
    // How many cards the view shows at once; blank card images for two screens' worth are kept
    // ready.
    void setCardsPerScreen(int count);

private:
    // A card drawn for one state of its item; stale once any of these differ.
    struct Drawn
    {
        Item item;
        QSize size;
        qreal ratio = 1;
        qint64 picture = 0;
        QPixmap pixmap;
    };
    // What every card of this size and look shares, drawn once: the rounded surface with its border
    // (the focus ring on the current card) and, for an item without a picture, the tinted picture area.
    const QImage &frame(QSize size, qreal ratio, bool current, bool placeholder) const;
    // What is the item's own, over its frame: picture or initial, stock pill, name and price.
    void paintContent(QPainter *p, const QRectF &bounds, const Item &item, const QPixmap &picture) const;
    // A blank image for a new card, made ahead, or a null one when none of that size is ready; asks
    // for more when few are left.
    QImage takeSpare(QSize pixels, qreal ratio) const;

    ItemCardPictures *m_pictures;
    // By item id and whether the card is the current one; bounded in bytes so a long session over a
    // large catalogue keeps a few screens' worth.
    mutable QCache<qint64, Drawn> m_drawn{48 * 1024 * 1024};
    // By whether the card is the current one and whether it has a picture.
    mutable std::array<QImage, 4> m_frames;
    // Blank card images made on a pool thread: the first touch of fresh memory costs a new card
    // more than drawing it, so it is paid there, not on a key.
    mutable std::vector<QImage> m_spares;
    mutable bool m_makingSpares = false;
    int m_cardsPerScreen = 24;
    QSize m_cardSize{160, 222};
    bool m_dark = false;
    bool m_showStock = true;
    CurrencyFormatter m_formatter;
};
