/*
 * Supplies the products table. ProductTableModel holds the items, category names, currency symbol
 * and whether the stock column is shown, and it maps view columns to Column values, skipping Stock
 * when that column is hidden. ProductTableDelegate paints every cell from the item: thumbnail,
 * name and id, code and category pills, price, stock and action icons. actionRect places the three
 * action icons for painting, clicks and tooltips alike, so clicks become actionTriggered signals
 * over the right icon.
 */
#include "features/inventory/presentation/products/producttablemodel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/state/currency.h"
#include "core/widgets/appicons.h"
#include "core/widgets/itemthumbnail.h"
#include "features/inventory/presentation/products/stockqtydisplay.h"

using namespace Qt::Literals::StringLiterals;

void ProductTableModel::setItems(QList<Item> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

// Names are keyed by category id, and a later duplicate id replaces an earlier name. When
// `available` is false every category shows as "Unknown". Only data is refreshed, since the row
// and column counts stay the same, and the emptiness guard avoids a range ending at row -1.
void ProductTableModel::setCategories(const QList<Category> &categories, bool available)
{
    m_categories.clear();
    for (const Category &c : categories)
        m_categories.insert(c.id, c.name);
    m_categoriesAvailable = available;
    if (!m_items.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The column count changes, so this needs a full reset rather than dataChanged. An unchanged value
// returns early and spares the view a reset.
void ProductTableModel::setStockShown(bool shown)
{
    if (shown == m_stockShown)
        return;
    beginResetModel();
    m_stockShown = shown;
    endResetModel();
}

void ProductTableModel::setCurrencySymbol(const QString &symbol)
{
    m_symbol = symbol;
    if (!m_items.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

ProductTableModel::Column ProductTableModel::columnAt(int column) const
{
    // With stock hidden, each view column from Stock's position on shows the next Column value.
    // For example, the view column numbered int(Column::Stock) shows the column that follows
    // Stock.
    if (!m_stockShown && column >= int(Column::Stock))
        return Column(column + 1);
    return Column(column);
}

int ProductTableModel::columnOf(Column c) const
{
    // This is the inverse of columnAt: while stock is hidden, Stock has no view column (-1) and
    // the later columns shift one to the left.
    if (!m_stockShown && c >= Column::Stock)
        return c == Column::Stock ? -1 : int(c) - 1;
    return int(c);
}

// data() and the delegate's category pill both use this, so they always show the same name.
QString ProductTableModel::categoryName(qint64 categoryId) const
{
    if (!m_categoriesAvailable)
        return u"Unknown"_s;
    return m_categories.value(categoryId, u"Unknown"_s);
}

int ProductTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int ProductTableModel::columnCount(const QModelIndex &parent) const
{
    // A valid parent has no columns, which keeps the model flat.
    return parent.isValid() ? 0 : (m_stockShown ? 7 : 6);
}

QVariant ProductTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    // The item id is served for every column, so any cell's index identifies its product.
    if (role == itemRole)
        return QVariant::fromValue(item.id);
    const Column c = columnAt(index.column());
    // The delegate paints the image, stock and action cells, so they have no display text; image
    // and actions give accessible text only.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (c) {
        case Column::Image:
            return role == Qt::AccessibleTextRole ? QVariant(u"Picture of "_s + item.name) : QVariant();
        case Column::Details:
            return QString(item.name + u"\nID: #"_s + QString::number(item.id));
        case Column::Sku:
            return item.code && !item.code->isEmpty() ? *item.code : u"—"_s;
        case Column::Category:
            return categoryName(item.categoryId);
        case Column::Price:
            // The delegate draws the price column from this text, so it follows the current
            // currency symbol.
            return formatCurrencyAmount(m_symbol, item.price);
        case Column::Stock:
            return QVariant();
        case Column::Actions:
            return role == Qt::AccessibleTextRole ? QVariant(u"Print Label, Edit Product, Delete Product"_s)
                                                  : QVariant();
        }
    }
    return {};
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const Column c = columnAt(section);
    if (role == Qt::DisplayRole) {
        switch (c) {
        case Column::Image:
            return u"Img"_s;
        case Column::Details:
            return u"PRODUCT DETAILS"_s;
        case Column::Sku:
            return u"SKU"_s;
        case Column::Category:
            return u"CATEGORY"_s;
        case Column::Price:
            return u"PRICE"_s;
        case Column::Stock:
            return u"AVAILABLE STOCK"_s;
        case Column::Actions:
            return u"ACTIONS"_s;
        }
    }
    if (role == Qt::TextAlignmentRole)
        return (c == Column::Image || c == Column::Actions) ? int(Qt::AlignCenter)
                                                            : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QRect ProductTableDelegate::actionRect(const QRect &cell, Action action)
{
    // Three 32-wide buttons with 4 between them span 104 and are centred in the cell; each Action
    // value moves a button 36 further right. In a cell 200 wide starting at x 0, the row begins at
    // 48, so the button for value 1 starts at 84 and the one for value 2 at 120.
    constexpr int button = 32;
    const int total = button * 3 + 4 * 2;
    const int left = cell.left() + (cell.width() - total) / 2 + int(action) * (button + 4);
    return QRect(left, cell.center().y() - button / 2, button, button);
}

QSize ProductTableDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    return {100, 64};
}

void ProductTableDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const ProductTableModel *>(index.model());
    const Item &item = model->items().at(index.row());
    const bool dark = AppTheme::appliedDark();
    const AppColors colors = AppTheme::colors(dark);
    const QRect r = option.rect;
    if (option.state & QStyle::State_Selected) {
        // The view fills a selected row with the look's primary colour, on which the row's text and
        // icons (drawn in the main and primary colours) would not read: a soft tint on the surface.
        p->fillRect(r, colors.surface);
        p->fillRect(r, AppTheme::primaryTint(dark));
    }
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    auto pill = [&](const QString &text, bool mono) {
        QFont f = option.font;
        if (mono)
            f.setFamily(u"monospace"_s);
        f.setPixelSize(12);
        p->setFont(f);
        const QFontMetrics fm(f);
        // A pill keeps 6 on each side of its text and 4 off the cell's edges.
        const QString shown = fm.elidedText(text, Qt::ElideRight, r.width() - 20);
        const QRect box(r.left() + 4, r.center().y() - 11, fm.horizontalAdvance(shown) + 12, 22);
        QPainterPath path;
        // A radius of half the 22-pixel height gives the pill fully round ends.
        path.addRoundedRect(box, 11, 11);
        p->fillPath(path, AppTheme::primaryTint(dark));
        p->setPen(colors.onSurface);
        p->drawText(box, Qt::AlignCenter, shown);
    };
    switch (model->columnAt(index.column())) {
    case ProductTableModel::Column::Image:
        ItemThumbnail::paint(*p, QRectF(r.center().x() - 20, r.center().y() - 20, 40, 40), item.imagePath, 8, dark);
        break;
    case ProductTableModel::Column::Details: {
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(colors.onSurface);
        const QRect text = r.adjusted(6, 8, -6, -8);
        p->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(bold).elidedText(item.name, Qt::ElideRight, text.width()));
        p->setFont(option.font);
        p->setPen(colors.secondaryText);
        p->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                    Qt::AlignLeft | Qt::AlignVCenter, u"ID: #"_s + QString::number(item.id));
        break;
    }
    case ProductTableModel::Column::Sku:
        if (item.code && !item.code->isEmpty()) {
            pill(*item.code, true);
        } else {
            p->setPen(colors.secondaryText);
            p->drawText(r.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, u"—"_s);
        }
        break;
    case ProductTableModel::Column::Category:
        pill(model->categoryName(item.categoryId), false);
        break;
    case ProductTableModel::Column::Price:
        p->setPen(colors.onSurface);
        p->drawText(r.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        break;
    case ProductTableModel::Column::Stock:
        StockQtyDisplay::paint(*p, r.adjusted(6, 0, -6, 0), item, dark);
        break;
    case ProductTableModel::Column::Actions: {
        // Print and edit use the theme's primary colour and delete uses the danger colour. Each
        // 20-pixel icon is centred in its actionRect.
        const QColor accent = dark ? AppTheme::darkPrimary : AppTheme::lightPrimary;
        const struct
        {
            Action action;
            const char *icon;
            QColor color;
        } buttons[] = {{Action::PrintLabel, "label", accent},
                       {Action::Edit, "edit", accent},
                       {Action::Delete, "delete", MessageColors::danger}};
        for (const auto &b : buttons) {
            const QRect br = actionRect(r, b.action);
            const QPixmap pm = AppIcons::pixmap(QString::fromLatin1(b.icon), b.color, 20, false, ThemeColors::onFill,
                                                p->device()->devicePixelRatioF());
            p->drawPixmap(br.center().x() - 10, br.center().y() - 10, pm);
        }
        break;
    }
    }
    // Every cell draws a divider on its bottom edge, which makes one line under the whole row.
    p->setPen(colors.divider);
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->restore();
}

