/*
 * Shows one customer's profile, the items they usually buy and their bill history, each filled
 * from its own async lookup taken from the deps for this id. Each panel is a stacked widget with
 * three pages: a spinner (0), a status text (1) and the content (2). The render methods choose the
 * page from the lookup's state, and they run again when a lookup or the currency changes. Edit and
 * delete go through the repository from deps, then refresh the lookups or close the page.
 */
#include "features/customers/presentation/customerdetailscreen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/state/currency.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/confirmdialog.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/progressspinner.h"
#include "core/widgets/rowtap.h"
#include "core/widgets/viewjob.h"
#include "features/customers/domain/customerformat.h"
#include "features/customers/domain/customerproviders.h"
#include "features/customers/presentation/billlinesdialog.h"
#include "features/customers/presentation/customerformscreen.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// One English locale for the "Since" month, so it reads the same whatever the system locale is.
const QLocale english(QLocale::English);

// Plain text, so names or notes that contain markup show as typed; selectable, so a phone or
// address can be copied.
QLabel *selectable(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QWidget *statTile(const QString &caption, QLabel *value, QWidget *parent)
{
    auto *tile = new QFrame(parent);
    tile->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(tile);
    // The value labels are created without a parent; reparenting here puts each one in its tile,
    // which then owns it.
    value->setParent(tile);
    value->setStyleSheet(u"font-size: 16px; font-weight: 600;"_s);
    column->addWidget(value);
    column->addWidget(new QLabel(caption, tile));
    return tile;
}

// A centred spinner, used as page 0 of each stacked widget while its lookup loads.
QWidget *spinnerPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->addWidget(new ProgressSpinner(24, 3, ThemeColors::listAccent, page), 0, Qt::AlignCenter);
    return page;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"font-size: 16px; font-weight: 600;"_s);
    return label;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: %1;"_s.arg(ThemeColors::listSecondaryText.name()));
    return label;
}
} // namespace

// Builds the whole widget tree first, then wires signals, subscribes to the lookups and renders
// once, so the first render finds every label and stack in place.
CustomerDetailScreen::CustomerDetailScreen(CustomerScreensDeps deps, qint64 customerId, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_id(customerId), m_lookups(m_deps.lookups(customerId)),
      m_topItems(new QStandardItemModel(this))
{
    setObjectName(u"customerDetailScreen"_s);
    auto *column = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *back = makeButton(u"Back"_s, u"customerDetailBack"_s, this);
    auto *title = new QLabel(u"Customer Details"_s, this);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 20px; font-weight: 600;"_s);
    m_edit = makeButton(u"Edit"_s, u"customerEdit"_s, this, u"Edit"_s);
    m_delete = makeButton(u"Delete"_s, u"customerDelete"_s, this, u"Delete"_s);
    markDestructive(m_delete);
    bar->addWidget(back);
    bar->addWidget(title, 1);
    bar->addWidget(m_edit);
    bar->addWidget(m_delete);
    column->addLayout(bar);

    // The page order is fixed (0 spinner, 1 status text, 2 content), and renderProfile selects
    // pages by these numbers.
    m_body = new QStackedWidget(this);
    m_body->addWidget(spinnerPage(m_body));
    m_status = new QLabel(m_body);
    m_status->setObjectName(u"customerDetailStatus"_s);
    m_status->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_status);
    auto *content = new QWidget(m_body);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->addWidget(buildProfile(content));

    // Usually buys.
    contentColumn->addWidget(heading(u"Usually buys"_s, content));
    contentColumn->addWidget(
        caption(u"Based on all bills linked to this profile or the same phone number."_s, content));
    contentColumn->addWidget(buildTopItems(content));

    // Purchase history.
    contentColumn->addWidget(heading(u"Purchase History"_s, content));
    contentColumn->addWidget(caption(u"Tap a bill to see line items. Phone-only bills appear when they match this "
                                     u"customer’s number."_s,
                                     content));
    contentColumn->addWidget(buildHistory(content), 1);
    m_body->addWidget(content);
    column->addWidget(m_body, 1);

    // m_topList and m_billsList exist only after buildTopItems and buildHistory have run above, so
    // the tab chain is set up after them.
    setTabOrder(back, m_edit);
    setTabOrder(m_edit, m_delete);
    setTabOrder(m_delete, m_topList);
    setTabOrder(m_topList, m_billsList);

    // Back closes the overlay page that holds the screen; outside an overlay it does nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (auto *overlay = PageOverlay::of(this))
            overlay->close();
    });
    connect(m_edit, &QPushButton::clicked, this, [this] { edit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { confirmDelete(); });
    // A tapped bill row gives its id through IdRole and opens that bill's lines.
    onRowTapped(m_billsList,
                [this](const QModelIndex &i) { openBillLineItems(i.data(BillHistoryModel::IdRole).toLongLong()); });
    // The currency symbol is baked into label text and into the history model, so a symbol change
    // redraws all three panels.
    connect(m_deps.currency.get(), &Notifier::changed, this, [this] {
        renderProfile();
        renderTopItems();
        renderBills();
    });
    // Subscribes before the first render, so a lookup that finishes later triggers a redraw.
    watchLookups();
    renderProfile();
    renderTopItems();
    renderBills();
}

