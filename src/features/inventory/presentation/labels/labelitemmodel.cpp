/*
 * Backs the bulk label list with rows that map, through the selection's filtered list, onto
 * indices into its full item list. A delegate paints each row and turns mouse releases into
 * toggles and quantity steps. The model keeps no copy of the items: every lookup reads the
 * LabelSelection it holds by reference, so reload has to run after the filter changes, before
 * views ask for rows again. Edits go through toggleRow and stepRow, which change the selection,
 * repaint one row and emit selectionEdited. Currency and look changes repaint every row through
 * refreshAll, and the delegate reads both back from the model while painting.
 */
#include "features/inventory/presentation/labels/labelitemmodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "core/look/apptheme.h"
#include "features/inventory/domain/labelselection.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Width kept at the row's right edge for the quantity stepper; minusRect, the text column's end
// and the click test in editorEvent all measure from it, so changing it moves them together.
constexpr int stepperWidth = 112;
// Price column just left of the stepper; the text column stops 8 px before it.
constexpr int priceWidth = 100;

// Symbol first, then two fixed decimals and no grouping: "$" and 3.5 give "$3.50".
QString priceText(const QString &currency, double price)
{
    return currency + QString::number(price, 'f', 2);
}
} // namespace

LabelItemModel::LabelItemModel(LabelSelection &selection, QObject *parent)
    : QAbstractListModel(parent), m_selection(selection)
{
}

int LabelItemModel::rowCount(const QModelIndex &parent) const
{
    // A flat list, so a valid parent has no children; rows count the filtered entries, not all
    // items.
    return parent.isValid() ? 0 : int(m_selection.filtered().size());
}

int LabelItemModel::itemIndex(int row) const
{
    // row is not range-checked here, so callers pass a row below rowCount; data, toggleRow and
    // stepRow check before calling.
    return m_selection.filtered()[size_t(row)];
}

QVariant LabelItemModel::data(const QModelIndex &index, int role) const
{
    // An invalid or out-of-range index gives an empty QVariant instead of reading past the
    // filtered list.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // at indexes the full item list, which is the index space the selection's choice state uses,
    // while rows follow the filter.
    const int at = itemIndex(index.row());
    const Item &item = m_selection.items().at(at);
    const bool chosen = m_selection.isSelectedAt(at);
    switch (role) {
    case Qt::DisplayRole:
        return item.name;
    case Qt::CheckStateRole:
        return chosen ? Qt::Checked : Qt::Unchecked;
    // Screen readers get name, price and, for a chosen item, its count, e.g. "Tape, $3.50,
    // selected, 2 labels".
    case Qt::AccessibleTextRole: {
        QString text = item.name + u", "_s + priceText(m_currency, item.price);
        if (chosen)
            text += u", selected, "_s + QString::number(m_selection.quantityFor(item.id)) + u" labels"_s;
        return text;
    }
    default:
        return {};
    }
}

void LabelItemModel::setCurrencySymbol(const QString &symbol)
{
    // An unchanged symbol skips the repaint of every row.
    if (symbol == m_currency)
        return;
    m_currency = symbol;
    refreshAll();
}

void LabelItemModel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    refreshAll();
}

void LabelItemModel::reload()
{
    // Nothing happens between begin and end: rows are read live from the selection, so the reset
    // only makes views ask for them again.
    beginResetModel();
    endResetModel();
}

void LabelItemModel::toggleRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_selection.toggle(itemIndex(row));
    // Only this row repaints; selectionEdited then reaches whoever keeps totals, after the row
    // already shows the change.
    emit dataChanged(index(row), index(row));
    emit selectionEdited();
}

