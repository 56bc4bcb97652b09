/*
 * Shows the product catalogue: a category sidebar on wide screens or a chip bar on narrow ones, a
 * top bar with search and actions, and a stack that switches between loading, error, empty, the
 * product table and a reorder list. Watchers for categories, items, the shop profile and the
 * currency drive rebuildCategoryLists and refreshTable. Typing runs a database search whose answer
 * is shown only while it is the newest request. applyWidth runs on each resize of the screen or
 * the table's viewport and sets the layout, button texts, column widths and whether the item count
 * is watched. Reorder mode loads a category's items for dragging and saves their order.
 */
#include "features/inventory/presentation/itemsscreen.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/database/appdatabase.h"
#include "core/onboarding/spotlighttargets.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/confirmdialog.h"
#include "core/widgets/apptheme.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/data/inventoryrepository.h"
#include "features/inventory/data/itemorder.h"
#include "features/inventory/presentation/bulklabelprintdialog.h"
#include "features/inventory/presentation/labelprintdialog.h"
#include "features/inventory/presentation/productdialog.h"
#include "features/inventory/presentation/producttablemodel.h"
#include "features/inventory/presentation/reorderlistmodel.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Item-data roles of the category entries: the category's id, and a flag set only on the "All"
// entries, which have no id.
constexpr int categoryIdRole = Qt::UserRole + 1;
constexpr int allRole = Qt::UserRole + 2;