QWidget *CustomerDetailScreen::buildProfile(QWidget *parent)
{
    auto *profile = new QFrame(parent);
    profile->setFrameShape(QFrame::StyledPanel);
    auto *profileColumn = new QVBoxLayout(profile);
    auto *who = new QHBoxLayout;
    m_avatar = new QLabel(profile);
    m_avatar->setObjectName(u"customerAvatar"_s);
    m_avatar->setFixedSize(64, 64);
    m_avatar->setAlignment(Qt::AlignCenter);
    // A 32-pixel radius on a 64-pixel square gives a round avatar.
    m_avatar->setStyleSheet(u"background: %1; color: %2; border-radius: 32px; font-size: 22px;"_s.arg(
        ThemeColors::listAccentTint.name(), ThemeColors::listAccent.name()));
    auto *names = new QVBoxLayout;
    m_name = selectable(u"customerDetailName"_s, profile);
    m_name->setStyleSheet(u"font-size: 20px; font-weight: 600;"_s);
    m_phone = selectable(u"customerDetailPhone"_s, profile);
    m_email = selectable(u"customerDetailEmail"_s, profile);
    names->addWidget(m_name);
    names->addWidget(m_phone);
    names->addWidget(m_email);
    who->addWidget(m_avatar);
    who->addLayout(names, 1);
    profileColumn->addLayout(who);
    auto *tiles = new QHBoxLayout;
    m_spend = new QLabel;
    m_spend->setObjectName(u"customerDetailSpend"_s);
    m_visits = new QLabel;
    m_visits->setObjectName(u"customerDetailVisits"_s);
    m_since = new QLabel;
    m_since->setObjectName(u"customerDetailSince"_s);
    tiles->addWidget(statTile(u"Total Spend"_s, m_spend, profile), 1);
    tiles->addWidget(statTile(u"Visits"_s, m_visits, profile), 1);
    tiles->addWidget(statTile(u"Since"_s, m_since, profile), 1);
    profileColumn->addLayout(tiles);
    auto *divider = new QFrame(profile);
    divider->setFrameShape(QFrame::HLine);
    // Divider, address and notes are kept as members because renderProfile hides them when the
    // customer has no address or notes.
    m_divider = divider;
    m_address = selectable(u"customerDetailAddress"_s, profile);
    m_notes = selectable(u"customerDetailNotes"_s, profile);
    m_notes->setStyleSheet(u"font-style: italic;"_s);
    profileColumn->addWidget(m_divider);
    profileColumn->addWidget(m_address);
    profileColumn->addWidget(m_notes);
    return profile;
}

