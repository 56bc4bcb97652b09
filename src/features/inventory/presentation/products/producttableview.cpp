/*
 * Sets up the products table around a ProductTableModel. Rows are selected whole and never edited
 * in place, and every cell is painted by a ProductTableDelegate. Each row action, whether clicked
 * in the delegate or typed as a shortcut, leaves through the single actionTriggered signal
 * together with its row number. Every section gets a fixed width, so widths change only when
 * fitColumns runs again.
 */
#include "features/inventory/presentation/products/producttableview.h"

#include <QHeaderView>
#include <QShortcut>

#include "core/look/apptheme.h"

using namespace Qt::Literals::StringLiterals;

ProductTableView::ProductTableView(ProductTableModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    setObjectName(u"productTable"_s);
    setAccessibleName(u"Products"_s);
    setModel(m_model);
    // Parented to the view, so it is deleted with it; its button clicks are passed on unchanged by
    // the connect below.
    auto *delegate = new ProductTableDelegate(this);
    setItemDelegate(delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    verticalHeader()->hide();
    // Small captions, so that "AVAILABLE STOCK" stays whole in its fixed 130 pixels (a style
    // sheet, as the look's own sheet would replace a set font).
    setStyleSheet(u"QHeaderView { font-size: %1px; font-weight: 600; }"_s.arg(
        AppTheme::font(TextStyle::labelMedium).pixelSize()));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(64);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    connect(delegate, &ProductTableDelegate::actionTriggered, this, &ProductTableView::actionTriggered);
    // The row actions from the keyboard: Enter edits, Delete deletes, Ctrl+L prints a label.
    auto currentRow = [this] { return currentIndex().row(); };
    // WidgetShortcut makes these keys act only while the table itself has focus, so Enter or
    // Delete typed into another field of the screen never reaches these rows.
    auto *editKey = new QShortcut(QKeySequence(Qt::Key_Return), this, nullptr, nullptr, Qt::WidgetShortcut);
    connect(editKey, &QShortcut::activated, this,
            [this, currentRow] { emit actionTriggered(ProductTableDelegate::Action::Edit, currentRow()); });
    auto *deleteKey = new QShortcut(QKeySequence::Delete, this, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this,
            [this, currentRow] { emit actionTriggered(ProductTableDelegate::Action::Delete, currentRow()); });
    auto *labelKey = new QShortcut(QKeySequence(u"Ctrl+L"_s), this, nullptr, nullptr, Qt::WidgetShortcut);
    connect(labelKey, &QShortcut::activated, this,
            [this, currentRow] { emit actionTriggered(ProductTableDelegate::Action::PrintLabel, currentRow()); });
}

void ProductTableView::fitColumns(bool fixedWidth)
{
    QHeaderView *header = horizontalHeader();
    const int cols = m_model->columnCount();
    // Width taken by the fixed columns: 64 for the picture, 112 for the actions, and 130 for stock
    // only when columnOf finds a stock column.
    const int fixed = 64 + 112 + (m_model->columnOf(ProductTableModel::Column::Stock) >= 0 ? 130 : 0);
    // Below 760 pixels the columns keep their 760-pixel layout and the table scrolls sideways
    // instead of squeezing them.
    const int available = (fixedWidth ? 760 : std::max(760, viewport()->width())) - fixed;
    const double weights = 2.5 + 1 + 1 + 1;
    // The rest is shared by weight: details 2.5, and SKU, category and price 1 each. With stock
    // shown and fixedWidth, available is 760 − 306 = 454 and unit is int(454 / 5.5) = 82. SKU,
    // category and price then get 82 each, and details gets 454 − 246 = 208.
    const int unit = int(available / weights);
    for (int c = 0; c < cols; ++c) {
        const auto col = m_model->columnAt(c);
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        switch (col) {
        case ProductTableModel::Column::Image:
            header->resizeSection(c, 64);
            break;
        case ProductTableModel::Column::Stock:
            header->resizeSection(c, 130);
            break;
        case ProductTableModel::Column::Actions:
            header->resizeSection(c, 112);
            break;
        case ProductTableModel::Column::Details:
            header->resizeSection(c, available - 3 * unit); // takes the rounding remainder
            break;
        default:
            header->resizeSection(c, unit);
            break;
        }
    }
}
