/*
 * Runs the products screen's reorder mode. start reads the products of one category, or of all,
 * fills a ReorderListModel and shows the banner. Rows are then dragged, or moved with Ctrl+Up and
 * Ctrl+Down. save stores the model's ids in row order and, once they are stored, leaves the mode
 * through cancel. m_active makes a second start do nothing while the mode is on. A local delegate
 * paints the rows, and a local list view subclass handles the keys.
 */
#include "features/inventory/presentation/products/productreorder.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "core/database/databasefailure.h"
#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/widgets/appicons.h"
#include "core/widgets/viewjob.h"
#include "features/inventory/data/cataloguerepository.h"
#include "features/inventory/presentation/products/reorderlistmodel.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Paints a reorder row: a drag handle, the name over its second line, the price at the right.
class ReorderDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Every row is 52 high, which setUniformItemSizes in the constructor lets the view assume for
    // all rows.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 52}; }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool dark = AppTheme::appliedDark();
        const AppColors colors = AppTheme::colors(dark);
        const QRect r = option.rect;
        if (option.state & QStyle::State_Selected)
            p->fillRect(r, AppTheme::primaryTint(dark));
        p->save();
        const QPixmap handle = AppIcons::pixmap(u"drag_handle"_s, colors.secondaryText, 20, false, ThemeColors::onFill,
                                                p->device()->devicePixelRatioF());
        p->drawPixmap(r.left() + 8, r.center().y() - 10, handle);
        // The display text holds the name and a second line separated by a newline. value() gives
        // an empty string when there is no second line.
        const QStringList lines = index.data().toString().split(u'\n');
        QFont f = option.font;
        f.setWeight(QFont::DemiBold);
        p->setFont(f);
        p->setPen(colors.onSurface);
        // The 40 on the left clears the 20-wide handle drawn at 8. The 110 on the right is kept
        // for the UserRole price text, which is drawn right-aligned 12 from the edge.
        const QRect text = r.adjusted(40, 6, -110, -6);
        p->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    lines.value(0));
        p->setFont(option.font);
        p->setPen(colors.secondaryText);
        p->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                    Qt::AlignLeft | Qt::AlignVCenter, lines.value(1));
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(colors.onSurface);
        p->drawText(r.adjusted(0, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter, index.data(Qt::UserRole).toString());
        p->setPen(colors.divider);
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->restore();
    }
};

// Ctrl+Up and Ctrl+Down move the current row, so the order can be set without a mouse.
class ReorderView : public QListView
{
public:
    ReorderView(ReorderListModel *model, QWidget *parent) : QListView(parent), m_model(model) {}

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        const int row = currentIndex().row();
        // The row is -1 without a current index, and the check excludes it.
        if (e->modifiers() & Qt::ControlModifier && row >= 0) {
            if (e->key() == Qt::Key_Up && row > 0) {
                // The current index then follows the moved product, so repeated Ctrl+Up keeps
                // moving the same one. Returning skips the list's own handling, so the key does
                // not also move the cursor.
                m_model->moveItem(row, row - 1);
                setCurrentIndex(m_model->index(row - 1));
                return;
            }
            if (e->key() == Qt::Key_Down && row + 1 < m_model->rowCount()) {
                // Down passes row + 2 to moveItem, and the current index is then set one row
                // lower, to row + 1. At the last row the key falls through to the list.
                m_model->moveItem(row, row + 2);
                setCurrentIndex(m_model->index(row + 1));
                return;
            }
        }
        QListView::keyPressEvent(e);
    }

private:
    ReorderListModel *m_model;
};
} // namespace

