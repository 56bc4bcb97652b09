#include "features/billing/presentation/register/itemgrid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

#include "core/providers/live.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/errorretrypane.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/register/itemcardpictures.h"
#include "features/inventory/data/catalogueproviders.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The cards have no type-ahead: a wedge scanner types into the focused grid too, and its letters
// must not move the current card.
class CardListView : public QListView
{
public:
    using QListView::QListView;
    void keyboardSearch(const QString &) override {}
};
} // namespace

ItemGrid::ItemGrid(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterCatalogue &catalogue,
                   QWidget *parent)
    : QWidget(parent), m_bill(bill), m_look(look), m_catalogue(catalogue), m_search(new QLineEdit(this)),
      m_tabs(new QTabBar(this)), m_panes(new QStackedWidget(this)), m_view(new CardListView(m_panes)),
      m_empty(new QLabel(u"No items found"_s, m_panes)), m_message(new QLabel(m_panes)),
      m_error(new ErrorRetryPane(u"itemGridError"_s, u"itemGridRetry"_s, m_panes)),
      m_model(new ItemGridModel(this)), m_pictures(new ItemCardPictures(QSize(160, 130), this))
{
    setObjectName(u"itemGrid"_s);
    m_delegate = new ItemCardDelegate(m_pictures, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 0);
    column->setSpacing(8);

    m_search->setObjectName(u"itemGridSearch"_s);
    m_search->setPlaceholderText(u"Search items…"_s);
    m_search->setAccessibleName(u"Search items"_s);
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);

    m_tabs->setObjectName(u"itemGridCategories"_s);
    m_tabs->setAccessibleName(u"Categories"_s);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    m_tabs->addTab(u"All Items"_s);
    m_tabCategoryIds = {-1};
    column->addWidget(m_tabs);

    m_view->setObjectName(u"itemGridList"_s);
    m_view->setAccessibleName(u"Items"_s);
    m_view->setViewMode(QListView::IconMode);
    m_view->setMovement(QListView::Static);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setUniformItemSizes(true);
    m_view->setSpacing(5);
    m_view->setWrapping(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // A tapped card keeps the keyboard, where a wedge scanner types too: the Enter that ends a
    // scan must not add the current card as well.
    ScannerListener::keepScanEndsFrom(m_view);
    m_empty->setObjectName(u"itemGridEmpty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_message->setObjectName(u"itemGridMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setText(u"Loading…"_s);
    m_panes->addWidget(m_view);
    m_panes->addWidget(m_empty);
    m_panes->addWidget(m_message);
    m_panes->addWidget(m_error);
    m_panes->setCurrentWidget(m_message);
    column->addWidget(m_panes, 1);

    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) { addRow(index.row()); });
    connect(m_error, &ErrorRetryPane::retryClicked, this, &ItemGrid::retryRead);
    connect(m_pictures, &ItemCardPictures::ready, m_view->viewport(), qOverload<>(&QWidget::update));
    connect(m_search, &QLineEdit::textChanged, this, &ItemGrid::onSearchChanged);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0 || index >= m_tabCategoryIds.size())
            return;
        const qint64 id = m_tabCategoryIds.at(index);
        selectCategory(id < 0 ? std::nullopt : std::optional<qint64>(id));
    });

    // The search text starts empty: its holder is released with the register.
    m_catalogue.searchQuery.watch(this)->setState(QString());
    connect(m_look.themeMode.get(), &Notifier::changed, this, [this] { updateLook(); });
    connect(m_look.currencyFormatter.get(), &Notifier::changed, this, [this] { updateLook(); });
    connect(m_look.shopProfile.get(), &Notifier::changed, this, [this] { updateLook(); });
    m_categories = m_catalogue.categories.watch(this);
    connect(m_categories.get(), &Notifier::changed, this, &ItemGrid::onCategoriesChanged);
    m_index = m_catalogue.index();
    m_index->index(); // the first read starts now, off the UI thread
    connect(m_index.get(), &LiveIndexBase::changed, this, [this] {
        if (!m_search->text().isEmpty())
            applyFilter();
    });
    onCategoriesChanged();
    updateLook();
    selectCategory(std::nullopt);
}

ItemGrid::~ItemGrid() = default;

void ItemGrid::updateLook()
{
    m_delegate->setLook(m_look.themeMode->state(), m_look.shopProfile->state().stockEnabled,
                        m_look.currencyFormatter->state());
    m_view->viewport()->update();
}

void ItemGrid::onCategoriesChanged()
{
    const auto &value = m_categories->value();
    if (!value.hasData())
        return;
    const std::optional<qint64> keep = m_categoryId;
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 1)
        m_tabs->removeTab(1);
    m_tabCategoryIds = {-1};
    int selected = 0;
    for (const Category &category : *value.value) {
        m_tabs->addTab(category.name);
        m_tabCategoryIds.append(category.id);
        if (keep && *keep == category.id)
            selected = m_tabs->count() - 1;
    }
    m_tabs->setCurrentIndex(selected);
    if (keep && selected == 0)
        selectCategory(std::nullopt);
}