QWidget *CustomerDetailScreen::buildTopItems(QWidget *parent)
{
    // Same page order as the body: spinner, status text, then the list.
    m_topState = new QStackedWidget(parent);
    m_topState->addWidget(spinnerPage(m_topState));
    m_topText = new QLabel(m_topState);
    m_topText->setObjectName(u"customerTopItemsStatus"_s);
    m_topState->addWidget(m_topText);
    m_topList = new QListView(m_topState);
    m_topList->setObjectName(u"customerTopItems"_s);
    m_topList->setAccessibleName(u"Usually buys"_s);
    // Icon mode with wrapping lays the items out as chips that flow left to right over several
    // lines, capped at 120 pixels high.
    m_topList->setViewMode(QListView::IconMode);
    m_topList->setFlow(QListView::LeftToRight);
    m_topList->setWrapping(true);
    m_topList->setResizeMode(QListView::Adjust);
    m_topList->setMovement(QListView::Static);
    m_topList->setSpacing(4);
    m_topList->setModel(m_topItems);
    m_topState->addWidget(m_topList);
    m_topState->setMaximumHeight(120);
    return m_topState;
}

QWidget *CustomerDetailScreen::buildHistory(QWidget *parent)
{
    m_billsState = new QStackedWidget(parent);
    m_billsState->addWidget(spinnerPage(m_billsState));
    m_billsText = new QLabel(m_billsState);
    m_billsText->setObjectName(u"customerBillsStatus"_s);
    m_billsText->setWordWrap(true);
    m_billsState->addWidget(m_billsText);
    m_billsList = new QListView(m_billsState);
    m_billsList->setObjectName(u"customerBills"_s);
    m_billsList->setAccessibleName(u"Purchase History"_s);
    // Uniform sizes let the view take every row's height from one item, which the delegate's fixed
    // 52-pixel hint makes true.
    m_billsList->setUniformItemSizes(true);
    m_billsList->setItemDelegate(new BillHistoryDelegate(m_billsList));
    // The history model is a member held by the screen, not a child widget, so the view only
    // points at it.
    m_billsList->setModel(&m_history);
    m_billsState->addWidget(m_billsList);
    return m_billsState;
}

QCoro::Task<> CustomerDetailScreen::open(QWidget *from, CustomerScreensDeps deps, qint64 customerId)
{
    // The caller's task resumes only when showForResult's task completes; the value it yields is
    // dropped.
    auto *screen = new CustomerDetailScreen(std::move(deps), customerId);
    co_await PageOverlay::showForResult(from, screen);
}

QString CustomerDetailScreen::symbol() const
{
    // The symbol is read afresh from the currency notifier at each render rather than kept.
    return m_deps.currency->state();
}

void CustomerDetailScreen::watchLookups()
{
    m_lookups.profile.onChange(this, [this] { renderProfile(); });
    m_lookups.bills.onChange(this, [this] { renderBills(); });
    m_lookups.topItems.onChange(this, [this] { renderTopItems(); });
}

void CustomerDetailScreen::renderProfile()
{
    const auto &value = m_lookups.profile.watch(this)->state();
    // Edit and Delete show only when a customer was actually found, so they hide while loading, on
    // an error and for a missing id.
    const bool shown = value.hasData() && value.value->has_value();
    m_edit->setVisible(shown);
    m_delete->setVisible(shown);
    if (value.isLoading()) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (!shown) {
        // An error shows its text; a lookup that succeeded but found no row says the customer is
        // missing.
        m_status->setText(value.hasError() ? u"Error: "_s + value.error : u"Customer not found"_s);
        m_body->setCurrentIndex(1);
        return;
    }
    const Customer &c = **value.value;
    m_avatar->setText(customerInitials(c.name));
    m_name->setText(c.name);
    m_phone->setText(c.phone);
    m_email->setText(c.email.value_or(QString()));
    // An optional field hides its label when absent; an email that is present but empty still
    // takes a line.
    m_email->setVisible(c.email.has_value());
    m_spend->setText(symbol() + formatIndianGrouping(c.totalSpend));
    m_visits->setText(QString::number(c.visitCount));
    // Converted to local time first, then shown as a short month and a two-digit year.
    m_since->setText(english.toString(c.createdAt.toLocalTime().date(), u"MMM yy"_s));
    m_divider->setVisible(c.address || c.notes);
    m_address->setText(c.address.value_or(QString()));
    m_address->setVisible(c.address.has_value());
    m_notes->setText(c.notes.value_or(QString()));
    m_notes->setVisible(c.notes.has_value());
    m_body->setCurrentIndex(2);
}