// Paints a reorder row: a drag handle, the name over its second line, the price at the right.
class ReorderDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A fixed row height, which the reorder view's uniform item sizes rely on.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 52}; }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Colours follow the theme in use at paint time, so rows repaint correctly after a theme
        // change.
        const bool dark = AppTheme::appliedDark();
        const AppColors colors = AppTheme::colors(dark);
        const QRect r = option.rect;
        if (option.state & QStyle::State_Selected)
            p->fillRect(r, AppTheme::primaryTint(dark));
        // The painter is shared by every row, so fonts and pens set here are undone by restore at
        // the end.
        p->save();
        // A 20-pixel handle, offset by half its height from the row's middle so it sits centred.
        const QPixmap handle = AppIcons::pixmap(u"drag_handle"_s, colors.secondaryText, 20, false, Qt::white,
                                                p->device()->devicePixelRatioF());
        p->drawPixmap(r.left() + 8, r.center().y() - 10, handle);
        // The row's text holds the name and, after a newline, its second line; a missing second
        // line paints as empty.
        const QStringList lines = index.data().toString().split(u'\n');
        QFont f = option.font;
        f.setWeight(QFont::DemiBold);
        p->setFont(f);
        p->setPen(colors.onSurface);
        // 40 pixels on the left leave room for the handle, 110 on the right for the price.
        const QRect text = r.adjusted(40, 6, -110, -6);
        // The name fills the top half of the text area and the second line the bottom half.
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
        // The price comes from Qt::UserRole and is right-aligned 12 pixels in from the edge.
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
    // Only with Ctrl held and a current row; at the top or bottom row the key goes to the list's
    // own handling.
    void keyPressEvent(QKeyEvent *e) override
    {
        const int row = currentIndex().row();
        if (e->modifiers() & Qt::ControlModifier && row >= 0) {
            if (e->key() == Qt::Key_Up && row > 0) {
                m_model->moveItem(row, row - 1);
                setCurrentIndex(m_model->index(row - 1));
                return;
            }
            if (e->key() == Qt::Key_Down && row + 1 < m_model->rowCount()) {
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

// The accessible name repeats the tooltip because applyWidth shrinks the visible texts to single
// symbols on narrow screens.
QPushButton *toolbarButton(const QString &name, const QString &tooltip, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setAutoDefault(false);
    return b;
}
} // namespace

// Holds the watched values for the screen's whole life.
struct ItemsScreen::Watch
{
    std::shared_ptr<CategoryListWatcher> categories;
    std::shared_ptr<ItemListWatcher> items;
    std::shared_ptr<ItemCountWatcher> count;
    std::shared_ptr<ShopProfileNotifier> profile;
    std::shared_ptr<CurrencyNotifier> currency;
    // A separate owner for the item-count watch, so refreshSubtitle can drop that watch alone
    // while the others stay tied to the screen.
    QObject countOwner;
};

// One set of dialog openers shared by every ItemsScreen. It is returned by reference, so its
// entries can be replaced or emptied. The label and bulk entries are checked before each call; the
// product entry is called as it is.
ItemsScreen::Dialogs &ItemsScreen::dialogs()
{
    static Dialogs d{
        [](ProviderContainer &c, std::optional<Item> item, QWidget *parent) -> QCoro::Task<> {
            co_await ProductDialog::present(c, std::move(item), parent);
        },
        [](ProviderContainer &c, const Item &item, QWidget *parent) { LabelPrintDialog::present(c, item, parent); },
        [](ProviderContainer &c, QWidget *parent) { BulkLabelPrintDialog::present(c, parent); },
    };
    return d;
}

// buildUi must come first: the watch handlers and the first refresh use its widgets.
ItemsScreen::ItemsScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_watch(std::make_unique<Watch>())
{
    setObjectName(u"itemsScreen"_s);
    buildUi();
    m_watch->categories = container.watch(allCategoriesProvider, this);
    m_watch->items = container.watch(allItemsProvider, this);
    m_watch->profile = container.watch(shopProfileProvider, this);
    m_watch->currency = container.watch(currencyProvider, this);
    connect(m_watch->categories.get(), &Notifier::changed, this, [this] {
        rebuildCategoryLists();
        refreshTable();
    });
    // A new item list can make the stored search answer stale, so an active search is run again.
    connect(m_watch->items.get(), &Notifier::changed, this, [this] {
        refreshTable();
        refreshSubtitle();
        if (!m_searchQuery.isEmpty())
            runSearch();
    });
    connect(m_watch->profile.get(), &Notifier::changed, this, [this] { refreshTable(); });
    connect(m_watch->currency.get(), &Notifier::changed, this, [this] { refreshTable(); });
    // Fills the lists and the table with whatever the watchers already hold, without waiting for a
    // change.
    rebuildCategoryLists();
    refreshTable();
    applyWidth();
}

ItemsScreen::~ItemsScreen() = default;

void ItemsScreen::buildUi()
{
    // Sidebar (wide layout).
    m_sidebar = new QWidget(this);
    m_sidebar->setObjectName(u"categorySidebar"_s);
    m_sidebar->setFixedWidth(220);
    auto *side = new QVBoxLayout(m_sidebar);
    auto *sideHead = new QHBoxLayout;
    auto *heading = new QLabel(u"CATEGORIES"_s, m_sidebar);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    auto *addCategory = new QToolButton(m_sidebar);
    addCategory->setObjectName(u"addCategoryIconButton"_s);
    addCategory->setText(u"+"_s);
    addCategory->setToolTip(u"Add Category"_s);
    addCategory->setAccessibleName(u"Add Category"_s);
    // This button, the chip bar's "+" and "New Category" all open the same add dialog.
    connect(addCategory, &QToolButton::clicked, this, [this] { showCategoryDialog(); });
    sideHead->addWidget(heading, 1);
    sideHead->addWidget(addCategory);
    side->addLayout(sideHead);
    m_categorySearchField = new QLineEdit(m_sidebar);
    m_categorySearchField->setObjectName(u"categorySearchField"_s);
    m_categorySearchField->setPlaceholderText(u"Search categories…"_s);
    m_categorySearchField->setAccessibleName(u"Search categories"_s);
    m_categorySearchField->setClearButtonEnabled(true);
    m_categorySearchField->addAction(AppIcons::icon(u"search"_s, palette().color(QPalette::Text)),
                                     QLineEdit::LeadingPosition);
    // Filters only the category entries, not the products.
    connect(m_categorySearchField, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_categorySearch = t;
        rebuildCategoryLists();
    });
    side->addWidget(m_categorySearchField);
    m_categoryModel = new QStandardItemModel(this);
    m_categoryList = new QListView(m_sidebar);
    m_categoryList->setObjectName(u"categoryList"_s);
    m_categoryList->setAccessibleName(u"Categories"_s);
    m_categoryList->setModel(m_categoryModel);
    m_categoryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_categoryList->setUniformItemSizes(true);
    // Clicks on the "No categories match" row, which is not selectable, are ignored. The "All"
    // entries clear the category filter.
    auto pickFromList = [this](const QModelIndex &i) {
        if (!i.isValid() || !(i.flags() & Qt::ItemIsSelectable))
            return;
        selectCategory(i.data(allRole).toBool() ? std::nullopt : std::optional(i.data(categoryIdRole).toLongLong()));
    };
    // Both clicked and activated are connected, so Enter on an entry picks it like a click.
    connect(m_categoryList, &QListView::clicked, this, pickFromList);
    connect(m_categoryList, &QListView::activated, this, pickFromList);
    side->addWidget(m_categoryList, 1);
    m_categoryStatus = new QLabel(m_sidebar);
    m_categoryStatus->setObjectName(u"categoryStatus"_s);
    m_categoryStatus->setAlignment(Qt::AlignCenter);
    side->addWidget(m_categoryStatus);
    auto *newCategory = new QPushButton(u"New Category"_s, m_sidebar);
    newCategory->setObjectName(u"newCategoryButton"_s);
    newCategory->setAutoDefault(false);
    connect(newCategory, &QPushButton::clicked, this, [this] { showCategoryDialog(); });
    side->addWidget(newCategory);

    // Chip bar (compact layout).
    m_chipBar = new QWidget(this);
    m_chipBar->setObjectName(u"categoryChipBar"_s);
    // A fixed strip one entry high; the chips scroll sideways and never wrap.
    m_chipBar->setFixedHeight(42);
    auto *chips = new QHBoxLayout(m_chipBar);
    chips->setContentsMargins(4, 2, 4, 2);
    m_chipModel = new QStandardItemModel(this);
    m_chipList = new QListView(m_chipBar);
    m_chipList->setObjectName(u"categoryChips"_s);
    m_chipList->setAccessibleName(u"Categories"_s);
    m_chipList->setModel(m_chipModel);
    m_chipList->setFlow(QListView::LeftToRight);
    m_chipList->setWrapping(false);
    m_chipList->setSpacing(4);
    m_chipList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_chipList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_chipList, &QListView::clicked, this, pickFromList);
    connect(m_chipList, &QListView::activated, this, pickFromList);
    auto *chipAdd = new QToolButton(m_chipBar);
    chipAdd->setObjectName(u"addCategoryChipButton"_s);
    chipAdd->setText(u"+"_s);
    chipAdd->setToolTip(u"Add Category"_s);
    chipAdd->setAccessibleName(u"Add Category"_s);
    connect(chipAdd, &QToolButton::clicked, this, [this] { showCategoryDialog(); });
    chips->addWidget(m_chipList, 1);
    chips->addWidget(chipAdd);

    // Top bar.
    m_topBar = new QWidget(this);
    auto *top = new QVBoxLayout(m_topBar);
    top->setContentsMargins(8, 8, 8, 0);
    auto *row = new QHBoxLayout;
    m_title = new QLabel(m_topBar);
    m_title->setObjectName(u"itemsTitle"_s);
    QFont tf = m_title->font();
    tf.setBold(true);
    tf = AppTheme::scaledFont(tf, 1.3);
    m_title->setFont(tf);
    m_search = new QLineEdit(m_topBar);
    m_search->setObjectName(u"itemsSearchField"_s);
    m_search->setPlaceholderText(u"Search items…"_s);
    m_search->setAccessibleName(u"Search items"_s);
    m_search->addAction(AppIcons::icon(u"search"_s, palette().color(QPalette::Text)), QLineEdit::LeadingPosition);
    SpotlightTargets::inventorySearchField().attach(m_search);
    // Clearing the stored answer makes updateStack keep the current table until the new one
    // arrives.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_searchQuery = t;
        m_searchResult.reset();
        if (t.isEmpty()) {
            m_newestSearch->store(++m_searchRequest); // answers still under way are dropped
            refreshTable();
        } else {
            runSearch();
        }
    });
    m_reorderButton = toolbarButton(u"reorderButton"_s, u"Reorder all products"_s, m_topBar);
    connect(m_reorderButton, &QPushButton::clicked, this, [this] { startReorderMode(); });
    m_bulkButton = toolbarButton(u"bulkPrintButton"_s, u"Bulk label print"_s, m_topBar);
    // Tests may take the label dialogs away; without them the action stays disabled.
    m_bulkButton->setEnabled(bool(dialogs().bulkLabel));
    // Checked again at the click, since the opener may have been cleared after the screen was
    // built.
    connect(m_bulkButton, &QPushButton::clicked, this, [this] {
        if (dialogs().bulkLabel)
            dialogs().bulkLabel(m_container, this);
    });
    m_addButton = toolbarButton(u"addProductButton"_s, u"Add product"_s, m_topBar);
    m_addButton->setDefault(false);
    QPalette pp = m_addButton->palette();
    pp.setColor(QPalette::Button, AppTheme::lightPrimary);
    pp.setColor(QPalette::ButtonText, Qt::white);
    m_addButton->setPalette(pp);
    SpotlightTargets::inventoryAddProductButton().attach(m_addButton);
    // No item, so the product dialog opens to add a new product.
    connect(m_addButton, &QPushButton::clicked, this, [this] { dialogs().product(m_container, std::nullopt, this); });
    row->addWidget(m_title);
    row->addWidget(m_search, 1);
    row->addWidget(m_reorderButton);
    row->addWidget(m_bulkButton);
    row->addWidget(m_addButton);
    top->addLayout(row);
    m_subtitle = new QLabel(m_topBar);
    m_subtitle->setObjectName(u"itemsSubtitle"_s);
    top->addWidget(m_subtitle);

    // Reorder banner.
    m_banner = new QWidget(this);
    m_banner->setObjectName(u"reorderBanner"_s);
    auto *banner = new QHBoxLayout(m_banner);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setObjectName(u"reorderBannerText"_s);
    m_bannerText->setWordWrap(true);
    auto *cancel = new QPushButton(u"Cancel"_s, m_banner);
    cancel->setObjectName(u"cancelReorderButton"_s);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelReorder(); });
    auto *saveOrder = new QPushButton(u"Save order"_s, m_banner);
    saveOrder->setObjectName(u"saveOrderButton"_s);
    saveOrder->setAutoDefault(false);
    connect(saveOrder, &QPushButton::clicked, this, [this] { saveReorder(); });
    banner->addWidget(new QLabel(u"☰"_s, m_banner));
    banner->addWidget(m_bannerText, 1);
    banner->addWidget(cancel);
    banner->addWidget(saveOrder);
    // Shown only in reorder mode.
    m_banner->hide();

    // Main area.
    m_stack = new QStackedWidget(this);
    m_loading = new QLabel(u"Loading…"_s, m_stack);
    m_loading->setObjectName(u"itemsLoading"_s);
    m_loading->setAlignment(Qt::AlignCenter);
    m_error = new QLabel(m_stack);
    m_error->setObjectName(u"itemsError"_s);
    m_error->setAlignment(Qt::AlignCenter);
    m_empty = new QLabel(u"📦\nNo products found"_s, m_stack);
    m_empty->setObjectName(u"itemsEmpty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_table = new ProductTableModel(this);
    m_tableView = new QTableView(m_stack);
    m_tableView->setObjectName(u"productTable"_s);
    m_tableView->setAccessibleName(u"Products"_s);
    m_tableView->setModel(m_table);
    auto *delegate = new ProductTableDelegate(m_tableView);
    m_tableView->setItemDelegate(delegate);
    // The columns share the width the rows are shown in, known only once the layout placed the table.
    m_tableView->viewport()->installEventFilter(this);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setShowGrid(false);
    m_tableView->verticalHeader()->hide();
    // Small captions, so that "AVAILABLE STOCK" stays whole in its fixed 130 pixels (a style
    // sheet, as the look's own sheet would replace a set font).
    m_tableView->setStyleSheet(u"QHeaderView { font-size: %1px; font-weight: 600; }"_s.arg(
        AppTheme::font(TextStyle::labelMedium).pixelSize()));
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every product row is 64 pixels high and cannot be resized.
    m_tableView->verticalHeader()->setDefaultSectionSize(64);
    m_tableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setWordWrap(false);
    connect(delegate, &ProductTableDelegate::actionTriggered, this,
            [this](ProductTableDelegate::Action a, int row) { onAction(int(a), row); });
    // The row actions from the keyboard: Enter edits, Delete deletes, Ctrl+L prints a label.
    auto currentRow = [this] { return m_tableView->currentIndex().row(); };
    // WidgetShortcut makes the keys act only while the table has focus, so Return or Delete in the
    // search field does not touch a product. With no current row, onAction gets -1 and does
    // nothing.
    auto *editKey = new QShortcut(QKeySequence(Qt::Key_Return), m_tableView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(editKey, &QShortcut::activated, this,
            [this, currentRow] { onAction(int(ProductTableDelegate::Action::Edit), currentRow()); });
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_tableView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this,
            [this, currentRow] { onAction(int(ProductTableDelegate::Action::Delete), currentRow()); });
    auto *labelKey = new QShortcut(QKeySequence(u"Ctrl+L"_s), m_tableView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(labelKey, &QShortcut::activated, this,
            [this, currentRow] { onAction(int(ProductTableDelegate::Action::PrintLabel), currentRow()); });

    m_reorder = new ReorderListModel(this);
    m_reorderView = new ReorderView(m_reorder, m_stack);
    m_reorderView->setObjectName(u"reorderList"_s);
    m_reorderView->setAccessibleName(u"Products to reorder"_s);
    m_reorderView->setModel(m_reorder);
    m_reorderView->setItemDelegate(new ReorderDelegate(m_reorderView));
    m_reorderView->setUniformItemSizes(true);
    // Rows are dragged within the list and moved, not copied.
    m_reorderView->setDragDropMode(QAbstractItemView::InternalMove);
    m_reorderView->setDefaultDropAction(Qt::MoveAction);
    m_reorderView->setDragEnabled(true);
    m_reorderView->setAcceptDrops(true);
    m_reorderView->setDropIndicatorShown(true);

    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_tableView);
    m_stack->addWidget(m_reorderView);

    auto *main = new QVBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_topBar);
    main->addWidget(m_banner);
    main->addWidget(m_stack, 1);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_sidebar);
    body->addLayout(main, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The screen follows any width it is given; narrow widths drop the title and the button texts.
    // The title keeps its whole text while shown; the search field takes what is left.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    // With a Minimum policy the title never shrinks below its text; applyWidth hides it instead.
    m_title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    outer->addWidget(m_chipBar);
    outer->addLayout(body, 1);

    // Keyboard order runs from the chips through the sidebar, the top bar and the banner buttons
    // to the table and the reorder list; hidden widgets take no focus and are passed over.
    setTabOrder(m_chipList, m_categorySearchField);
    setTabOrder(m_categorySearchField, m_categoryList);
    setTabOrder(m_categoryList, newCategory);
    setTabOrder(newCategory, m_search);
    setTabOrder(m_search, m_reorderButton);
    setTabOrder(m_reorderButton, m_bulkButton);
    setTabOrder(m_bulkButton, m_addButton);
    setTabOrder(m_addButton, cancel);
    setTabOrder(cancel, saveOrder);
    setTabOrder(saveOrder, m_tableView);
    setTabOrder(m_tableView, m_reorderView);
}

void ItemsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

// Viewport resizes are only observed; the event is passed on as usual.
bool ItemsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::Resize)
        applyWidth();
    return QWidget::eventFilter(watched, event);
}

// Example: at width 1000 the sidebar shows and w is 780, so the buttons keep full texts and the
// columns scale with the viewport. At 850 the layout is compact with short texts and a 760-pixel
// table. At 600 the buttons show symbols only, and below 420 the title hides.
void ItemsScreen::applyWidth()
{
    m_compact = width() < 900;
    m_sidebar->setVisible(!m_compact);
    m_chipBar->setVisible(m_compact);
    const int w = width() - (m_compact ? 0 : 220);
    const bool iconsOnly = w < 720;
    m_title->setVisible(w >= 420);
    m_title->setText(m_compact ? u"Products"_s : u"Products & Inventory"_s);
    const bool none = !m_selectedCategory.has_value();
    // Depends on the selected category, which is why selectCategory runs applyWidth too.
    m_reorderButton->setToolTip(none ? u"Reorder all products"_s : u"Reorder products in category"_s);
    m_reorderButton->setAccessibleName(m_reorderButton->toolTip());
    m_reorderButton->setText(iconsOnly ? u"⇅"_s : (m_compact ? u"Order"_s : u"Reorder"_s));
    m_bulkButton->setText(iconsOnly ? u"🏷"_s : (m_compact ? u"Bulk"_s : u"Bulk Print"_s));
    m_addButton->setText(iconsOnly ? u"+"_s : (m_compact ? u"Add"_s : u"Add Product"_s));
    // The table keeps 760 pixels and scrolls sideways when the panel is narrower or compact.
    const bool fixedWidth = m_compact || w < 760;
    QHeaderView *header = m_tableView->horizontalHeader();
    const int cols = m_table->columnCount();
    // The image and action columns are 64 and 112 pixels; the 130-pixel stock column counts only
    // when the model shows it.
    const int fixed = 64 + 112 + (m_table->columnOf(ProductTableModel::Column::Stock) >= 0 ? 130 : 0);
    const int available = (fixedWidth ? 760 : std::max(760, m_tableView->viewport()->width())) - fixed;
    const double weights = 2.5 + 1 + 1 + 1;
    // Details weighs 2.5 units and three other columns one each. Example: a 1000-pixel viewport
    // with stock shown leaves 694 pixels; 694 / 5.5 gives a unit of 126, and Details gets 694 -
    // 378 = 316.
    const int unit = int(available / weights);
    for (int c = 0; c < cols; ++c) {
        const auto col = m_table->columnAt(c);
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
    // Whether the subtitle shows depends on the width, so it is updated with every layout change.
    refreshSubtitle();
}

// Both models are cleared and refilled on each change, each starting with its "All" entry.
void ItemsScreen::rebuildCategoryLists()
{
    const auto &value = m_watch->categories->value();
    const QString q = m_categorySearch.trimmed().toLower();
    m_categoryModel->clear();
    m_chipModel->clear();
    auto add = [this](QStandardItemModel *model, const QString &text, std::optional<qint64> id) {
        auto *item = new QStandardItem(text);
        item->setData(!id.has_value(), allRole);
        if (id)
            item->setData(*id, categoryIdRole);
        // Both sides empty also compares equal, so the "All" entries are highlighted when no
        // category is chosen.
        const bool selected = id == m_selectedCategory;
        if (selected) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setData(QBrush(AppTheme::primaryTint(AppTheme::appliedDark())), Qt::BackgroundRole);
        }
        model->appendRow(item);
        return item;
    };
    add(m_categoryModel, u"All Products"_s, std::nullopt);
    add(m_chipModel, u"All"_s, std::nullopt);
    // While categories load or have failed, only the "All" entries are listed, with the status
    // below them.
    m_categoryStatus->hide();
    if (value.isLoading()) {
        m_categoryStatus->setText(u"Loading…"_s);
        m_categoryStatus->show();
    } else if (value.hasError()) {
        m_categoryStatus->setText(u"Error loading categories"_s);
        m_categoryStatus->show();
    } else {
        int shown = 0;
        for (const Category &c : *value.value) {
            if (!q.isEmpty() && !c.name.toLower().contains(q))
                continue;
            add(m_categoryModel, c.name, c.id);
            add(m_chipModel, c.name, c.id);
            ++shown;
        }
        // Only the sidebar gets this notice. Without ItemIsSelectable, pickFromList ignores it.
        if (shown == 0 && !q.isEmpty()) {
            auto *none = new QStandardItem(u"No categories match"_s);
            none->setFlags(Qt::ItemIsEnabled);
            m_categoryModel->appendRow(none);
        }
    }
    // Keep the keyboard's place on the selected entry.
    for (QStandardItemModel *model : {m_categoryModel, m_chipModel}) {
        for (int r = 0; r < model->rowCount(); ++r) {
            const QStandardItem *it = model->item(r);
            const bool isAll = it->data(allRole).toBool();
            if ((isAll && !m_selectedCategory) ||
                (!isAll && m_selectedCategory && it->data(categoryIdRole).toLongLong() == *m_selectedCategory)) {
                QListView *view = model == m_categoryModel ? m_categoryList : m_chipList;
                view->setCurrentIndex(model->index(r, 0));
            }
        }
    }
}

