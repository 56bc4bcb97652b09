/*
 * Lists open estimates as cards in a lazily built card view inside a scroll view. A stacked body
 * switches between loading, error, empty and list pages. reload reads the quotation repository and
 * tags each call with a generation number, so only the latest answer updates the page. Create
 * pushes the create route and reloads when that route returns true; Delete confirms, deletes and
 * reloads. Opening a card routes to billing with the estimate's id.
 */
#include "features/quotations/presentation/quotationslistscreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/confirmdialog.h"
#include "core/widgets/dampedscrollview.h"
#include "core/widgets/lazycardview.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/progressspinner.h"
#include "core/widgets/rowtap.h"
#include "core/widgets/viewjob.h"
#include "features/customers/domain/customermodule.h"
#include "features/quotations/data/quotationrepository.h"
#include "features/quotations/presentation/estimatedates.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Must match the rows that makeCard adds, because the view gets heights before it builds cards.
// The base is 96, plus 20 for a non-empty customer name and 20 for a validity date. For example,
// an estimate with both gets 136.
int cardHeight(const Quotation &q)
{
    return 96 + (q.customerName && !q.customerName->isEmpty() ? 20 : 0) + (q.validUntil ? 20 : 0);
}
} // namespace

int QuotationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_quotations.size());
}

QVariant QuotationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_quotations.size())
        return {};
    // Only the title is exposed; cards read everything else from the Quotation itself.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_quotations[index.row()].title;
    return {};
}

void QuotationListModel::reset(QList<Quotation> quotations)
{
    beginResetModel();
    m_quotations = std::move(quotations);
    endResetModel();
}

