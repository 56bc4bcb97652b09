/*
 * Runs the products screen: it watches the category and item lists, the shop profile and the
 * currency, and on each change refills the table model and chooses which stack page shows:
 * loading, error, empty, table or reorder view. Category picks come from CategorySidebar. Typed
 * text goes to ProductSearch, whose answer replaces the category-filtered rows while it is active.
 * The screen width chooses between sidebar and chip row and sets button texts and column fitting.
 * Row actions open dialogs through a replaceable static table of functions; a delete asks first.
 */
#include "features/inventory/presentation/products/itemsscreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/onboarding/spotlighttargets.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/confirmdialog.h"
#include "core/widgets/errorretrypane.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/data/cataloguerepository.h"
#include "features/inventory/presentation/labels/bulklabelprintdialog.h"
#include "features/inventory/presentation/labels/labelprintdialog.h"
#include "features/inventory/presentation/products/categorysidebar.h"
#include "features/inventory/presentation/products/productcountline.h"
#include "features/inventory/presentation/products/productdialog.h"
#include "features/inventory/presentation/products/producttablemodel.h"
#include "features/inventory/presentation/products/producttableview.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Created without text; applyWidth sets the text for the current width. Not auto-default, so Enter
// in the search field presses no button.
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

// Holds the two watchers for the screen's lifetime; their values are read on each refresh.
struct ItemsScreen::Watch
{
    std::shared_ptr<CategoryListWatcher> categories;
    std::shared_ptr<ItemListWatcher> items;
};

// One function-local table shared by every ItemsScreen, so replacing an entry changes it for all
// screens.
ItemsScreen::Dialogs &ItemsScreen::dialogs()
{
    static Dialogs d{
        [](const ProductDialogDeps &deps, std::optional<Item> item, QWidget *parent) -> QCoro::Task<> {
            co_await ProductDialog::present(deps, std::move(item), parent);
        },
        [](const LabelPrintDeps &deps, const Item &item, QWidget *parent) {
            LabelPrintDialog::present(deps, item, parent);
        },
        [](const LabelPrintDeps &deps, QWidget *parent) { BulkLabelPrintDialog::present(deps, parent); },
    };
    return d;
}