void CustomerDetailScreen::renderTopItems()
{
    const auto &value = m_lookups.topItems.watch(this)->state();
    if (value.isLoading()) {
        m_topState->setCurrentIndex(0);
        return;
    }
    // An empty list and an error share the status page; only the text differs.
    if (value.hasError() || value.value->isEmpty()) {
        m_topText->setText(value.hasError() ? u"Error: "_s + value.error : u"No line-level history yet"_s);
        m_topState->setCurrentIndex(1);
        return;
    }
    // Cleared before refilling, so a rerun after a currency change does not duplicate the chips.
    m_topItems->clear();
    for (const FrequentPurchaseItem &item : *value.value) {
        auto *row = new QStandardItem(QString::number(item.quantity) + u"  "_s + item.name);
        // The tooltip carries the summed total, which the chip text leaves out.
        row->setToolTip(QString::number(item.quantity) + u" sold · "_s + symbol() + formatAmountDecimals(item.total));
        row->setEditable(false);
        m_topItems->appendRow(row);
    }
    m_topState->setCurrentIndex(2);
}

void CustomerDetailScreen::renderBills()
{
    const auto &value = m_lookups.bills.watch(this)->state();
    if (value.isLoading()) {
        m_billsState->setCurrentIndex(0);
        return;
    }
    if (value.hasError() || value.value->isEmpty()) {
        m_billsText->setText(value.hasError() ? u"Error loading bills: "_s + value.error : u"No purchases yet"_s);
        m_billsState->setCurrentIndex(1);
        return;
    }
    // reset starts the history again from its first slice, so rows fetched beyond it are dropped
    // on each rerender, a currency change included.
    m_history.reset(*value.value, symbol());
    m_billsState->setCurrentIndex(2);
}

QCoro::Task<> CustomerDetailScreen::openBillLineItems(qint64 billId)
{
    auto repo = m_deps.customers();
    auto reading = repo->getBillWithLines(billId);
    const auto unread = [] {
        showAppSnackBar(u"Could not load bill lines"_s, MessageColors::neutral, std::chrono::seconds(4));
    };
    // The third argument receives the read result and the fourth receives the failure.
    auto answered = answerView(
        this, std::move(reading),
        [this, unread](std::optional<BillWithItems> bill) {
            if (!bill) {
                unread();
                return;
            }
            showBillLinesDialog(this, *bill, symbol());
        },
        // A bill that cannot be read says the same as one that is gone.
        unread);
    co_await std::move(answered);
}

QCoro::Task<> CustomerDetailScreen::confirmDelete()
{
    // The guard shows whether the screen was destroyed while the confirmation was open, since
    // `this` may dangle after the await.
    QPointer self(this);
    const bool confirmed = co_await confirmDialog(
        this, u"deleteCustomerDialog"_s, u"Delete Customer"_s,
        u"This will permanently remove this customer. Bills referencing them will retain the data."_s, u"Cancel"_s,
        u"Delete"_s);
    if (!self || !confirmed)
        co_return;
    auto repo = m_deps.customers();
    auto deleting = repo->deleteCustomer(m_id);
    auto answered = answerView(
        this, std::move(deleting),
        [this] {
            if (auto *overlay = PageOverlay::of(this))
                overlay->close();
        },
        [](const QString &error) {
            showAppSnackBar(u"Error: "_s + error, MessageColors::errorText, std::chrono::seconds(4));
        });
    co_await std::move(answered);
}

QCoro::Task<> CustomerDetailScreen::edit()
{
    // Only a loaded, found customer opens the form; otherwise the tap does nothing.
    const auto &value = m_lookups.profile()->state();
    if (!value.hasData() || !value.value->has_value())
        co_return;
    // Copied out before the await, since the lookup's state may be replaced while the form is
    // open.
    const Customer customer = **value.value;
    QPointer self(this);
    const bool saved = co_await CustomerFormScreen::open(this, m_deps.customers, customer);
    // Nothing is refreshed when the form is cancelled or the screen has gone.
    if (!self || !saved)
        co_return;
    // Read the three lookups afresh so the saved fields show at once.
    m_lookups.profile.drop();
    // A changed phone changes which phone-only bills and items belong to this customer, so those
    // two lookups are read again too.
    m_lookups.bills.drop();
    m_lookups.topItems.drop();
}