QuotationsListScreen::QuotationsListScreen(QuotationsListScreenDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps))
{
    setObjectName(u"quotationsListScreen"_s);
    auto *column = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *title = new QLabel(u"Estimates"_s, this);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 24px; font-weight: 600;"_s);
    auto *createButton = makeButton(u"Create"_s, u"estimateCreate"_s, this);
    auto *customers = makeButton(QString(), u"estimateCustomers"_s, this, u"Customer management"_s);
    // An icon in the accent colour on no fill: a dark icon on the filled button look vanishes.
    customers->setProperty("textButton", true);
    customers->setIcon(AppIcons::icon(u"people"_s, AppTheme::primaryOf(this)));
    customers->setIconSize(QSize(24, 24));
    auto *refresh = makeButton(u"Refresh"_s, u"estimateRefresh"_s, this, u"Refresh"_s);
    bar->addWidget(title, 1);
    bar->addWidget(createButton);
    bar->addWidget(customers);
    bar->addWidget(refresh);
    column->addLayout(bar);

    // The pages are added in a fixed order that reload switches between by number: 0 loading, 1
    // error, 2 empty, 3 list.
    m_body = new QStackedWidget(this);
    auto *loading = new QWidget(m_body);
    (new QVBoxLayout(loading))
        ->addWidget(new ProgressSpinner(28, 3, ThemeColors::listAccent, loading), 0, Qt::AlignCenter);
    m_body->addWidget(loading);
    m_error = new QLabel(m_body);
    m_error->setObjectName(u"estimatesError"_s);
    m_error->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_error);
    auto *empty = new QWidget(m_body);
    empty->setObjectName(u"estimatesEmpty"_s);
    auto *emptyColumn = new QVBoxLayout(empty);
    auto *emptyBox = new QWidget(empty);
    emptyBox->setMaximumWidth(400);
    auto *emptyBoxColumn = new QVBoxLayout(emptyBox);
    auto *emptyTitle = new QLabel(u"No estimates yet"_s, emptyBox);
    emptyTitle->setStyleSheet(u"font-size: 18px; font-weight: 600;"_s);
    auto *emptyText = new QLabel(
        u"Build a quote with products, customer details, and expiry — separate from the billing register."_s, emptyBox);
    emptyText->setWordWrap(true);
    auto *emptyCreate = makeButton(u"Create estimate"_s, u"estimateCreateEmpty"_s, emptyBox);
    emptyBoxColumn->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    emptyBoxColumn->addWidget(emptyText);
    emptyBoxColumn->addWidget(emptyCreate);
    emptyColumn->addWidget(emptyBox, 0, Qt::AlignCenter);
    m_body->addWidget(empty);
    // The heading and the cards scroll as one page, a fixed step per wheel notch; the cards are
    // still built only as they come into sight.
    auto *listContent = new QWidget;
    auto *listColumn = new QVBoxLayout(listContent);
    listColumn->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QHBoxLayout;
    auto *openLabel = new QLabel(u"Open estimates"_s, listContent);
    openLabel->setStyleSheet(u"font-size: 16px; font-weight: 600;"_s);
    m_count = new QLabel(listContent);
    m_count->setObjectName(u"estimatesCount"_s);
    heading->addWidget(openLabel);
    heading->addWidget(m_count);
    heading->addStretch(1);
    m_list = new LazyCardView(listContent);
    m_list->setObjectName(u"estimatesList"_s);
    m_list->setAccessibleName(u"Open estimates"_s);
    // Both callbacks look up the same model row, so a card's height and content always come from
    // one quotation.
    m_list->setCards([this](int row) { return cardHeight(m_model.quotation(row)); },
                     [this](int row) { return makeCard(m_model.quotation(row)); });
    // The card view grows to its full height, so the outer scroll view scrolls the heading and the
    // cards together.
    m_list->setGrowsWithContent(true);
    m_list->setModel(&m_model);
    listColumn->addLayout(heading);
    listColumn->addWidget(m_list);
    listColumn->addStretch(1);
    m_scroll = new DampedScrollView(listContent, 80, m_body);
    m_scroll->setObjectName(u"estimatesScroll"_s);
    // The outer scroll bar is what brings cards into sight, so each change in its value asks the
    // list to build the cards now visible.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_list, &LazyCardView::buildVisibleCards);
    m_body->addWidget(m_scroll);
    column->addWidget(m_body, 1);
    auto *fab = makeButton(u"Create estimate"_s, u"estimateCreateFab"_s, this);
    column->addWidget(fab, 0, Qt::AlignRight);

    for (QPushButton *b : {createButton, emptyCreate, fab})
        connect(b, &QPushButton::clicked, this, [this] { create(); });
    connect(refresh, &QPushButton::clicked, this, [this] { reload(); });
    // A click on a card (outside its buttons) opens it as "Open in register" does.
    onRowTapped(m_list, [this](const QModelIndex &i) {
        // Guards against a tap on a row beyond the model's current size.
        if (i.row() < m_model.rowCount())
            openInRegister(m_model.quotation(i.row()).id);
    });
    connect(customers, &QPushButton::clicked, this, [this] {
        // The module setting is read at click time, so a change in Settings takes effect without
        // rebuilding the screen.
        if (m_deps.customerModuleVisible->state()) {
            if (auto *router = AppRouter::of(this))
                router->go(u"/customers"_s);
        } else {
            showAppSnackBar(u"Customer module is off. Enable it in Settings → Billing."_s, MessageColors::neutral,
                            std::chrono::seconds(4));
        }
    });
    // The first load starts from the constructor, with the loading page shown.
    reload();
}