void ItemsScreen::selectCategory(std::optional<qint64> categoryId)
{
    // The reorder list belongs to the previous category, so it is dropped unsaved.
    if (m_reorderMode)
        cancelReorder();
    m_selectedCategory = categoryId;
    rebuildCategoryLists();
    applyWidth();
    // A search is rerun so its database query uses the new category; otherwise the loaded list is
    // filtered again locally.
    if (!m_searchQuery.isEmpty())
        runSearch();
    else
        refreshTable();
}

// The stock column, currency and category names are set before the rows, so the new rows are drawn
// with current settings.
void ItemsScreen::refreshTable()
{
    const ShopProfile &profile = m_watch->profile->state();
    m_table->setStockShown(profile.stockEnabled);
    m_table->setCurrencySymbol(m_watch->currency->state());
    const auto &cats = m_watch->categories->value();
    // While categories load or have failed, an empty list is passed and flagged as not loaded.
    m_table->setCategories(cats.hasData() ? *cats.value : QList<Category>(), cats.hasData());
    const auto &value = m_watch->items->value();
    // With a search under way and no answer yet, the table keeps its previous rows.
    if (!m_searchQuery.isEmpty()) {
        if (m_searchResult)
            m_table->setItems(*m_searchResult);
    } else if (value.hasData()) {
        QList<Item> shown;
        shown.reserve(value.value->size());
        // Without a search the category filter is applied locally to the loaded list.
        for (const Item &i : *value.value)
            if (!m_selectedCategory || i.categoryId == *m_selectedCategory)
                shown << i;
        m_table->setItems(std::move(shown));
    }
    updateStack();
}

