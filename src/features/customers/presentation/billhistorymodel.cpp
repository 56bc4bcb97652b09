/*
 * Holds a customer's bills in memory but lets the view see only a growing prefix, sliceSize more
 * rows at each fetchMore. reset swaps in new bills and a new symbol and starts again from one
 * slice. The delegate paints each row from the label, detail and amount roles.
 */
#include "features/customers/presentation/billhistorymodel.h"

#include <QLocale>
#include <QPainter>

#include "core/database/billdisplay.h"
#include "core/look/appthemecolors.h"
#include "core/state/currency.h"

using namespace Qt::Literals::StringLiterals;

int BillHistoryModel::rowCount(const QModelIndex &parent) const
{
    // Only the shown prefix counts as rows; child indexes have none.
    return parent.isValid() ? 0 : m_shown;
}

QVariant BillHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    const Bill &b = m_bills[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case LabelRole:
        return formatBillLabel(b);
    case DetailRole:
        return QString(QLocale(QLocale::English).toString(b.billDateTime, u"MMM d, yyyy – h:mm AP"_s) + u" · "_s +
                       b.paymentMode);
    case AmountRole:
        return QString(m_symbol + formatAmountDecimals(b.totalAmount));
    case Qt::AccessibleTextRole:
        return QString(formatBillLabel(b) + u", "_s + m_symbol + formatAmountDecimals(b.totalAmount));
    case IdRole:
        return b.id;
    default:
        return {};
    }
}

bool BillHistoryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_shown < m_bills.size();
}

void BillHistoryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    // With 250 bills and 100 shown, next is 200; from 200 it is 250; at 250 it equals m_shown and
    // nothing is inserted.
    const int next = int(std::min<qsizetype>(m_bills.size(), m_shown + sliceSize));
    if (next == m_shown)
        return;
    beginInsertRows({}, m_shown, next - 1);
    m_shown = next;
    endInsertRows();
}

void BillHistoryModel::reset(QList<Bill> bills, QString currencySymbol)
{
    beginResetModel();
    m_bills = std::move(bills);
    m_symbol = std::move(currencySymbol);
    // 30 bills all show at once; 250 bills show their first 100 until the view fetches more.
    m_shown = int(std::min<qsizetype>(m_bills.size(), sliceSize));
    endResetModel();
}

void BillHistoryDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Passing an invalid index makes the base class paint only the row's background and selection,
    // with no text under the custom drawing.
    QStyledItemDelegate::paint(p, option, QModelIndex());
    p->save();
    // A selected row is drawn in the selection colour: its text in the selected-text colour, which
    // reads on it, the quieter line too.
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = option.rect.adjusted(12, 6, -12, -6);
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    p->drawText(r, Qt::AlignLeft | Qt::AlignTop, index.data(BillHistoryModel::LabelRole).toString());
    // The amount's box stops 20 pixels short so it clears the chevron drawn at the right edge.
    p->drawText(r.adjusted(0, 0, -20, 0), Qt::AlignRight | Qt::AlignVCenter,
                index.data(BillHistoryModel::AmountRole).toString());
    p->setFont(option.font);
    p->setPen(selected ? option.palette.highlightedText().color() : ThemeColors::listSecondaryText);
    p->drawText(r, Qt::AlignLeft | Qt::AlignBottom, index.data(BillHistoryModel::DetailRole).toString());
    p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, u"›"_s);
    p->restore();
}
