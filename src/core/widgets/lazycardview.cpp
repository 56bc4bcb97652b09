/*
 * A list view whose rows are blank spaces of their card's height; each card is a widget set on its
 * row with setIndexWidget, built by the factory only when its row meets the shown rect, and kept
 * once built. Resizes and model changes ask for a build in a later turn, merged into one by
 * m_scheduled; scrolling builds at once. In grow mode the view is fixed to the sum of its rows,
 * and the shown rect is what the views around it leave in sight.
 */
#include "core/widgets/lazycardview.h"

#include <QCoreApplication>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {
// Gives each row its card's height and paints nothing: the card covers the row.
class CardRowDelegate : public QStyledItemDelegate
{
public:
    CardRowDelegate(LazyCardView::CardHeight height, QObject *parent)
        : QStyledItemDelegate(parent), m_height(std::move(height))
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Without a height function every row is 60 tall; the width of 200 is only a hint.
        return {200, m_height ? m_height(index.row()) : 60};
    }
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}

private:
    LazyCardView::CardHeight m_height;
};
} // namespace

LazyCardView::LazyCardView(QWidget *parent) : QListView(parent)
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Tab goes through the cards' buttons instead of moving between rows.
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void LazyCardView::setCards(CardHeight height, CardFactory factory)
{
    // Copied before the move below: fitHeight needs its own copy.
    m_height = height;
    m_factory = std::move(factory);
    setItemDelegate(new CardRowDelegate(std::move(height), this));
}

void LazyCardView::setGrowsWithContent(bool grows)
{
    m_grows = grows;
    setVerticalScrollBarPolicy(grows ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    fitHeight();
}

void LazyCardView::setModel(QAbstractItemModel *model)
{
    QListView::setModel(model);
    if (!model)
        return;
    // Rows coming or going change the grown height and may bring unbuilt rows into view.
    const auto changed = [this] {
        fitHeight();
        scheduleBuild();
    };
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    fitHeight();
}

void LazyCardView::fitHeight()
{
    if (!m_grows)
        return;
    int rows = 0;
    if (model())
        for (int row = 0; row < model()->rowCount(); ++row)
            rows += m_height ? m_height(row) : 60;
    // Example: three rows of 60 with a 1 pixel frame give 182.
    setFixedHeight(rows + 2 * frameWidth());
}

QRect LazyCardView::shownPart() const
{
    QRect shown = viewport()->rect();
    for (const QWidget *around = viewport()->parentWidget(); around; around = around->parentWidget()) {
        // Each ancestor's rect, mapped into viewport coordinates, cuts the shown part; the walk
        // stops at the window.
        shown &= QRect(viewport()->mapFrom(around, QPoint(0, 0)), around->size());
        if (around->isWindow())
            break;
    }
    return shown;
}

QWidget *LazyCardView::card(int row) const
{
    return model() ? indexWidget(model()->index(row, 0)) : nullptr;
}

void LazyCardView::buildVisibleCards()
{
    m_scheduled = false;
    if (!model() || !m_factory)
        return;
    const QRect view = m_grows ? shownPart() : viewport()->rect();
    // An empty part means no row is in sight, so nothing is built.
    if (m_grows && view.isEmpty())
        return;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0);
        const QRect r = visualRect(index);
        // Rows run top to bottom: those above are skipped and the first one below ends the walk.
        if (r.bottom() < view.top())
            continue;
        if (r.top() > view.bottom())
            break;
        if (!indexWidget(index))
            setIndexWidget(index, m_factory(row));
    }
}

void LazyCardView::scheduleBuild()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // After the view has laid out the rows it shows.
    QTimer::singleShot(0, this, &LazyCardView::buildVisibleCards);
}

void LazyCardView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    scheduleBuild();
}

bool LazyCardView::viewportEvent(QEvent *event)
{
    // Grown to its rows the list has nothing to scroll: the wheel scrolls the page around it.
    if (m_grows && event->type() == QEvent::Wheel) {
        for (QWidget *around = parentWidget(); around; around = around->parentWidget()) {
            if (auto *outer = qobject_cast<QAbstractScrollArea *>(around)) {
                // Handed to the nearest scroll area's viewport and marked handled so the list does
                // not take it too.
                QCoreApplication::sendEvent(outer->viewport(), event);
                return true;
            }
        }
    }
    return QListView::viewportEvent(event);
}

void LazyCardView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // Rows are already laid out when scrolling, so the build runs at once rather than in a later
    // turn.
    buildVisibleCards();
}