// Each call takes a new request number. Answers, errors and the counters are applied only if the
// screen still exists, and shown only if no newer request has started.
QCoro::Task<> ItemsScreen::runSearch()
{
    QPointer<ItemsScreen> self(this);
    const int request = ++m_searchRequest;
    m_newestSearch->store(request);
    ++m_searchesStarted;
    auto db = m_container.read(appDatabaseProvider);
    // The predicate captures the shared counter, not the screen, so it still works after the
    // screen is gone. It tells the search whether this request is still the newest.
    auto wanted = [newest = m_newestSearch, request] { return newest->load() == request; };
    QList<Item> found;
    try {
        found = co_await InventoryRepository::searchItems(*db, m_searchQuery, m_selectedCategory,
                                                          CatalogueLists::itemLimit, std::move(wanted));
    } catch (const std::exception &e) {
        // The screen may have been deleted during the await.
        if (self)
            ++self->m_searchesFinished;
        // An older request's error is not shown over a newer search.
        if (self && request == self->m_searchRequest) {
            self->m_error->setText(u"Error: "_s + QString::fromUtf8(e.what()));
            self->m_stack->setCurrentWidget(self->m_error);
        }
        co_return;
    }
    if (!self)
        co_return;
    ++self->m_searchesFinished;
    // Only the newest keystroke's answer is shown.
    if (request != self->m_searchRequest)
        co_return;
    self->m_searchResult = std::move(found);
    self->refreshTable();
}

