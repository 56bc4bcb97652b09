#include "features/billing/presentation/register/itemcards.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/stockstatuscolor.h"
#include "features/billing/presentation/register/itemcardpictures.h"
#include "features/inventory/domain/stockutils.h"

using namespace Qt::Literals::StringLiterals;

int ItemGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_index ? int(m_positions.size()) : int(m_items.size());
}

QList<Item> ItemGridModel::items() const
{
    if (!m_index)
        return m_items;
    QList<Item> items;
    items.reserve(qsizetype(m_positions.size()));
    for (int position : m_positions)
        items.append(m_index->item(position));
    return items;
}

QVariant ItemGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Item &item = itemAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.name;
    case ItemRole:
        return item.id;
    default:
        return {};
    }
}

bool ItemGridModel::showsNow(qsizetype count, const std::function<Item(qsizetype)> &row) const
{
    if (count != rowCount())
        return false;
    for (qsizetype i = 0; i < count; ++i)
        if (!(row(i) == itemAt(int(i))))
            return false;
    return true;
}

void ItemGridModel::setItems(QList<Item> items)
{
    // Keys that leave the answer as it was (the first rows of a broad search) cost no new layout
    // and keep the current card, whichever way the rows are held.
    const bool same = !m_index ? items == m_items : showsNow(items.size(), [&](qsizetype i) { return items.at(i); });
    if (same && !m_index)
        return;
    if (same) {
        m_items = std::move(items);
        m_index.reset();
        m_positions.clear();
        return;
    }
    beginResetModel();
    m_items = std::move(items);
    m_index.reset();
    m_positions.clear();
    endResetModel();
}

bool ItemGridModel::shows(const std::shared_ptr<const CatalogueIndex> &index, const std::vector<int> &positions) const
{
    return index && ((index == m_index && positions == m_positions) ||
                     showsNow(qsizetype(positions.size()),
                              [&](qsizetype i) { return index->item(positions[size_t(i)]); }));
}

void ItemGridModel::setRows(std::shared_ptr<const CatalogueIndex> index, std::vector<int> positions)
{
    // Rows that read as the ones shown (the listed items again, or a new index after a write to
    // items not shown) cost no new layout either, and keep the current card.
    if (shows(index, positions)) {
        m_items.clear();
        m_index = std::move(index);
        m_positions = std::move(positions);
        return;
    }
    // Another answer over the same index: both are in catalogue order, so the cards that stay keep
    // their place among the others and only those that go or come are removed or inserted.
    if (index && index == m_index && std::is_sorted(positions.begin(), positions.end())) {
        replaceRows(positions);
        return;
    }
    beginResetModel();
    m_items.clear();
    m_index = std::move(index);
    m_positions = std::move(positions);
    endResetModel();
}

void ItemGridModel::replaceRows(const std::vector<int> &positions)
{
    // The rows before `row` are the new answer's (up to `next`), the rows from it on the old one's.
    int row = 0;
    size_t next = 0;
    const auto stays = [&] { return next < positions.size() ? positions[next] : std::numeric_limits<int>::max(); };
    while (row < int(m_positions.size()) || next < positions.size()) {
        const int old = row < int(m_positions.size()) ? m_positions[size_t(row)] : std::numeric_limits<int>::max();
        if (old == stays()) {
            ++row;
            ++next;
        } else if (old < stays()) {
            int end = row + 1;
            while (end < int(m_positions.size()) && m_positions[size_t(end)] < stays())
                ++end;
            beginRemoveRows({}, row, end - 1);
            m_positions.erase(m_positions.begin() + row, m_positions.begin() + end);
            endRemoveRows();
        } else {
            size_t end = next + 1;
            while (end < positions.size() && positions[end] < old)
                ++end;
            beginInsertRows({}, row, row + int(end - next) - 1);
            m_positions.insert(m_positions.begin() + row, positions.begin() + qsizetype(next),
                               positions.begin() + qsizetype(end));
            endInsertRows();
            row += int(end - next);
            next = end;
        }
    }
}

ItemCardDelegate::ItemCardDelegate(ItemCardPictures *pictures, QObject *parent)
    : QStyledItemDelegate(parent), m_pictures(pictures)
{
}

void ItemCardDelegate::setLook(bool dark, bool showStock, CurrencyFormatter formatter)
{
    m_dark = dark;
    m_showStock = showStock;
    m_formatter = std::move(formatter);
    m_drawn.clear();
    m_frames = {};
}