bool ProductTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    const auto *m = static_cast<const ProductTableModel *>(model);
    // Only a mouse release on the actions column is handled. A release inside one of the three
    // rects emits that action with the model row and is consumed; other events go to the base
    // delegate.
    if (event->type() == QEvent::MouseButtonRelease &&
        m->columnAt(index.column()) == ProductTableModel::Column::Actions) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        for (const Action a : {Action::PrintLabel, Action::Edit, Action::Delete}) {
            if (actionRect(option.rect, a).contains(pos)) {
                emit actionTriggered(a, index.row());
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool ProductTableDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    const auto *m = static_cast<const ProductTableModel *>(index.model());
    if (event->type() == QEvent::ToolTip && m->columnAt(index.column()) == ProductTableModel::Column::Actions) {
        // The array is indexed by int(a), so its order must match the Action numbering.
        const char *tips[] = {"Print Label", "Edit Product", "Delete Product"};
        for (const Action a : {Action::PrintLabel, Action::Edit, Action::Delete}) {
            // A tip shown here consumes the event; anywhere else in the cell, the base delegate's
            // tooltip handling applies.
            if (actionRect(option.rect, a).contains(event->pos())) {
                QToolTip::showText(event->globalPos(), QString::fromLatin1(tips[int(a)]), view);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