// Reorder mode wins; loading and error states apply only without a search; an empty table shows
// the empty page.
void ItemsScreen::updateStack()
{
    if (m_reorderMode) {
        m_stack->setCurrentWidget(m_reorderView);
        return;
    }
    const auto &value = m_watch->items->value();
    if (m_searchQuery.isEmpty()) {
        if (value.isLoading()) {
            m_stack->setCurrentWidget(m_loading);
            return;
        }
        if (value.hasError()) {
            m_error->setText(u"Error: "_s + value.error);
            m_stack->setCurrentWidget(m_error);
            return;
        }
    } else if (!m_searchResult) {
        return; // the previous table stays until the answer comes
    }
    m_stack->setCurrentWidget(m_table->rowCount() == 0 ? static_cast<QWidget *>(m_empty) : m_tableView);
}

// Shown only in the wide layout with at least 880 pixels beside the sidebar, that is from a width
// of 1100.
void ItemsScreen::refreshSubtitle()
{
    const bool shown = width() - (m_compact ? 0 : 220) >= 880 && !m_compact;
    m_subtitle->setVisible(shown);
    if (!shown) {
        // Out of view: the count is computed afresh when the subtitle comes back.
        if (m_watch->count) {
            // Unwatched through countOwner, so the screen's other watches stay.
            m_container.unwatch(totalItemCountProvider, &m_watch->countOwner);
            disconnect(m_watch->count.get(), nullptr, this, nullptr);
            m_watch->count.reset();
        }
        return;
    }
    if (!m_watch->count) {
        // Watched again each time the subtitle reappears, so the count comes back current.
        m_watch->count = m_container.watch(totalItemCountProvider, &m_watch->countOwner);
        connect(m_watch->count.get(), &Notifier::changed, this, [this] { refreshSubtitle(); });
    }
    const auto &items = m_watch->items->value();
    const qint64 loaded = items.hasData() ? items.value->size() : 0;
    const auto &count = m_watch->count->value();
    // Until the count arrives, the number of loaded items stands in as the total.
    const qint64 total = count.hasData() ? *count.value : loaded;
    // The loaded list is capped at the item limit; when it is full and the store holds more, a
    // warning shows the real total.
    if (loaded >= CatalogueLists::itemLimit && total > CatalogueLists::itemLimit) {
        m_subtitle->setText(u"⚠ Showing "_s + QString::number(CatalogueLists::itemLimit) + u" of "_s +
                            QString::number(total) + u" products — use search to find others"_s);
        m_subtitle->setStyleSheet(u"color: #B7791F;"_s);
    } else if (total < 1) {
        m_subtitle->setText(u"Manage your stock, categories, and pricing"_s);
        m_subtitle->setStyleSheet(QString());
    } else {
        m_subtitle->setText(u"Manage your stock, categories, and pricing ("_s + QString::number(total) +
                            u" products)"_s);
        m_subtitle->setStyleSheet(QString());
    }
}