void ItemGrid::selectCategory(std::optional<qint64> categoryId)
{
    if (m_items && categoryId == m_categoryId)
        return;
    if (m_items) {
        disconnect(m_itemsConnection);
        m_catalogue.itemsInCategory(m_categoryId).unwatch(this);
    }
    m_categoryId = categoryId;
    m_items = m_catalogue.itemsInCategory(categoryId).watch(this);
    m_itemsConnection = connect(m_items.get(), &Notifier::changed, this, &ItemGrid::onItemsChanged);
    onItemsChanged();
}

void ItemGrid::onItemsChanged()
{
    const auto &value = m_items->value();
    if (value.isLoading()) {
        if (m_all.isEmpty())
            m_panes->setCurrentWidget(m_message);
        return;
    }
    if (value.hasError()) {
        m_all.clear();
        showFailure(value.error);
        return;
    }
    m_all = *value.value;
    m_lowerNames.clear();
    m_lowerCodes.clear();
    m_lowerNames.reserve(m_all.size());
    m_lowerCodes.reserve(m_all.size());
    for (const Item &item : std::as_const(m_all)) {
        m_lowerNames.push_back(item.name.toLower());
        m_lowerCodes.push_back(item.code ? item.code->toLower() : QString());
    }
    applyFilter();
}

void ItemGrid::onSearchChanged(const QString &text)
{
    m_catalogue.searchQuery.watch(this)->setState(text);
    // A catalogue that could not be read is read again at the next key.
    m_index->readAgain();
    applyFilter();
}

void ItemGrid::applyFilter()
{
    const QString text = m_search->text();
    if (text.isEmpty()) {
        // Rows that could not be listed stay said so once a search is cleared.
        if (m_items && m_items->value().hasError())
            return showFailure(m_items->value().error);
        m_model->setItems(m_all);
        showPane();
        return;
    }
    // The whole category is searched in memory; until the catalogue is read, the listed rows are.
    if (const auto index = m_index->index()) {
        if (m_categoryId)
            m_model->setItems(index->search(text, m_categoryId, CatalogueLists::itemLimit));
        else
            showRows(index, m_typing.match(index, text.toLower(), CatalogueLists::itemLimit));
        showPane();
        return;
    }
    // A catalogue that could not be read is said so: no list, empty or partial, stands in for it.
    if (const QString failure = m_index->failure(); !failure.isEmpty())
        return showFailure(failure);
    const QString needle = text.toLower();
    QList<Item> shown;
    for (size_t i = 0; i < m_lowerNames.size(); ++i)
        if (m_lowerNames[i].contains(needle) || (!m_lowerCodes[i].isEmpty() && m_lowerCodes[i].contains(needle)))
            shown.append(m_all.at(qsizetype(i)));
    m_model->setItems(std::move(shown));
    showPane();
}

void ItemGrid::showRows(const std::shared_ptr<const CatalogueIndex> &index, std::vector<int> positions)
{
    // Another answer starts at its first card, as a new list does. Letting go of the current card
    // first also spares the view from moving it along with each run of rows removed.
    if (!m_model->shows(index, positions))
        m_view->setCurrentIndex({});
    m_model->setRows(index, std::move(positions));
}

void ItemGrid::showFailure(const QString &failure)
{
    m_model->setItems({});
    m_error->setFailure(failure);
    m_panes->setCurrentWidget(m_error);
}

void ItemGrid::retryRead()
{
    m_categories->readAgain();
    if (m_items)
        m_items->readAgain();
    m_index->readAgain();
}

void ItemGrid::showPane()
{
    m_panes->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget *>(m_empty) : m_view);
    if (m_model->rowCount() > 0 && !m_view->currentIndex().isValid())
        m_view->setCurrentIndex(m_model->index(0));
    layoutCards();
}

void ItemGrid::addRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_bill.controller()->addItem(m_model->itemAt(row));
}

void ItemGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

void ItemGrid::layoutCards()
{
    const bool narrowWindow = window()->width() < 840;
    const int maxWidth = narrowWindow ? 132 : 160;
    const double ratio = narrowWindow ? 0.85 : 0.72;
    const int gap = 10;
    const int available = std::max(1, m_view->viewport()->width() - 2);
    const int columns = std::max(1, int(std::ceil(double(available + gap) / double(maxWidth + gap))));
    const int width = std::max(40, (available - (columns - 1) * gap) / columns - 1);
    const QSize card(width - gap, int((width - gap) / ratio));
    const QSize grid(width, card.height() + gap);
    // Rows cut at the top and at the bottom count as well.
    m_delegate->setCardsPerScreen(columns * (m_view->viewport()->height() / grid.height() + 2));
    // Setting either again lays every row out anew, even unchanged: only a new width does that.
    if (card == m_delegate->cardSize() && grid == m_view->gridSize())
        return;
    m_delegate->setCardSize(card);
    m_view->setGridSize(grid);
}

bool ItemGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The scroll bar showing narrows the cards' room, so they are laid out again. Only that way: wider
    // room makes wider, taller cards, which could bring the bar back, and the grid's own resize
    // already answers a wider window.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->size().width() < resize->oldSize().width())
            layoutCards();
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            addRow(m_view->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
