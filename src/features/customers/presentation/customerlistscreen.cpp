/*
 * Shows customers as paged, searchable cards with loading, error, empty and list states, and opens
 * a customer's detail page or the new-customer form. CustomerListModel holds the loaded customers
 * and serves their fields through custom roles, which CustomerCardDelegate paints. The search text
 * lives in the shared searchQuery state; each change calls refresh, which reads the count and the
 * first page. Scrolling near the end calls loadMore for the next page at the current row offset. A
 * generation counter ties each answer to the refresh that asked for it, so answers for an older
 * search are dropped.
 */
#include "features/customers/presentation/customerlistscreen.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/state/currency.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/errorretrypane.h"
#include "core/widgets/progressspinner.h"
#include "core/widgets/rowtap.h"
#include "core/widgets/viewjob.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customerformat.h"
#include "features/customers/domain/customerproviders.h"
#include "features/customers/presentation/customerdetailscreen.h"
#include "features/customers/presentation/customerformscreen.h"
#include "core/widgets/pageoverlay.h"

using namespace Qt::Literals::StringLiterals;

int CustomerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_customers.size());
}

QVariant CustomerListModel::data(const QModelIndex &index, int role) const
{
    // A row at or past the end gives an empty value instead of reading past the list.
    if (!index.isValid() || index.row() >= m_customers.size())
        return {};
    const Customer &c = m_customers[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return c.name;
    case Qt::AccessibleTextRole:
        return QString(c.name + u", "_s + c.phone);
    case PhoneRole:
        return c.phone;
    case SpendRole:
        // The spend text depends on the current symbol, so a symbol change only has to repaint
        // this role.
        return QString(m_symbol + formatIndianGrouping(c.totalSpend));
    case VisitsRole:
        return visitsText(c.visitCount);
    case InitialsRole:
        return customerInitials(c.name);
    case IdRole:
        return c.id;
    default:
        return {};
    }
}

// Updates the rows in place so views keep them where they can. Rows in the same position that
// compare equal are left alone, and changed ones are reported as one dataChanged range. The tail
// is then removed or inserted to match the new length. For example, with 5 old rows and 3 new ones
// where only row 1 differs, rows 3–4 are removed and row 1 is reported as changed.
void CustomerListModel::replace(QList<Customer> customers)
{
    const qsizetype kept = std::min(m_customers.size(), customers.size());
    qsizetype firstChanged = -1;
    qsizetype lastChanged = -1;
    for (qsizetype i = 0; i < kept; ++i) {
        if (m_customers[i] == customers[i])
            continue;
        if (firstChanged < 0)
            firstChanged = i;
        lastChanged = i;
        m_customers[i] = std::move(customers[i]);
    }
    if (m_customers.size() > kept) {
        beginRemoveRows({}, int(kept), int(m_customers.size() - 1));
        m_customers.resize(kept);
        endRemoveRows();
    }
    if (firstChanged >= 0)
        emit dataChanged(index(int(firstChanged)), index(int(lastChanged)));
    if (customers.size() > kept) {
        beginInsertRows({}, int(kept), int(customers.size() - 1));
        for (qsizetype i = kept; i < customers.size(); ++i)
            m_customers.append(std::move(customers[i]));
        endInsertRows();
    }
}

// An empty page is ignored because the insert range would end before it starts.
void CustomerListModel::append(const QList<Customer> &customers)
{
    if (customers.isEmpty())
        return;
    beginInsertRows({}, int(m_customers.size()), int(m_customers.size() + customers.size() - 1));
    m_customers.append(customers);
    endInsertRows();
}

void CustomerListModel::setCurrencySymbol(const QString &symbol)
{
    // An unchanged symbol does nothing; otherwise the spend text of every row is reported changed.
    // An empty model reports nothing, since index(-1) would be invalid.
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    if (!m_customers.isEmpty())
        emit dataChanged(index(0), index(int(m_customers.size()) - 1), {SpendRole});
}