void LabelItemModel::stepRow(int row, int delta)
{
    if (row < 0 || row >= rowCount())
        return;
    const int at = itemIndex(row);
    // An unchosen item has no stepper drawn, so a step on it is ignored.
    if (!m_selection.isSelectedAt(at))
        return;
    // Quantities are changed by item id, not by index.
    const qint64 id = m_selection.items().at(at).id;
    // Any positive delta increments once and zero or a negative delta decrements once; the size of
    // delta is not used.
    if (delta > 0)
        m_selection.incrementItem(id);
    else
        m_selection.decrementItem(id);
    emit dataChanged(index(row), index(row));
    emit selectionEdited();
}

void LabelItemModel::refreshAll()
{
    // With no rows, index(rowCount() - 1) would be invalid, so no signal is sent.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

QRect LabelItemDelegate::minusRect(const QRect &row)
{
    // A 28 px square centred vertically, its left edge stepperWidth - 4 px in from the right: on a
    // row whose right is 500 it spans x 392 to 419.
    return QRect(row.right() - stepperWidth + 4, row.center().y() - 14, 28, 28);
}

QRect LabelItemDelegate::plusRect(const QRect &row)
{
    // On the same row the plus square spans x 468 to 495; the count is drawn in the gap from 419
    // to 468.
    return QRect(row.right() - 32, row.center().y() - 14, 28, 28);
}

QSize LabelItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index);
    // Every row has the fixed rowHeight; its width follows the view.
    return {option.rect.width(), rowHeight};
}

void LabelItemDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Assumes the view's model is a LabelItemModel, whose selection, look and currency drive the
    // drawing.
    const auto *model = static_cast<const LabelItemModel *>(index.model());
    const LabelSelection &sel = model->selection();
    const int at = model->itemIndex(index.row());
    const Item &item = sel.items().at(at);
    const bool chosen = sel.isSelectedAt(at);
    const bool dark = model->isDark();
    const AppColors colors = AppTheme::colors(dark);
    const QColor accent = dark ? AppTheme::darkPrimary : AppTheme::lightPrimary;
    const QRect r = option.rect;

    // Pen, brush and font change all through the row; restore leaves the painter as the view
    // handed it over.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (chosen)
        p->fillRect(r, AppTheme::primaryTint(dark));
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(accent, 1, Qt::DotLine));
        p->drawRect(r.adjusted(1, 1, -2, -2));
    }

    // Checkbox.
    const QRect box(r.left() + 12, r.center().y() - 9, 18, 18);
    p->setPen(QPen(chosen ? accent : colors.secondaryText, 2));
    p->setBrush(chosen ? accent : Qt::transparent);
    p->drawRoundedRect(box, 3, 3);
    if (chosen) {
        p->setPen(QPen(colors.onPrimary, 2));
        // The tick is a three-point polyline in onPrimary over the filled accent box.
        p->drawPolyline(QPolygonF{QPointF(box.left() + 4, box.center().y()), QPointF(box.left() + 8, box.bottom() - 4),
                                  QPointF(box.right() - 3, box.top() + 4)});
    }

    // Badge with the first character.
    const QRect badge(r.left() + 42, r.center().y() - 18, 36, 36);
    p->setPen(Qt::NoPen);
    p->setBrush(AppTheme::primaryTint(dark, 0.3, 0.15));
    p->drawRoundedRect(badge, 8, 8);
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    p->setPen(accent);
    // An empty name shows "?", so the badge is never blank.
    p->drawText(badge, Qt::AlignCenter, item.name.isEmpty() ? u"?"_s : item.name.left(1).toUpper());

    // Name over code and category.
    const int textLeft = badge.right() + 12;
    // The text column runs from just after the badge to 8 px before the price column; the width is
    // clamped at 0 so elision never gets a negative width on narrow rows.
    const int textRight = r.right() - stepperWidth - priceWidth - 8;
    const int textWidth = std::max(0, textRight - textLeft);
    p->setPen(colors.onSurface);
    const QFontMetrics boldMetrics(bold);
    p->drawText(QRect(textLeft, r.top() + 8, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                boldMetrics.elidedText(item.name, Qt::ElideRight, textWidth));
    int x = textLeft;
    const int lineTop = r.top() + 32;
    // An absent or empty code draws nothing, and the category chip then starts at the text column.
    if (item.code && !item.code->isEmpty()) {
        QFont mono(u"monospace"_s);
        mono.setPixelSize(11);
        p->setFont(mono);
        p->setPen(colors.secondaryText);
        // The code gets at most half the column so the chip keeps room beside it.
        const QString code = QFontMetrics(mono).elidedText(*item.code, Qt::ElideRight, textWidth / 2);
        const int w = QFontMetrics(mono).horizontalAdvance(code);
        p->drawText(QRect(x, lineTop, w, 18), Qt::AlignLeft | Qt::AlignVCenter, code);
        x += w + 8;
    }
    QFont small = option.font;
    small.setPixelSize(11);
    p->setFont(small);
    const QFontMetrics smallMetrics(small);
    // The category gets what remains after the code, less 12 px for the chip's padding.
    const QString category =
        smallMetrics.elidedText(sel.categoryName(item.categoryId), Qt::ElideRight, std::max(0, textRight - x - 12));
    const QRect chip(x, lineTop, smallMetrics.horizontalAdvance(category) + 12, 18);
    p->setPen(Qt::NoPen);
    p->setBrush(AppTheme::primaryTint(dark));
    p->drawRoundedRect(chip, 9, 9);
    p->setPen(colors.secondaryText);
    p->drawText(chip, Qt::AlignCenter, category);

    // Price.
    p->setFont(bold);
    p->setPen(colors.onSurface);
    // Right-aligned in the price column, 8 px clear of the stepper.
    p->drawText(QRect(r.right() - stepperWidth - priceWidth, r.top(), priceWidth - 8, r.height()),
                Qt::AlignRight | Qt::AlignVCenter, priceText(model->currencySymbol(), item.price));

    // Quantity stepper of a chosen item.
    if (chosen) {
        const QRect minus = minusRect(r);
        const QRect plus = plusRect(r);
        const int qty = sel.quantityFor(item.id);
        p->setBrush(Qt::NoBrush);
        // The minus ring dims at quantity 1; it is still hit-tested, and the click still reaches
        // stepRow.
        p->setPen(QPen(qty > 1 ? accent : colors.divider, 1.5));
        p->drawEllipse(minus.adjusted(2, 2, -2, -2));
        p->drawLine(minus.center().x() - 5, minus.center().y(), minus.center().x() + 5, minus.center().y());
        p->setPen(QPen(accent, 1.5));
        p->drawEllipse(plus.adjusted(2, 2, -2, -2));
        p->drawLine(plus.center().x() - 5, plus.center().y(), plus.center().x() + 5, plus.center().y());
        p->drawLine(plus.center().x(), plus.center().y() - 5, plus.center().x(), plus.center().y() + 5);
        p->setPen(colors.onSurface);
        p->drawText(QRect(minus.right(), r.top(), plus.left() - minus.right(), r.height()), Qt::AlignCenter,
                    QString::number(qty));
    }
    p->setPen(colors.divider);
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->restore();
}

bool LabelItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Only a release acts; every other event keeps the base behaviour.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *m = static_cast<LabelItemModel *>(model);
    const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
    // The stepper areas count only for a chosen item; on an unchosen row a click anywhere, stepper
    // area included, toggles it.
    const bool chosen = m->selection().isSelectedAt(m->itemIndex(index.row()));
    if (chosen && minusRect(option.rect).contains(pos))
        m->stepRow(index.row(), -1);
    else if (chosen && plusRect(option.rect).contains(pos))
        m->stepRow(index.row(), +1);
    else if (chosen && pos.x() > option.rect.right() - stepperWidth)
        return true; // between the stepper's buttons: nothing
    else
        m->toggleRow(index.row());
    // true marks the release as handled.
    return true;
}