// buildUi runs before the watchers are set, and nothing it runs reads them; the refresh calls at
// the end read them, so they come after.
ItemsScreen::ItemsScreen(ItemsScreenDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_watch(std::make_unique<Watch>())
{
    setObjectName(u"itemsScreen"_s);
    buildUi();
    m_watch->categories = m_deps.categories.watch(this);
    m_watch->items = m_deps.items.watch(this);
    connect(m_watch->categories.get(), &Notifier::changed, this, [this] {
        rebuildCategoryLists();
        refreshTable();
    });
    // Changed rows also rerun an active search, so its answer matches the new rows.
    connect(m_watch->items.get(), &Notifier::changed, this, [this] {
        refreshTable();
        refreshSubtitle();
        if (m_productSearch->isActive())
            m_productSearch->run(m_selectedCategory);
    });
    // The profile decides whether the stock column is shown and the currency gives the price
    // symbol, so both redraw the table.
    connect(m_deps.profile.get(), &Notifier::changed, this, [this] { refreshTable(); });
    connect(m_deps.currency.get(), &Notifier::changed, this, [this] { refreshTable(); });
    rebuildCategoryLists();
    refreshTable();
    // Gives the buttons their first texts, which stay empty until here.
    applyWidth();
}

ItemsScreen::~ItemsScreen() = default;

void ItemsScreen::buildUi()
{
    m_sidebar = new CategorySidebar(m_deps.repository, this);
    connect(m_sidebar, &CategorySidebar::categoryPicked, this, &ItemsScreen::selectCategory);
    QWidget *topBar = buildTopBar();
    m_stack = new QStackedWidget(this);
    m_reorder = new ProductReorder(m_deps.repository, this, m_stack);
    // The reorder button stays disabled while reordering and is enabled again when reordering
    // ends.
    connect(m_reorder, &ProductReorder::activeChanged, this, [this](bool active) {
        m_reorderButton->setEnabled(!active);
        updateStack();
    });
    connect(m_reorder, &ProductReorder::messageShown, this, &ItemsScreen::showMessage);
    m_loading = new QLabel(u"Loading…"_s, m_stack);
    m_loading->setObjectName(u"itemsLoading"_s);
    m_loading->setAlignment(Qt::AlignCenter);
    m_error = new ErrorRetryPane(u"itemsError"_s, u"itemsRetry"_s, m_stack);
    connect(m_error, &ErrorRetryPane::retryClicked, this, &ItemsScreen::retryRead);
    m_empty = new QLabel(u"📦\nNo products found"_s, m_stack);
    m_empty->setObjectName(u"itemsEmpty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_table = new ProductTableModel(this);
    m_tableView = new ProductTableView(m_table, m_stack);
    // The columns share the width the rows are shown in, known only once the layout placed the table.
    m_tableView->viewport()->installEventFilter(this);
    connect(m_tableView, &ProductTableView::actionTriggered, this,
            [this](ProductTableDelegate::Action a, int row) { onAction(int(a), row); });
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_tableView);
    m_stack->addWidget(m_reorder->view());

    auto *main = new QVBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(topBar);
    main->addWidget(m_reorder->banner());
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
    m_title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    outer->addWidget(m_sidebar->chipBar());
    outer->addLayout(body, 1);

    // One focus chain over both layouts' widgets; Qt skips hidden widgets when tabbing, so the
    // same chain serves the wide and compact layouts.
    QWidget *order[] = {m_sidebar->chipList(),
                        m_sidebar->searchField(),
                        m_sidebar->list(),
                        m_sidebar->newCategoryButton(),
                        m_search,
                        m_reorderButton,
                        m_bulkButton,
                        m_addButton,
                        m_reorder->cancelButton(),
                        m_reorder->saveButton(),
                        m_error->retryButton(),
                        m_tableView,
                        m_reorder->view()};
    // Links each widget to the next: 13 widgets give 12 calls.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

QWidget *ItemsScreen::buildTopBar()
{
    auto *topBar = new QWidget(this);
    auto *top = new QVBoxLayout(topBar);
    top->setContentsMargins(8, 8, 8, 0);
    auto *row = new QHBoxLayout;
    m_title = new QLabel(topBar);
    m_title->setObjectName(u"itemsTitle"_s);
    QFont tf = m_title->font();
    tf.setBold(true);
    tf = AppTheme::scaledFont(tf, 1.3);
    m_title->setFont(tf);
    m_search = new QLineEdit(topBar);
    m_search->setObjectName(u"itemsSearchField"_s);
    m_search->setPlaceholderText(u"Search items…"_s);
    m_search->setAccessibleName(u"Search items"_s);
    m_search->addAction(AppIcons::icon(u"search"_s, palette().color(QPalette::Text)), QLineEdit::LeadingPosition);
    SpotlightTargets::inventorySearchField().attach(m_search);
    m_productSearch = new ProductSearch(m_deps.catalogue, this);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &t) {
        // The search is scoped to the current category; an emptied field redraws the table at once
        // instead of waiting for an answer.
        m_productSearch->setText(t, m_selectedCategory);
        if (t.isEmpty())
            refreshTable();
    });
    connect(m_productSearch, &ProductSearch::answered, this, &ItemsScreen::refreshTable);
    m_reorderButton = toolbarButton(u"reorderButton"_s, u"Reorder all products"_s, topBar);
    connect(m_reorderButton, &QPushButton::clicked, this, &ItemsScreen::startReorderMode);
    m_bulkButton = toolbarButton(u"bulkPrintButton"_s, u"Bulk label print"_s, topBar);
    // Tests may take the label dialogs away; without them the action stays disabled.
    m_bulkButton->setEnabled(bool(dialogs().bulkLabel));
    connect(m_bulkButton, &QPushButton::clicked, this, [this] {
        if (dialogs().bulkLabel)
            dialogs().bulkLabel(m_deps.labels, this);
    });
    m_addButton = toolbarButton(u"addProductButton"_s, u"Add product"_s, topBar);
    // Enter does not press Add.
    m_addButton->setDefault(false);
    QPalette pp = m_addButton->palette();
    pp.setColor(QPalette::Button, AppTheme::lightPrimary);
    pp.setColor(QPalette::ButtonText, ThemeColors::onFill);
    m_addButton->setPalette(pp);
    SpotlightTargets::inventoryAddProductButton().attach(m_addButton);
    // The returned task is dropped; the dialog runs by itself.
    connect(m_addButton, &QPushButton::clicked, this,
            [this] { dialogs().product(m_deps.product, std::nullopt, this); });
    row->addWidget(m_title);
    row->addWidget(m_search, 1);
    row->addWidget(m_reorderButton);
    row->addWidget(m_bulkButton);
    row->addWidget(m_addButton);
    top->addLayout(row);
    m_subtitle = new ProductCountLine(m_deps.itemCount, topBar);
    top->addWidget(m_subtitle);
    return topBar;
}

void ItemsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

// The viewport's own resizes also refit the columns; the event is passed on untouched.
bool ItemsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::Resize)
        applyWidth();
    return QWidget::eventFilter(watched, event);
}

void ItemsScreen::applyWidth()
{
    // Example: width 1000 gives wide, w = 780, full texts, title shown, columns fitted; width 850
    // gives compact, w = 850, "Order", "Bulk" and "Add"; width 600 gives symbols only; below 420
    // the title hides.
    m_compact = width() < 900;
    m_sidebar->setVisible(!m_compact);
    m_sidebar->chipBar()->setVisible(m_compact);
    const int w = width() - (m_compact ? 0 : 220);
    const bool iconsOnly = w < 720;
    m_title->setVisible(w >= 420);
    m_title->setText(m_compact ? u"Products"_s : u"Products & Inventory"_s);
    const bool none = !m_selectedCategory.has_value();
    // The tooltip depends on the selected category, which is why selectCategory calls this too.
    m_reorderButton->setToolTip(none ? u"Reorder all products"_s : u"Reorder products in category"_s);
    m_reorderButton->setAccessibleName(m_reorderButton->toolTip());
    m_reorderButton->setText(iconsOnly ? u"⇅"_s : (m_compact ? u"Order"_s : u"Reorder"_s));
    m_bulkButton->setText(iconsOnly ? u"🏷"_s : (m_compact ? u"Bulk"_s : u"Bulk Print"_s));
    m_addButton->setText(iconsOnly ? u"+"_s : (m_compact ? u"Add"_s : u"Add Product"_s));
    // The table keeps 760 pixels and scrolls sideways when the panel is narrower or compact.
    m_tableView->fitColumns(m_compact || w < 760);
    refreshSubtitle();
}

void ItemsScreen::rebuildCategoryLists()
{
    m_sidebar->setCategories(m_watch->categories->value(), m_selectedCategory);
}

void ItemsScreen::selectCategory(std::optional<qint64> categoryId)
{
    // A reorder started for the old category is cancelled before the category changes.
    if (m_reorder->isActive())
        m_reorder->cancel();
    m_selectedCategory = categoryId;
    rebuildCategoryLists();
    applyWidth();
    if (m_productSearch->isActive())
        m_productSearch->run(m_selectedCategory);
    else
        refreshTable();
}

void ItemsScreen::refreshTable()
{
    const ShopProfile &profile = m_deps.profile->state();
    m_table->setStockShown(profile.stockEnabled);
    m_table->setCurrencySymbol(m_deps.currency->state());
    const auto &cats = m_watch->categories->value();
    // Before the categories have loaded, an empty list is passed with false, rather than an empty
    // list posing as loaded data.
    m_table->setCategories(cats.hasData() ? *cats.value : QList<Category>(), cats.hasData());
    const auto &value = m_watch->items->value();
    // While searching, rows are replaced only once an answer exists; until then the previous rows
    // stay.
    if (m_productSearch->isActive()) {
        if (m_productSearch->result())
            m_table->setItems(*m_productSearch->result());
    } else if (value.hasData()) {
        QList<Item> shown;
        shown.reserve(value.value->size());
        // No selection keeps every row; otherwise only rows whose categoryId matches.
        for (const Item &i : *value.value)
            if (!m_selectedCategory || i.categoryId == *m_selectedCategory)
                shown << i;
        m_table->setItems(std::move(shown));
    }
    updateStack();
}