namespace {
// Paints one customer card: initials, name over phone, spend over visits, a chevron.
class CustomerCardDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The fixed 76-pixel height includes a 12-pixel gap below each card, which paint cuts from the
    // card rectangle.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {320, 76}; }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect card = option.rect.adjusted(0, 0, 0, -12);
        // A selected or focused row gets a 2-pixel accent border; any other row gets a 1-pixel
        // border.
        const bool focused = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        p->setPen(QPen(focused ? ThemeColors::listAccent : ThemeColors::listCardBorder, focused ? 2 : 1));
        p->setBrush(option.palette.base());
        p->drawRoundedRect(card.adjusted(1, 1, -1, -1), 10, 10);
        const QRect avatar(card.left() + 12, card.center().y() - 20, 40, 40);
        p->setPen(Qt::NoPen);
        p->setBrush(ThemeColors::listAccentTint);
        p->drawEllipse(avatar);
        p->setPen(ThemeColors::listAccent);
        p->drawText(avatar, Qt::AlignCenter, index.data(CustomerListModel::InitialsRole).toString());
        const QRect text(avatar.right() + 12, card.top() + 10, card.width() - 220, card.height() - 20);
        p->setPen(option.palette.text().color());
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        // The name is drawn bold at the top and the phone in the secondary colour at the bottom of
        // the same rectangle.
        p->drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        p->setFont(option.font);
        p->setPen(ThemeColors::listSecondaryText);
        p->drawText(text, Qt::AlignLeft | Qt::AlignBottom, index.data(CustomerListModel::PhoneRole).toString());
        // Spend and visits are right-aligned in a 140-pixel column that ends 30 pixels before the
        // card's right edge, leaving room for the chevron.
        const QRect right(card.right() - 170, card.top() + 10, 140, card.height() - 20);
        p->setPen(option.palette.text().color());
        p->setFont(bold);
        p->drawText(right, Qt::AlignRight | Qt::AlignTop, index.data(CustomerListModel::SpendRole).toString());
        p->setFont(option.font);
        p->setPen(ThemeColors::listSecondaryText);
        p->drawText(right, Qt::AlignRight | Qt::AlignBottom, index.data(CustomerListModel::VisitsRole).toString());
        p->drawText(QRect(card.right() - 26, card.top(), 16, card.height()), Qt::AlignCenter, u"›"_s);
        p->restore();
    }
};

// Reparents each widget to a new page and stacks the widgets centred horizontally, with stretch
// above and below.
QWidget *centred(QWidget *parent, const QList<QWidget *> &widgets)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    for (QWidget *w : widgets) {
        w->setParent(page);
        column->addWidget(w, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}
} // namespace