// This object is parented to bannerParent and owns the model. The view belongs to listParent, and
// the delegate to the view. autoDefault is off on both buttons, so focusing one never makes it a
// dialog's default button.
ProductReorder::ProductReorder(Live<CatalogueRepository> repository, QWidget *bannerParent, QWidget *listParent)
    : QObject(bannerParent), m_repository(std::move(repository))
{
    m_banner = new QWidget(bannerParent);
    m_banner->setObjectName(u"reorderBanner"_s);
    auto *banner = new QHBoxLayout(m_banner);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setObjectName(u"reorderBannerText"_s);
    m_bannerText->setWordWrap(true);
    m_cancel = new QPushButton(u"Cancel"_s, m_banner);
    m_cancel->setObjectName(u"cancelReorderButton"_s);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    m_save = new QPushButton(u"Save order"_s, m_banner);
    m_save->setObjectName(u"saveOrderButton"_s);
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    banner->addWidget(new QLabel(u"☰"_s, m_banner));
    banner->addWidget(m_bannerText, 1);
    banner->addWidget(m_cancel);
    banner->addWidget(m_save);
    m_banner->hide();

    m_model = new ReorderListModel(this);
    m_view = new ReorderView(m_model, listParent);
    m_view->setObjectName(u"reorderList"_s);
    m_view->setAccessibleName(u"Products to reorder"_s);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ReorderDelegate(m_view));
    m_view->setUniformItemSizes(true);
    // Internal move with a move default action keeps drags within the list, and a drop indicator
    // shows where a row will land.
    m_view->setDragDropMode(QAbstractItemView::InternalMove);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(true);
    m_view->setDropIndicatorShown(true);
}

QCoro::Task<> ProductReorder::start(std::optional<qint64> categoryId, std::function<Labels()> labels)
{
    if (m_active)
        co_return;
    auto repository = m_repository();
    auto reading = repository->itemsForReorder(categoryId);
    // The first lambda gets the read items. labels() is called only then, so the category names
    // and currency reflect that moment.
    auto answered = answerView(
        this, std::move(reading),
        [this, categoryId, labels = std::move(labels)](QList<Item> items) {
            // An empty list shows a 3-second note, and the mode stays off with the banner hidden.
            if (items.isEmpty()) {
                emit messageShown(categoryId ? u"No products in this category."_s : u"No products to reorder."_s,
                                  MessageColors::note, 3000);
                return;
            }
            Labels shown = labels();
            // The third argument is true when no category is given, that is, when the list spans
            // all categories.
            m_model->setItems(std::move(items), std::move(shown.categoryNames), !categoryId,
                              std::move(shown.currencySymbol));
            m_active = true;
            m_category = categoryId;
            m_bannerText->setText(
                categoryId ? u"Drag products — first item appears first on the billing screen for this category."_s
                           : u"Drag all products — this order is used when All categories is selected on billing."_s);
            m_banner->show();
            emit activeChanged(true);
            m_view->setFocus();
            // Giving the list focus and a current row lets Ctrl+Up and Ctrl+Down work without a
            // click.
            m_view->setCurrentIndex(m_model->index(0));
        },
        // Unread products leave reorder mode off.
        [] {});
    co_await std::move(answered);
}

void ProductReorder::cancel()
{
    // The model is cleared, so the list is empty until the next start; m_category keeps its old
    // value until start overwrites it.
    m_active = false;
    m_model->setItems({}, {}, true, QString());
    m_banner->hide();
    emit activeChanged(false);
}

QCoro::Task<> ProductReorder::save()
{
    // Which success message to show is fixed from m_category before the write starts.
    const bool all = !m_category.has_value();
    auto repository = m_repository();
    // The model's current row order becomes the stored order.
    auto storing = repository->persistItemSortOrder(m_model->ids());
    auto answered = answerView(
        this, std::move(storing),
        [this, all] {
            // On success the mode is left first, clearing the list and hiding the banner, and then
            // a 3-second message is shown.
            cancel();
            emit messageShown(all ? u"Product order saved for all products on the billing screen."_s
                                  : u"Product order saved for this category on the billing screen."_s,
                              MessageColors::success, 3000);
        },
        // The stored order stays as it was; reorder mode stays on, and a damaged file is said.
        [this](const QString &damage) {
            if (!damage.isEmpty())
                emit messageShown(damage, MessageColors::errorText, 4000);
        },
        [](const std::exception &e) -> QString {
            // Any failure other than a damaged database maps to an empty string, so the handler
            // above shows nothing.
            if (DatabaseFailure::causeOf(e) == DatabaseFailure::Cause::damaged)
                return DatabaseFailure::describe(e);
            return {};
        });
    co_await std::move(answered);
}