void ItemsScreen::updateStack()
{
    // Priority: the reorder view, then loading or error from the watcher (or from the search while
    // it is active), then empty versus table; a search answer with no rows shows the empty label.
    if (m_reorder->isActive()) {
        m_stack->setCurrentWidget(m_reorder->view());
        return;
    }
    const auto &value = m_watch->items->value();
    if (!m_productSearch->isActive()) {
        if (value.isLoading()) {
            m_stack->setCurrentWidget(m_loading);
            return;
        }
        if (value.hasError()) {
            m_error->setFailure(value.error);
            m_stack->setCurrentWidget(m_error);
            return;
        }
    } else if (!m_productSearch->failure().isEmpty()) {
        m_error->setFailure(m_productSearch->failure());
        m_stack->setCurrentWidget(m_error);
        return;
    } else if (!m_productSearch->result()) {
        return; // the previous table stays until the answer comes
    }
    m_stack->setCurrentWidget(m_table->rowCount() == 0 ? static_cast<QWidget *>(m_empty) : m_tableView);
}

void ItemsScreen::retryRead()
{
    // The categories beside the rows are read again too, should they have failed with them.
    m_watch->categories->readAgain();
    if (m_productSearch->isActive())
        m_productSearch->run(m_selectedCategory);
    else
        m_watch->items->readAgain();
}

void ItemsScreen::refreshSubtitle()
{
    const auto &items = m_watch->items->value();
    // The wide form needs the non-compact layout and at least 880 pixels beside the sidebar, so a
    // width of 1100 or more; the count is every product, not the filtered rows.
    m_subtitle->refresh(width() - (m_compact ? 0 : 220) >= 880 && !m_compact,
                        items.hasData() ? items.value->size() : 0);
}

void ItemsScreen::onAction(int action, int row)
{
    // A stale row from the view is ignored rather than read past the end.
    if (row < 0 || row >= m_table->items().size())
        return;
    // A copy, so a table refresh while a dialog is open does not change the item it was opened
    // with.
    const Item item = m_table->items().at(row);
    switch (ProductTableDelegate::Action(action)) {
    case ProductTableDelegate::Action::PrintLabel:
        if (dialogs().label)
            dialogs().label(m_deps.labels, item, this);
        break;
    case ProductTableDelegate::Action::Edit:
        dialogs().product(m_deps.product, item, this);
        break;
    case ProductTableDelegate::Action::Delete:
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
    // The screen may be destroyed while the question is open; its members are touched only if it
    // still exists.
    if (!self || !confirmed)
        co_return;
    // The repository is fetched only after confirmation.
    auto repository = m_deps.repository();
    try {
        co_await repository->deleteItem(item.id);
    } catch (const std::exception &) {
        // The product stays; nothing is shown.
    }
}

void ItemsScreen::showMessage(const QString &text, const QColor &color, int ms)
{
    showAppSnackBar(text, color, std::chrono::milliseconds(ms));
    // Also emitted as a signal, so the text can be read where the snack bar is not seen.
    emit messageShown(text);
}

void ItemsScreen::startReorderMode()
{
    if (m_reorder->isActive())
        return;
    // Spaces alone in the search box do not block reordering.
    if (!m_productSearch->text().trimmed().isEmpty()) {
        showMessage(u"Clear the search box before reordering."_s, MessageColors::note, 4000);
        return;
    }
    // The function itself is handed over, so names and the currency symbol come from whatever is
    // loaded when ProductReorder calls it, and categories not yet loaded give an empty map.
    m_reorder->start(m_selectedCategory, [this] {
        ProductReorder::Labels labels;
        const auto &cats = m_watch->categories->value();
        if (cats.hasData())
            for (const Category &c : *cats.value)
                labels.categoryNames.insert(c.id, c.name);
        labels.currencySymbol = m_deps.currency->state();
        return labels;
    });
}