// Ignores rows outside the table, such as -1 from a keyboard action with no current row. The item
// is copied before any dialog opens, so later table changes do not touch it.
void ItemsScreen::onAction(int action, int row)
{
    if (row < 0 || row >= m_table->items().size())
        return;
    const Item item = m_table->items().at(row);
    switch (ProductTableDelegate::Action(action)) {
    case ProductTableDelegate::Action::PrintLabel:
        if (dialogs().label)
            dialogs().label(m_container, item, this);
        break;
    case ProductTableDelegate::Action::Edit:
        dialogs().product(m_container, item, this);
        break;
    case ProductTableDelegate::Action::Delete:
        // The returned task runs on its own; onAction returns while the confirmation is still
        // open.
        deleteItem(item);
        break;
    }
}

QCoro::Task<> ItemsScreen::deleteItem(Item item)
{
    // A product deleted by a slip of the mouse or the Delete key cannot be brought back: ask first.
    QPointer<ItemsScreen> self(this);
    const QString question = u"Delete \""_s + item.name + u"\"? This cannot be undone."_s;
    const bool confirmed =
        co_await confirmDialog(this, u"deleteProductDialog"_s, u"Delete product"_s, question, u"Cancel"_s, u"Delete"_s);
    // The screen may have been closed while the question was open.
    if (!self || !confirmed)
        co_return;
    auto db = m_container.read(appDatabaseProvider);
    try {
        co_await InventoryRepository::deleteItem(*db, item.id);
    } catch (const std::exception &) {
        // The product stays; nothing is shown.
    }
}

// Emits messageShown with the same text after the snack bar is shown.
void ItemsScreen::showMessage(const QString &text, const QColor &color, int ms)
{
    showAppSnackBar(text, color, std::chrono::milliseconds(ms));
    emit messageShown(text);
}

