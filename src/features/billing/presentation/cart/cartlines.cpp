/*
 * Feeds the open bill's lines to Qt item views and paints them. CartLinesModel holds a copy of the
 * lines and serves them either as one text column or as the six table columns with headers.
 * setLines compares a new list with the held one, so views are reset only when item ids diverge or
 * rows disappear. CartLineDelegate reads each line back through lineAt and paints a fixed 64-pixel
 * row. Its static zoneAt maps a point to the same regions the painting uses, so the geometry
 * constants below must stay shared by both.
 */
#include "features/billing/presentation/cart/cartlines.h"

#include <QPainter>

#include "core/l10n/numbertext.h"
#include "core/look/apptheme.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Row geometry shared by paint and zoneAt: a 34-pixel stepper at the left and a 28-pixel remove
// strip at the right, with the 86-pixel total column just inside it; the name, price chip and info
// line get whatever width remains.
constexpr int rowHeight = 64;
constexpr int stepperWidth = 34;
constexpr int removeWidth = 28;
constexpr int totalWidth = 86;

} // namespace

// Builds the info line piece by piece, tax first, so either part can be absent; the tax part keeps
// a trailing space to separate it from a following discount.
QString cartLineInfo(const CartItem &line, const CurrencyFormatter &formatter)
{
    QString info;
    if (line.item.taxPercent > 0)
        info += u"Tax: "_s + shortestDecimalText(line.item.taxPercent) + u"% "_s;
    if (line.itemDiscount() > 0)
        info += u"Disc: -"_s + formatter.format(line.itemDiscount());
    return info;
}

int CartLinesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int CartLinesModel::columnCount(const QModelIndex &parent) const
{
    // Table mode has one column per Column value before columnCountTable, six in all; panel mode
    // has a single column that the delegate paints.
    return parent.isValid() ? 0 : (m_table ? int(columnCountTable) : 1);
}

QVariant CartLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_table || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The last title is empty because the remove column has no heading.
    static const QString titles[] = {u"ITEM DETAILS"_s, u"SKU"_s, u"PRICE"_s, u"QTY"_s, u"TOTAL"_s, QString()};
    return section >= 0 && section < int(columnCountTable) ? titles[section] : QVariant();
}

QVariant CartLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const CartItem &line = m_lines.at(index.row());
    // Table cells format money with the set symbol and two fixed decimals, not through a
    // CurrencyFormatter; for example, 12.5 becomes the symbol followed by "12.50".
    auto money = [this](double amount) -> QString { return m_symbol + QString::number(amount, 'f', 2); };
    if (!m_table) {
        // Single-column mode offers only a plain "name × quantity" text for display and screen
        // readers; the delegate paints everything else from lineAt.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return u"%1 × %2"_s.arg(line.item.name).arg(line.quantity);
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == quantity || index.column() == remove)
            return int(Qt::AlignCenter);
        if (index.column() == total)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == Qt::ToolTipRole && index.column() == remove)
        return u"Remove"_s;
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case details:
        // The details cell holds two lines: the name and the numeric category id.
        return QString(line.item.name + u"\nCat "_s + QString::number(line.item.categoryId));
    case sku:
        // An absent or empty code shows a dash.
        return line.item.code && !line.item.code->isEmpty() ? *line.item.code : u"—"_s;
    case price:
        return money(line.item.price);
    case quantity:
        return u"−   %1   +"_s.arg(line.quantity);
    case total:
        return money(line.total());
    case remove:
        return u"✕"_s;
    default:
        return {};
    }
}

void CartLinesModel::setLines(const QList<CartItem> &lines)
{
    // Compares by position: rows are updated in place or appended only while every row the two
    // lists share keeps the same item id. Example: old [A, B] and new [A, B with quantity 3, C]
    // repaints row 1 and inserts row 2; old [A, B] and new [B] or [A] resets, since removals and
    // reorders are not tracked.
    const qsizetype common = std::min(lines.size(), m_lines.size());
    bool sameItems = true;
    for (qsizetype i = 0; i < common && sameItems; ++i)
        sameItems = lines.at(i).item.id == m_lines.at(i).item.id;
    if (!sameItems || lines.size() < m_lines.size()) {
        beginResetModel();
        m_lines = lines;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < common; ++i) {
        // Only rows whose lines compare unequal are copied and signalled, across every column of
        // the row.
        if (!(lines.at(i) == m_lines.at(i))) {
            m_lines[i] = lines.at(i);
            emit dataChanged(index(int(i), 0), index(int(i), columnCount() - 1));
        }
    }
    if (lines.size() > m_lines.size()) {
        // Rows past the old end are appended inside begin/endInsertRows, so attached views add
        // them without a reset.
        beginInsertRows({}, int(m_lines.size()), int(lines.size() - 1));
        for (qsizetype i = m_lines.size(); i < lines.size(); ++i)
            m_lines.append(lines.at(i));
        endInsertRows();
    }
}

