/*
 * A list model over catalogue items, paired with a delegate that paints each row. The model
 * exposes the name through the display and accessible roles, the code at UserRole + 1, the price
 * formatted with the stored currency symbol at UserRole + 2, and the picture path at
 * ImagePathRole. The delegate reads those same roles back to draw a row. reset replaces the items
 * and the symbol together inside one model reset, so views never see a half-updated model.
 */
#include "features/quotations/presentation/estimatepicker.h"

#include <QPainter>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/state/currency.h"
#include "core/widgets/itemthumbnail.h"

using namespace Qt::Literals::StringLiterals;

int EstimatePickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant EstimatePickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.name;
    case Qt::UserRole + 1:
        // An absent code becomes an empty string. The delegate uses that to decide whether to
        // centre the name.
        return item.code.value_or(QString());
    case Qt::UserRole + 2:
        return formatCurrencyAmount(m_symbol, item.price);
    case ImagePathRole:
        return item.imagePath ? QVariant(*item.imagePath) : QVariant();
    default:
        return {};
    }
}

void EstimatePickerModel::reset(QList<Item> items, QString currencySymbol)
{
    beginResetModel();
    m_items = std::move(items);
    m_symbol = std::move(currencySymbol);
    endResetModel();
}

void EstimatePickerDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Passing an invalid index draws only the background and selection, not the default text or
    // icon.
    QStyledItemDelegate::paint(p, option, QModelIndex());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // A 36 px square, 6 px in from the left and centred vertically. The text area starts 50 px in
    // and ends 90 px before the right edge, which leaves room for the price.
    const QRectF thumb(option.rect.left() + 6, option.rect.center().y() - 18, 36, 36);
    const QVariant path = index.data(EstimatePickerModel::ImagePathRole);
    ItemThumbnail::paint(*p, thumb, path.isNull() ? std::nullopt : std::optional(path.toString()), 8,
                         AppTheme::appliedDark());
    const QRect text = option.rect.adjusted(50, 4, -90, -4);
    p->setPen(option.palette.text().color());
    const QString code = index.data(Qt::UserRole + 1).toString();
    // With no code, the name is centred vertically. With a code, the name goes at the top and the
    // code at the bottom.
    p->drawText(text, Qt::AlignLeft | (code.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop),
                index.data(Qt::DisplayRole).toString());
    p->setPen(ThemeColors::listSecondaryText);
    if (!code.isEmpty())
        p->drawText(text, Qt::AlignLeft | Qt::AlignBottom, code);
    p->setPen(option.palette.text().color());
    p->drawText(option.rect.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                index.data(Qt::UserRole + 2).toString());
    p->restore();
}