QCoro::Task<> ItemsScreen::startReorderMode()
{
    if (m_reorderMode)
        co_return;
    // Trimmed, so a search of spaces only does not block reordering.
    if (!m_searchQuery.trimmed().isEmpty()) {
        showMessage(u"Clear the search box before reordering."_s, QColor(0x4A, 0x55, 0x68), 4000);
        co_return;
    }
    QPointer<ItemsScreen> self(this);
    // Captured before the await, so the loaded list, the banner and the order all stay tied to the
    // category chosen at the start.
    const std::optional<qint64> category = m_selectedCategory;
    auto db = m_container.read(appDatabaseProvider);
    QList<Item> items;
    try {
        // If loading fails, reorder mode is not entered and nothing is shown.
        items = co_await InventoryRepository::itemsForReorder(*db, category);
    } catch (const std::exception &) {
        co_return;
    }
    if (!self)
        co_return;
    if (items.isEmpty()) {
        self->showMessage(category ? u"No products in this category."_s : u"No products to reorder."_s,
                          QColor(0x4A, 0x55, 0x68), 3000);
        co_return;
    }
    // Category names come from the categories already loaded; while they are not loaded the map
    // stays empty.
    QHash<qint64, QString> names;
    const auto &cats = self->m_watch->categories->value();
    if (cats.hasData())
        for (const Category &c : *cats.value)
            names.insert(c.id, c.name);
    self->m_reorder->setItems(std::move(items), names, !category, self->m_watch->currency->state());
    self->m_reorderMode = true;
    self->m_reorderButton->setEnabled(false);
    self->m_bannerText->setText(
        category ? u"Drag products — first item appears first on the billing screen for this category."_s
                 : u"Drag all products — this order is used when All categories is selected on billing."_s);
    self->m_banner->show();
    // With the mode set, updateStack switches to the reorder list.
    self->updateStack();
    self->m_reorderView->setFocus();
    // Focus and a current row on the first product let Ctrl+Up and Ctrl+Down work at once.
    self->m_reorderView->setCurrentIndex(self->m_reorder->index(0));
}

// Emptying the reorder model drops the unsaved order; the table comes back through updateStack.
void ItemsScreen::cancelReorder()
{
    m_reorderMode = false;
    m_reorder->setItems({}, {}, true, QString());
    m_reorderButton->setEnabled(true);
    m_banner->hide();
    updateStack();
}

// Whether the order is for all products is read before the await, and the message after it uses
// that value.
QCoro::Task<> ItemsScreen::saveReorder()
{
    QPointer<ItemsScreen> self(this);
    const bool all = !m_selectedCategory.has_value();
    auto db = m_container.read(appDatabaseProvider);
    try {
        // The ids in the order they now stand in the reorder list.
        co_await persistItemSortOrder(*db, m_reorder->ids());
    } catch (const std::exception &) {
        co_return; // the stored order stays as it was; reorder mode stays on
    }
    if (!self)
        co_return;
    // Leaves reorder mode before showing the message.
    self->cancelReorder();
    self->showMessage(all ? u"Product order saved for all products on the billing screen."_s
                          : u"Product order saved for this category on the billing screen."_s,
                      QColor(0x38, 0xA1, 0x69), 3000);
}

QCoro::Task<> ItemsScreen::showCategoryDialog()
{
    // A QPointer, since the dialog may be deleted while this task waits.
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(u"categoryDialog"_s);
    dialog->setWindowTitle(u"Add Category"_s);
    // Deleted after its wait resumes, not on close: the wait hears "finished" through a queued
    // call on the dialog, which a dialog deleted on close never delivers.
    auto *layout = new QVBoxLayout(dialog);
    auto *label = new QLabel(u"Category Name"_s, dialog);
    auto *name = new QLineEdit(dialog);
    name->setObjectName(u"categoryNameField"_s);
    name->setAccessibleName(u"Category Name"_s);
    label->setBuddy(name);
    auto *buttons = new QDialogButtonBox(dialog);
    auto *cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"categoryCancelButton"_s);
    auto *save = buttons->addButton(u"Save"_s, QDialogButtonBox::AcceptRole);
    save->setObjectName(u"categorySaveButton"_s);
    layout->addWidget(label);
    layout->addWidget(name);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto db = m_container.read(appDatabaseProvider);
    // Save is tied to this handler, not to accept, so the dialog closes only after the insert
    // succeeds. An empty name leaves it open and does nothing.
    connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, name, db] {
        const QString text = name->text();
        if (text.isEmpty())
            return;
        // Takes its values as parameters rather than captures: a coroutine's frame keeps its
        // parameters, while captures would live in the lambda object, which ends when this handler
        // returns.
        auto insert = [](QPointer<QDialog> dialog, std::shared_ptr<AppDatabase> db, QString text) -> QCoro::Task<> {
            try {
                co_await InventoryRepository::insertCategory(*db, text);
            } catch (const std::exception &) {
                co_return; // refused (a name too long): the dialog stays open
            }
            // The dialog may have been cancelled and deleted while the insert ran.
            if (dialog)
                dialog->accept();
        };
        insert(dialog, db, text);
    });
    // Window-modal and returns at once; the wait below resumes when the dialog finishes.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    if (dialog)
        dialog->deleteLater();
}