void CartLineDelegate::setLook(bool dark, CurrencyFormatter formatter)
{
    m_dark = dark;
    m_formatter = std::move(formatter);
}

QSize CartLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every row has the same fixed height, whatever its content.
    return {option.rect.width(), rowHeight};
}

CartRowZone CartLineDelegate::zoneAt(const QRect &row, const QPoint &pos)
{
    if (!row.contains(pos))
        return CartRowZone::none;
    const int x = pos.x() - row.left();
    if (x < stepperWidth) {
        const int third = row.height() / 3;
        const int y = pos.y() - row.top();
        return y < third ? CartRowZone::increase : y < 2 * third ? CartRowZone::quantity : CartRowZone::decrease;
    }
    if (x >= row.width() - removeWidth)
        return CartRowZone::remove;
    const int y = pos.y() - row.top();
    if (x < row.width() - removeWidth - totalWidth && y >= 24 && y < 44)
        return CartRowZone::price;
    return CartRowZone::none;
}

void CartLineDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only rows of a CartLinesModel are painted; any other model draws nothing.
    const auto *model = qobject_cast<const CartLinesModel *>(index.model());
    if (!model)
        return;
    const CartItem &line = model->lineAt(index.row());
    const AppColors colors = AppTheme::colors(m_dark);
    const QRect r = option.rect;
    // save/restore keeps the pen, brush, font and hints set here from leaking into other rows.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_HasFocus)
        p->fillRect(r, AppTheme::primaryTint(m_dark));
    p->setPen(colors.divider);
    p->drawLine(r.bottomLeft(), r.bottomRight());

    // The stepper thirds use the same integer division as zoneAt, so each glyph sits over the zone
    // it triggers.
    const int third = r.height() / 3;
    QFont base = AppTheme::font(TextStyle::bodyMedium);
    p->setFont(base);
    p->setPen(colors.primary);
    p->drawText(QRect(r.left(), r.top(), stepperWidth, third), Qt::AlignCenter, u"▲"_s);
    QFont qty = base;
    qty.setBold(true);
    qty.setUnderline(true);
    p->setFont(qty);
    p->setPen(colors.onSurface);
    p->drawText(QRect(r.left(), r.top() + third, stepperWidth, third), Qt::AlignCenter, QString::number(line.quantity));
    p->setFont(base);
    p->setPen(colors.primary);
    p->drawText(QRect(r.left(), r.top() + 2 * third, stepperWidth, third), Qt::AlignCenter, u"▼"_s);

    const int middleLeft = r.left() + stepperWidth + 6;
    // The middle gets what remains after the stepper, a 6-pixel gap, the remove strip and the
    // total column: a 400-pixel row leaves 400 − 34 − 6 − 28 − 86 = 246.
    const int middleWidth = r.width() - stepperWidth - 6 - removeWidth - totalWidth;
    QFont name = AppTheme::font(TextStyle::labelLarge);
    p->setFont(name);
    p->setPen(colors.onSurface);
    const QFontMetrics nameMetrics(name);
    p->drawText(QRect(middleLeft, r.top() + 4, middleWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                nameMetrics.elidedText(line.item.name, Qt::ElideRight, middleWidth));

    QFont small = AppTheme::font(TextStyle::labelSmall);
    p->setFont(small);
    const QString price = m_formatter.format(line.item.price) + u" ✎"_s;
    const QFontMetrics smallMetrics(small);
    // The chip is as wide as its text plus 12 pixels of padding, and it lies inside the band
    // zoneAt treats as the price zone.
    const QRect chip(middleLeft, r.top() + 26, smallMetrics.horizontalAdvance(price) + 12, 18);
    p->setPen(Qt::NoPen);
    p->setBrush(AppTheme::primaryTint(m_dark));
    p->drawRoundedRect(chip, 4, 4);
    p->setPen(colors.primary);
    p->drawText(chip, Qt::AlignCenter, price);
    const QString info = cartLineInfo(line, m_formatter);
    // Rows without tax or discount leave the third line blank.
    if (!info.isEmpty()) {
        p->setPen(colors.secondaryText);
        p->drawText(QRect(middleLeft, r.top() + 45, middleWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                    smallMetrics.elidedText(info, Qt::ElideRight, middleWidth));
    }

    QFont total = AppTheme::font(TextStyle::labelLarge);
    total.setBold(true);
    p->setFont(total);
    p->setPen(colors.onSurface);
    // The total is right-aligned in its column, so it ends just before the remove strip.
    p->drawText(QRect(r.right() - removeWidth - totalWidth, r.top(), totalWidth, r.height()),
                Qt::AlignRight | Qt::AlignVCenter, m_formatter.format(line.total()));
    p->setFont(base);
    p->setPen(colors.secondaryText);
    p->drawText(QRect(r.right() - removeWidth, r.top(), removeWidth, r.height()), Qt::AlignCenter, u"✕"_s);
    p->restore();
}