CustomerListScreen::CustomerListScreen(CustomerScreensDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps))
{
    setObjectName(u"customerListScreen"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    auto *title = new QLabel(u"Customers"_s, this);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 24px; font-weight: 600;"_s);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(u"customerListSubtitle"_s);
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"customerSearch"_s);
    m_search->setPlaceholderText(u"Search by name or phone..."_s);
    m_search->setAccessibleName(u"Search by name or phone"_s);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(AppIcons::icon(u"people"_s, ThemeColors::listSecondaryText), QLineEdit::LeadingPosition);

    // The pages must be added in this order, because render picks them by index: 0 loading, 1
    // error, 2 empty, 3 list.
    m_body = new QStackedWidget(this);
    auto *spinner = new ProgressSpinner(32, 3, ThemeColors::listAccent);
    spinner->setObjectName(u"customerListLoading"_s);
    m_body->addWidget(centred(m_body, {spinner}));
    m_errorPane = new ErrorRetryPane(u"customerListError"_s, u"customerListRetry"_s, m_body);
    QPushButton *retry = m_errorPane->retryButton();
    m_body->addWidget(m_errorPane);
    auto *emptyTitle = new QLabel(u"No customers yet"_s);
    emptyTitle->setObjectName(u"customerListEmpty"_s);
    emptyTitle->setStyleSheet(u"font-size: 18px; font-weight: 600;"_s);
    auto *emptyIcon = new QLabel;
    emptyIcon->setPixmap(AppIcons::pixmap(u"people"_s, ThemeColors::listEmptyIcon, 56));
    m_body->addWidget(
        centred(m_body, {emptyIcon, emptyTitle, new QLabel(u"Add your first customer to get started"_s)}));
    auto *listPage = new QWidget(m_body);
    auto *listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_list = new QListView(listPage);
    m_list->setObjectName(u"customerList"_s);
    m_list->setAccessibleName(u"Customers"_s);
    m_list->setModel(&m_model);
    m_list->setItemDelegate(new CustomerCardDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    // A small spinner under the list shows while a further page loads.
    m_moreSpinner = new ProgressSpinner(24, 3, ThemeColors::listAccent, listPage);
    m_moreSpinner->setObjectName(u"customerListLoadingMore"_s);
    m_moreSpinner->hide();
    listColumn->addWidget(m_list, 1);
    listColumn->addWidget(m_moreSpinner, 0, Qt::AlignHCenter);
    m_body->addWidget(listPage);

    auto *add = makeButton(u"Add Customer"_s, u"customerAdd"_s, this);
    column->addWidget(title);
    column->addWidget(m_subtitle);
    column->addWidget(m_search);
    column->addWidget(m_body, 1);
    column->addWidget(add, 0, Qt::AlignRight);
    setTabOrder(m_search, m_list);
    setTabOrder(m_list, retry);
    setTabOrder(retry, add);

    // The field shows the kept search text, so the field and the list's filter agree.
    const QString kept = m_deps.searchQuery->state();
    m_search->setText(kept);
    m_lastQuery = kept;
    // Typing only writes the shared search state; the refresh comes from the listener below.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_deps.searchQuery->setState(text); });
    connect(m_deps.searchQuery.get(), &Notifier::changed, this, [this] {
        const QString query = m_deps.searchQuery->state();
        // Notifications that leave the query as already shown are dropped, so repeating the same
        // text does not refresh again.
        if (query == m_lastQuery)
            return;
        m_lastQuery = query;
        // The field is written only when it differs, that is, when something other than this field
        // set the state.
        if (m_search->text() != query)
            m_search->setText(query);
        refresh();
    });
    connect(m_deps.currency.get(), &Notifier::changed, this,
            [this] { m_model.setCurrencySymbol(m_deps.currency->state()); });
    // The symbol is set once here because the connection above fires only on later changes.
    m_model.setCurrencySymbol(m_deps.currency->state());
    connect(m_errorPane, &ErrorRetryPane::retryClicked, this, [this] { refresh(); });
    connect(add, &QPushButton::clicked, this, [this] { addCustomer(); });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    // A tap, a double click or Enter opens the customer once.
    onRowTapped(m_list, [this](const QModelIndex &i) { openCustomer(i.data(CustomerListModel::IdRole).toLongLong()); });

    // render shows the loading page first, then refresh starts the first read.
    render();
    refresh();
}

void CustomerListScreen::render()
{
    m_subtitle->setText(m_total < 1 ? u"Manage your customer base"_s
                                    : u"Manage your customer base (%1)"_s.arg(m_total));
    // The spinner page shows only before the first answer; a refresh after an answer keeps the
    // current rows visible while it loads.
    if (m_loading && !m_answered)
        m_body->setCurrentIndex(0);
    else if (!m_error.isEmpty())
        m_body->setCurrentIndex(1);
    else if (m_model.rowCount() == 0)
        m_body->setCurrentIndex(2);
    else
        m_body->setCurrentIndex(3);
    m_errorPane->setFailure(m_error);
    m_moreSpinner->setVisible(m_loadingMore);
}

QCoro::Task<> CustomerListScreen::refresh()
{
    // Each refresh takes a new generation. An answer whose generation is no longer current, or
    // that arrives after the screen was destroyed, is dropped.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.clear();
    render();
    QPointer self(this);
    try {
        auto repo = m_deps.customers();
        const QString query = m_deps.searchQuery->state();
        // The count and the first page are read one after the other with the same query, and each
        // is checked against the generation when it returns.
        const qint64 count = co_await repo->countCustomers(query);
        if (!self || generation != m_generation)
            co_return;
        QList<Customer> page = co_await repo->listCustomersPage(pageSize, query, 0);
        if (!self || generation != m_generation)
            co_return;
        // The total and the rows are set together, so loadMore compares the row count with the
        // total of the same search.
        m_total = count;
        m_answered = true;
        // Only the rows that differ are repainted, and the answer shows from its start; while the
        // rows change, a scroll asks for no page (still loading).
        m_model.replace(std::move(page));
        showFromTheStart();
        m_loading = false;
        // A loadMore from an older generation ignores its own answer and never clears this flag,
        // so the refresh clears it here.
        m_loadingMore = false;
    } catch (const std::exception &e) {
        if (!self || generation != m_generation)
            co_return;
        m_loading = false;
        // A failure clears m_answered and the rows, so render shows the error page, and the next
        // refresh shows the spinner until it is answered.
        m_answered = false;
        m_error = viewJobFailureText(e);
        m_model.replace({});
    }
    render();
}

// Clears any selection or current row so the new answer does not carry a stale highlight, then
// scrolls to the first row.
void CustomerListScreen::showFromTheStart()
{
    QItemSelectionModel *selection = m_list->selectionModel();
    if (selection->hasSelection() || selection->currentIndex().isValid())
        selection->clear();
    m_list->scrollToTop();
}

void CustomerListScreen::onScroll()
{
    // No page is requested during a refresh, during another page read, or while an error shows.
    if (m_loading || m_loadingMore || !m_error.isEmpty())
        return;
    const QScrollBar *bar = m_list->verticalScrollBar();
    // A page is requested when the scroll bar comes within scrollThreshold of its maximum; if that
    // were 200 with a maximum of 1000, any value above 800 would request one.
    if (bar->value() > bar->maximum() - scrollThreshold)
        loadMore();
}

QCoro::Task<> CustomerListScreen::loadMore()
{
    // Stops once every row counted by the last refresh is loaded; with 50 of 50 shown, a scroll
    // requests nothing.
    if (m_loadingMore || m_model.rowCount() >= m_total)
        co_return;
    const quint64 generation = m_generation;
    m_loadingMore = true;
    render();
    auto repo = m_deps.customers();
    const QString query = m_deps.searchQuery->state();
    // The offset is the number of rows already shown, so each page continues from the current end.
    auto reading = repo->listCustomersPage(pageSize, query, m_model.rowCount());
    // A page asked for before a new search (or a refresh) belongs to rows no longer shown.
    auto answered = answerView(
        this, std::move(reading),
        [this, generation](const QList<Customer> &page) {
            if (generation != m_generation)
                return;
            m_model.append(page);
            m_loadingMore = false;
            render();
        },
        [this, generation](const QString &error) {
            if (generation != m_generation)
                return;
            m_loadingMore = false;
            showAppSnackBar(u"Could not load more: "_s + error, MessageColors::neutral, std::chrono::seconds(4));
            render();
        });
    co_await std::move(answered);
}

QCoro::Task<> CustomerListScreen::openCustomer(qint64 id)
{
    // A click may also count as an activation: open one page for it.
    if (m_pageOpen)
        co_return;
    // m_pageOpen is shared with addCustomer, so this screen opens only one detail or form page at
    // a time.
    m_pageOpen = true;
    QPointer self(this);
    co_await CustomerDetailScreen::open(this, m_deps, id);
    // The screen may be destroyed while the page is open, so members are touched only if it still
    // exists.
    if (!self)
        co_return;
    m_pageOpen = false;
    // After the page closes the list refreshes, to pick up an edit, a deletion or a new customer.
    refresh();
}

QCoro::Task<> CustomerListScreen::addCustomer()
{
    if (m_pageOpen)
        co_return;
    m_pageOpen = true;
    QPointer self(this);
    co_await CustomerFormScreen::open(this, m_deps.customers);
    if (!self)
        co_return;
    m_pageOpen = false;
    // Refreshes whether or not a customer was saved; the form's result is not read.
    refresh();
}