void ItemCardDelegate::setCardSize(QSize size)
{
    if (size == m_cardSize)
        return;
    m_cardSize = size;
    m_drawn.clear();
    m_frames = {};
    m_spares.clear();
}

void ItemCardDelegate::setCardsPerScreen(int count)
{
    m_cardsPerScreen = std::max(1, count);
}

QSize ItemCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_cardSize;
}

namespace {

// Room for the focus ring's outer edge, which falls half a pixel outside the card.
constexpr int margin = 1;

// Where a card's parts lie within its bounds.
struct CardGeometry
{
    explicit CardGeometry(const QRectF &bounds)
        : card(bounds.adjusted(0.5, 0.5, -0.5, -0.5)),
          picture(card.left() + 6, card.top() + 6, card.width() - 12, card.height() * 0.55 - 6)
    {
        outline.addRoundedRect(card, 10, 10);
        pictureClip.addRoundedRect(picture, 6, 6);
    }
    QRectF card;
    QRectF picture;
    QPainterPath outline;
    QPainterPath pictureClip;
};

// Draws a kept card a few rows at a time. The raster engine hands a taller image to its thread
// pool in pieces and waits for them: for a card that costs more in hand-overs than the blending
// itself, several times more on a busy machine. The pixels are the same either way.
void drawInStrips(QPainter *p, QPoint at, const QPixmap &pixmap)
{
    constexpr int rows = 64;
    const qreal ratio = pixmap.devicePixelRatio();
    for (int y = 0; y < pixmap.height(); y += rows)
        p->drawPixmap(QPointF(at) + QPointF(0, y / ratio), pixmap,
                      QRectF(0, y, pixmap.width(), std::min(rows, pixmap.height() - y)));
}

} // namespace

void ItemCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ItemGridModel *>(index.model());
    if (!model)
        return;
    const Item &item = model->itemAt(index.row());
    const QPixmap picture = m_pictures->picture(item.imagePath.value_or(QString()));
    const bool current = option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected;
    // The current card (with its focus ring) is kept apart from the plain one.
    const qint64 key = item.id * 2 + (current ? 1 : 0);
    const QSize size = option.rect.size();
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QPoint at = option.rect.topLeft() - QPoint(margin, margin);
    const Drawn *drawn = m_drawn.object(key);
    if (drawn && drawn->size == size && drawn->ratio == ratio && drawn->picture == picture.cacheKey() &&
        drawn->item == item) {
        drawInStrips(p, at, drawn->pixmap);
        return;
    }
    // A new card starts as a copy of its frame, so only what is the item's own is drawn; the
    // copy's pixels then pass to the kept pixmap as they are.
    const QImage &blank = frame(size, ratio, current, picture.isNull());
    QImage card = takeSpare(blank.size(), ratio);
    if (card.isNull())
        card = blank.copy();
    else
        std::memcpy(card.bits(), blank.constBits(), size_t(blank.sizeInBytes()));
    {
        QPainter into(&card);
        paintContent(&into, QRectF(QPointF(margin, margin), QSizeF(size)), item, picture);
    }
    auto fresh =
        std::make_unique<Drawn>(Drawn{item, size, ratio, picture.cacheKey(), QPixmap::fromImage(std::move(card))});
    const QPixmap pixmap = fresh->pixmap;
    const qsizetype bytes = qsizetype(pixmap.width()) * pixmap.height() * 4;
    m_drawn.insert(key, fresh.release(), bytes);
    drawInStrips(p, at, pixmap);
}

const QImage &ItemCardDelegate::frame(QSize size, qreal ratio, bool current, bool placeholder) const
{
    QImage &frame = m_frames[(current ? 2 : 0) + (placeholder ? 1 : 0)];
    const QSize pixels = (size + QSize(2, 2) * margin) * ratio;
    if (frame.size() == pixels && frame.devicePixelRatio() == ratio)
        return frame;
    frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    const AppColors colors = AppTheme::colors(m_dark);
    const CardGeometry at(QRectF(QPointF(margin, margin), QSizeF(size)));
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(at.outline, colors.surface);
    p.setPen(QPen(current ? colors.primary : colors.cardBorder, current ? 2 : 1));
    p.drawPath(at.outline);
    if (placeholder)
        p.fillPath(at.pictureClip, AppTheme::primaryTint(m_dark));
    return frame;
}

