/*
 * Lists catalogue items and paints each one as a row. The model maps view rows to catalogue
 * positions: one to one over the whole index, or through a list of matched positions. The delegate
 * reads items back through itemAt, and reads its public fields (cart ids, currency symbol, theme,
 * badge) at every paint.
 */
#include "features/billing/presentation/register/cataloguerows.h"

#include <QPainter>

#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"

using namespace Qt::Literals::StringLiterals;

int CatalogueRowsModel::rowCount(const QModelIndex &parent) const
{
    // A child index has no rows in a flat list, and before the first setRows there is no index to
    // count.
    if (parent.isValid() || !m_index)
        return 0;
    return m_rows ? int(m_rows->size()) : int(m_index->size());
}

// There is no bounds check, so row must be below rowCount. With rows {3, 7}, row 1 reads catalogue
// position 7.
Item CatalogueRowsModel::itemAt(int row) const
{
    return m_index->item(m_rows ? (*m_rows)[size_t(row)] : row);
}

QVariant CatalogueRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return itemAt(index.row()).name;
    return {};
}

void CatalogueRowsModel::setRows(std::shared_ptr<const CatalogueIndex> index, std::optional<std::vector<int>> rows)
{
    // The reset brackets the swap, so attached views drop every old row before the index they
    // point into is replaced.
    beginResetModel();
    m_index = std::move(index);
    m_rows = std::move(rows);
    endResetModel();
}

QSize CatalogueRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // No width of its own: a row spans the list's shown width, so a vertical scroll bar never
    // pushes the row's right end (price and add mark) out of view.
    return {1, 48};
}

void CatalogueRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The static_cast means this delegate must only be set on views whose model is a
    // CatalogueRowsModel.
    const auto *model = static_cast<const CatalogueRowsModel *>(index.model());
    const Item &item = model->itemAt(index.row());
    const AppColors colors = AppTheme::colors(dark);
    const QRect r = option.rect.adjusted(4, 2, -4, -2);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver))
        p->fillRect(option.rect, AppTheme::primaryTint(dark));
    const QRect square(r.left(), r.top() + 4, 36, 36);
    p->setPen(Qt::NoPen);
    p->setBrush(AppTheme::primaryTint(dark, 0.3, 0.15));
    p->drawRoundedRect(square, 6, 6);
    p->setPen(colors.primary);
    p->setFont(AppTheme::font(TextStyle::titleMedium));
    p->drawText(square, Qt::AlignCenter, item.name.isEmpty() ? u"?"_s : item.name.left(1).toUpper());

    const int right = showBadge ? r.right() - 34 : r.right();
    QFont priceFont = AppTheme::font(TextStyle::labelLarge);
    priceFont.setBold(true);
    const QString price = symbol + QString::number(item.price, 'f', 2);
    const int priceWidth = QFontMetrics(priceFont).horizontalAdvance(price) + 8;
    const int textLeft = square.right() + 10;
    // The name gets the width left between the initial square and the price. For textLeft 49,
    // right 366 and a 60 px price, that is 257 px.
    const int textWidth = right - priceWidth - textLeft;
    const QFont nameFont = AppTheme::font(TextStyle::labelLarge);
    p->setFont(nameFont);
    p->setPen(colors.onSurface);
    const bool hasCode = item.code && !item.code->isEmpty();
    // A name without a code sits lower (top + 12), near the row's middle. With a code it moves up
    // to top + 4, and the code takes the line at top + 24.
    p->drawText(QRect(textLeft, r.top() + (hasCode ? 4 : 12), textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(nameFont).elidedText(item.name, Qt::ElideRight, textWidth));
    if (hasCode) {
        QFont mono(u"monospace"_s);
        mono.setStyleHint(QFont::Monospace);
        mono.setPixelSize(AppTheme::font(TextStyle::labelSmall).pixelSize());
        p->setFont(mono);
        p->setPen(colors.secondaryText);
        p->drawText(QRect(textLeft, r.top() + 24, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, *item.code);
    }
    p->setFont(priceFont);
    p->setPen(colors.onSurface);
    p->drawText(QRect(right - priceWidth, r.top(), priceWidth, r.height()), Qt::AlignRight | Qt::AlignVCenter, price);
    // Without the badge, the price ends at the row's right edge and painting stops here; the
    // restore still pairs the earlier save.
    if (!showBadge) {
        p->restore();
        return;
    }
    const bool added = inCart.contains(item.id);
    p->setPen(added ? MessageColors::success : colors.primary);
    p->drawText(QRect(right, r.top(), 34, r.height()), Qt::AlignCenter, added ? u"✓"_s : u"+"_s);
    p->restore();
}