QWidget *QuotationsListScreen::makeCard(const Quotation &q)
{
    auto *card = new QFrame;
    card->setObjectName(u"estimateCard"_s);
    card->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(card);
    auto *text = new QVBoxLayout;
    auto *title = new QLabel(q.title, card);
    title->setObjectName(u"estimateTitle"_s);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(u"font-weight: 600;"_s);
    text->addWidget(title);
    text->addWidget(new QLabel(u"Created "_s + estimateDateText(q.createdAt), card));
    if (q.customerName && !q.customerName->isEmpty()) {
        auto *name = new QLabel(*q.customerName, card);
        name->setObjectName(u"estimateCustomer"_s);
        name->setTextFormat(Qt::PlainText);
        text->addWidget(name);
    }
    if (q.validUntil) {
        auto *valid = new QLabel(u"Valid until "_s + estimateDateText(*q.validUntil), card);
        valid->setObjectName(u"estimateValidUntil"_s);
        valid->setStyleSheet(u"color: %1;"_s.arg(MessageColors::warningText.name()));
        text->addWidget(valid);
    }
    auto *open = new QLabel(u"Open"_s, card);
    open->setStyleSheet(u"color: %1;"_s.arg(MessageColors::successText.name()));
    text->addWidget(open);
    row->addLayout(text, 1);
    // The currency state is put directly in front of the amount formatted to its decimals.
    auto *amount = new QLabel(m_deps.currency->state() + formatAmountDecimals(q.totalAmount), card);
    amount->setObjectName(u"estimateAmount"_s);
    row->addWidget(amount);
    auto *openButton = makeButton(u"Open in register"_s, u"estimateOpen"_s, card);
    auto *deleteButton = makeButton(u"Delete"_s, u"estimateDelete"_s, card);
    row->addWidget(openButton);
    row->addWidget(deleteButton);
    // The Open handler keeps only the id, while the Delete handler copies the whole quotation.
    // Each card's handlers therefore stay valid after the model is reset.
    const qint64 id = q.id;
    connect(openButton, &QPushButton::clicked, this, [this, id] { openInRegister(id); });
    connect(deleteButton, &QPushButton::clicked, this, [this, q] { remove(q); });
    return card;
}

void QuotationsListScreen::openInRegister(qint64 id)
{
    if (auto *router = AppRouter::of(this))
        router->go(u"/billing?quotation="_s + QString::number(id));
}

QCoro::Task<> QuotationsListScreen::reload()
{
    // Later calls overtake earlier ones. For example, if reload A gets 1 and reload B gets 2, and
    // A's answer arrives after B's, then 1 ≠ 2 and A's answer is dropped.
    const quint64 generation = ++m_generation;
    m_body->setCurrentIndex(0);
    // The repository is fetched on each call because a restore can replace it.
    auto repo = m_deps.quotations();
    auto reading = repo->listOpenQuotations();
    // Only the answer to the latest reload is shown.
    auto answered = answerView(
        this, std::move(reading),
        [this, generation](QList<Quotation> open) {
            if (generation != m_generation)
                return;
            m_count->setText(QString::number(open.size()));
            m_model.reset(std::move(open));
            // Shows the empty page for zero estimates and the list page otherwise.
            m_body->setCurrentIndex(m_model.rowCount() == 0 ? 2 : 3);
            m_loaded = true;
        },
        [this, generation](const QString &error) {
            if (generation != m_generation)
                return;
            m_error->setText(u"Error: "_s + error);
            m_body->setCurrentIndex(1);
            // m_loaded is set after an error as well as after a successful read.
            m_loaded = true;
        });
    co_await std::move(answered);
}

QCoro::Task<> QuotationsListScreen::create()
{
    QPointer self(this);
    AppRouter *router = AppRouter::of(this);
    if (!router)
        co_return;
    // The create route reports true after a save, and only then does the list reload.
    const QVariant saved = co_await router->pushForResult(u"/quotations/create"_s);
    if (self && saved.toBool())
        reload();
}

QCoro::Task<> QuotationsListScreen::remove(Quotation quotation)
{
    QPointer self(this);
    const bool confirmed = co_await confirmDialog(this, u"deleteEstimateDialog"_s, u"Delete estimate"_s,
                                                  u"Remove \""_s + quotation.title + u"\"? This cannot be undone."_s,
                                                  u"Cancel"_s, u"Delete"_s);
    if (!self || !confirmed)
        co_return;
    auto repo = m_deps.quotations();
    // If the delete throws, the method returns quietly and the list is left as it was.
    try {
        co_await repo->deleteOpen(quotation.id);
    } catch (const std::exception &) {
        co_return; // the estimate stays listed
    }
    // The screen may have been destroyed during the delete, so nothing is touched unless it still
    // exists.
    if (!self)
        co_return;
    // The reload is awaited, so the snackbar appears only after the refreshed list is shown.
    co_await reload();
    if (self)
        showAppSnackBar(u"Estimate deleted"_s, MessageColors::neutral, std::chrono::seconds(4));
}