QImage ItemCardDelegate::takeSpare(QSize pixels, qreal ratio) const
{
    while (!m_spares.empty() && (m_spares.back().size() != pixels || m_spares.back().devicePixelRatio() != ratio))
        m_spares.pop_back();
    QImage spare;
    if (!m_spares.empty()) {
        spare = std::move(m_spares.back());
        m_spares.pop_back();
    }
    const int wanted = 2 * m_cardsPerScreen;
    if (m_makingSpares || int(m_spares.size()) >= wanted)
        return spare;
    m_makingSpares = true;
    const int count = wanted - int(m_spares.size());
    QPointer<const ItemCardDelegate> self(this);
    QThreadPool::globalInstance()->start([self, pixels, ratio, count] {
        std::vector<QImage> made;
        made.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            if (image.isNull())
                break;
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent); // touches every page here
            made.push_back(std::move(image));
        }
        // Back on the UI thread through the application object, which outlives the delegate.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, made = std::move(made)]() mutable {
                if (!self)
                    return;
                self->m_makingSpares = false;
                for (QImage &image : made)
                    self->m_spares.push_back(std::move(image));
            },
            Qt::QueuedConnection);
    });
    return spare;
}

void ItemCardDelegate::paintContent(QPainter *p, const QRectF &bounds, const Item &item, const QPixmap &picture) const
{
    const AppColors colors = AppTheme::colors(m_dark);
    const CardGeometry at(bounds);
    const QRectF &card = at.card;
    const QRectF &pictureRect = at.picture;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (!picture.isNull()) {
        p->save();
        p->setClipPath(at.pictureClip);
        const QSizeF scaled = QSizeF(picture.size()).scaled(pictureRect.size(), Qt::KeepAspectRatioByExpanding);
        p->drawPixmap(QRectF(pictureRect.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), picture,
                      QRectF(picture.rect()));
        p->restore();
    } else {
        QFont glyph = AppTheme::font(TextStyle::titleLarge);
        p->setFont(glyph);
        p->setPen(colors.primary);
        p->drawText(pictureRect, Qt::AlignCenter, item.name.isEmpty() ? u"?"_s : item.name.left(1).toUpper());
    }
    if (m_showStock) {
        const QString stock = formatAvailableStock(item);
        QFont small = AppTheme::font(TextStyle::labelSmall);
        p->setFont(small);
        const QFontMetricsF fm(small);
        const qreal w = fm.horizontalAdvance(stock) + 10;
        const QRectF pill(pictureRect.right() - w - 4, pictureRect.top() + 4, w, fm.height() + 2);
        QPainterPath pillPath;
        pillPath.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p->fillPath(pillPath, QColor::fromRgb(stockStatusColor(item, m_dark)));
        p->setPen(ThemeColors::onFill);
        p->drawText(pill, Qt::AlignCenter, stock);
    }

    const QRectF textArea(card.left() + 8, pictureRect.bottom() + 6, card.width() - 16,
                          card.bottom() - pictureRect.bottom() - 10);
    QFont nameFont = AppTheme::font(TextStyle::labelLarge);
    p->setFont(nameFont);
    p->setPen(colors.onSurface);
    const QFontMetricsF nameMetrics(nameFont);
    const QRectF nameRect(textArea.left(), textArea.top(), textArea.width(), nameMetrics.lineSpacing() * 2);
    // Two lines at most, the second cut with an ellipsis.
    QString name = item.name;
    if (nameMetrics.boundingRect(nameRect, Qt::TextWordWrap, name).height() > nameRect.height() + 1)
        name = nameMetrics.elidedText(name, Qt::ElideRight, nameRect.width() * 2 - 12);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p->drawText(nameRect, name, wrap);

    QFont priceFont = AppTheme::font(TextStyle::labelMedium);
    priceFont.setBold(true);
    p->setFont(priceFont);
    p->setPen(colors.primary);
    const QFontMetricsF priceMetrics(priceFont);
    const QRectF priceRect(textArea.left(), textArea.bottom() - priceMetrics.height(), textArea.width(),
                           priceMetrics.height());
    p->drawText(priceRect, Qt::AlignLeft | Qt::AlignVCenter,
                priceMetrics.elidedText(m_formatter.format(item.price), Qt::ElideRight, priceRect.width()));
    p->restore();
}
