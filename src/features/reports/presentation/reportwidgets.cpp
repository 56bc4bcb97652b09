/*
 * Gives the report screens their shared pieces: a card frame painted in the current theme, with a
 * title row over a body layout, and small factories for centred text, a spinner placeholder and
 * page buttons. Read-only tables come from table(). Either fitToRows sizes an already filled
 * model, or a TableRows fills a new model off-screen. It measures each column's widest text as
 * rows are appended, then swaps the model in and sizes columns and height once. clearLayout
 * empties a layout for refilling.
 */
#include "features/reports/presentation/reportwidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/widgets/progressspinner.h"

// The title sits at the left of its row with a stretch after it. The body layout, added with
// stretch 1, takes the remaining height.
ReportCard::ReportCard(const QString &title, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("reportCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    outer->setSpacing(10);
    m_titleRow = new QHBoxLayout;
    m_title = new QLabel(title, this);
    m_title->setFont(AppTheme::font(TextStyle::titleMedium));
    m_titleRow->addWidget(m_title);
    m_titleRow->addStretch(1);
    outer->addLayout(m_titleRow);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_body, 1);
}

void ReportCard::paintEvent(QPaintEvent *)
{
    // Drawn here, not by a style sheet: a sheet's selector by object name stops matching when a
    // screen names its card, and the colours are those of the look in force as it paints.
    const AppColors c = AppTheme::colors(AppTheme::appliedDark());
    QColor border = c.cardBorder;
    // The border colour is forced opaque whatever alpha the theme gives it.
    border.setAlpha(255);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(c.surface);
    // The half-pixel inset keeps the 1-pixel pen inside the widget's rectangle, so no edge is
    // clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

namespace ReportWidgets {

QLabel *centredText(const QString &text, QWidget *parent, const QColor &color)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    // An invalid colour leaves the label on the inherited text colour.
    if (color.isValid())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return l;
}

QWidget *waiting(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("cardWaiting"));
    auto *l = new QHBoxLayout(w);
    l->addStretch(1);
    // The spinner takes the primary colour of the parent, not of the new widget.
    l->addWidget(new ProgressSpinner(28, 3, AppTheme::primaryOf(parent), w));
    l->addStretch(1);
    return w;
}

void keepPlaceWhileHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    // The widget holds its layout space while hidden, so showing it later does not shift its
    // neighbours.
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QToolButton *pageButton(QStyle::StandardPixmap icon, const QString &tip, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    // The icon comes from the parent's style, so parent must not be null.
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

void clearLayout(QLayout *layout)
{
    // Takes the first item until the layout is empty. Widgets are hidden now and deleted later,
    // and nested layouts are emptied recursively before their item is deleted.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

} // namespace ReportWidgets

#include <QHeaderView>
#include <QStandardItemModel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace ReportWidgets {

// With fitRows, the vertical scrollbar is turned off and the height is fixed to the rows. Without
// it, the table scrolls and keeps its height.
QTableView *table(const QStringList &headers, QWidget *parent, const QString &objectName, bool fitRows)
{
    auto *view = new QTableView(parent);
    view->setObjectName(objectName);
    auto *model = new QStandardItemModel(0, int(headers.size()), view);
    model->setHorizontalHeaderLabels(headers);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::TabFocus);
    view->verticalHeader()->hide();
    // Columns are sized once, after the rows are in (fitToRows), not on every appended row.
    view->horizontalHeader()->setStretchLastSection(true);
    view->setShowGrid(false);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->setAccessibleName(objectName);
    if (fitRows) {
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fitToRows(view);
    }
    return view;
}

namespace {

int cellMargin(QTableView *view)
{
    // A focus margin and one pixel on each side. For example, a metric of 2 gives 6.
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

// Each column as wide as its widest text (measured as the item delegate measures a cell: the text
// and a focus margin on each side) and no narrower than its header.
void sizeColumns(QTableView *view, const QList<qreal> &widest)
{
    const int margin = cellMargin(view);
    QHeaderView *header = view->horizontalHeader();
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        const qreal w = c < widest.size() ? widest[c] : 0.0;
        // The header's size hint is the floor, so a column of short texts still fits its title.
        header->resizeSection(c, std::max(int(std::ceil(w)) + margin, header->sectionSizeHint(c)));
    }
}

// The widest text of each column, read from the model, without laying out every cell.
QList<qreal> widestTexts(const QAbstractItemModel *model, const QFont &font)
{
    const QFontMetricsF plain(font);
    QList<qreal> widest(model->columnCount(), 0.0);
    for (int c = 0; c < model->columnCount(); ++c) {
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            const QVariant cellFont = index.data(Qt::FontRole);
            const QString text = index.data(Qt::DisplayRole).toString();
            // A cell with its own font (FontRole) is measured in that font, others in the view's.
            widest[c] =
                std::max(widest[c], cellFont.isValid() ? QFontMetricsF(cellFont.value<QFont>()).horizontalAdvance(text)
                                                       : plain.horizontalAdvance(text));
        }
    }
    return widest;
}

void fitHeight(QTableView *view)
{
    if (view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        return; // a table with its own scrolling keeps its height
    const int rows = view->model()->rowCount();
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    // Header height, all rows at the default row height, the frame on both sides, any visible
    // horizontal scrollbar, plus 4. For example, 30 + 3×25 + 2 + 0 + 4 = 111.
    const int height = view->horizontalHeader()->sizeHint().height() + rows * rowHeight + 2 * view->frameWidth() +
                       (view->horizontalScrollBar()->isVisible() ? view->horizontalScrollBar()->height() : 0) + 4;
    view->setFixedHeight(height);
}

} // namespace

void fitToRows(QTableView *view)
{
    // Reads every cell of the model, unlike TableRows, which measures as it appends.
    sizeColumns(view, widestTexts(view->model(), view->font()));
    fitHeight(view);
}

// The new model is parented to the view and copies the header labels of the shown model. Widths
// start at zero, one per column.
TableRows::TableRows(QTableView *view) : m_view(view), m_plain(view->font()), m_bold(view->font())
{
    const QAbstractItemModel *shown = view->model();
    m_model = new QStandardItemModel(0, shown->columnCount(), view);
    for (int c = 0; c < shown->columnCount(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, shown->headerData(c, Qt::Horizontal));
    m_bold.setBold(true);
    m_boldFont = m_bold.font();
    m_widest.fill(0.0, shown->columnCount());
}

qreal TableRows::Measure::width(const QString &text)
{
    // Columns repeat their texts (a status, a payment mode): each is shaped once.
    const auto known = widths.constFind(text);
    // Repeated texts reuse their measured width instead of being shaped again.
    if (known != widths.cend())
        return *known;
    const qreal w = metrics.horizontalAdvance(text);
    widths.insert(text, w);
    return w;
}

void TableRows::append(const QStringList &cells, const QList<int> &boldColumns, const QHash<int, QColor> &colors)
{
    QList<QStandardItem *> items;
    items.reserve(cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        auto *item = new QStandardItem(cells[i]);
        const bool bold = boldColumns.contains(i);
        if (bold)
            item->setFont(m_boldFont);
        if (colors.contains(i))
            item->setForeground(colors.value(i));
        items.append(item);
        // Cells beyond the header's column count are added but not measured.
        if (i < m_widest.size())
            m_widest[i] = std::max(m_widest[i], (bold ? m_bold : m_plain).width(cells[i]));
    }
    m_model->appendRow(items);
}

void TableRows::show()
{
    // The old model is deleted only if it is parented to the view, as those from table() and
    // earlier TableRows are. A model owned elsewhere is left alone.
    QAbstractItemModel *old = m_view->model();
    m_view->setModel(m_model);
    if (old && old->parent() == m_view)
        old->deleteLater();
    // Columns are sized from the widths gathered during append, without reading the model again.
    sizeColumns(m_view, m_widest);
    fitHeight(m_view);
}

} // namespace ReportWidgets
