/*
 * Builds the payment page's contact dropdown and keeps it in step with two shared holders: whether
 * the customer module is on, and which customer is attached. The constructor connects both holders
 * to render() and defers reload() by one event-loop turn. reload() sets m_loading, fetches one
 * page of customers through answerView, and renders again whether the fetch succeeds or fails.
 * render() rebuilds the combo only when the list or the selection differ from the last snapshot it
 * drew. A dropdown pick goes through onDropdownChanged, which writes the holder, calls the
 * callback and renders; browseAll opens the picker, then reloads and reports the holder's value.
 */
#include "features/billing/presentation/checkout/checkoutcustomerselector.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>

#include "features/billing/presentation/customers/billingcustomerviews.h"
#include "core/widgets/viewjob.h"
#include "core/providers/live.h"
#include "features/billing/presentation/viewvisibility.h"
#include "features/billing/domain/billingproviders.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customermodule.h"

using namespace Qt::Literals::StringLiterals;

BillingCheckoutCustomerSelector::BillingCheckoutCustomerSelector(BillingCustomerDeps deps, OnChanged onChanged,
                                                                 QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_onChanged(std::move(onChanged))
{
    setObjectName(u"checkoutCustomerSelector"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(u"Contact"_s, this);
    label->setStyleSheet(u"font-size: 11px;"_s);
    column->addWidget(label);
    m_box = new QStackedWidget(this);
    auto *loading = new QLabel(u"Loading…"_s, m_box);
    loading->setObjectName(u"checkoutCustomerLoading"_s);
    m_combo = new QComboBox(m_box);
    m_combo->setObjectName(u"checkoutCustomerDropdown"_s);
    m_combo->setAccessibleName(u"Contact"_s);
    m_combo->setPlaceholderText(u"Select contact"_s);
    m_combo->setMaxVisibleItems(10);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(12);
    m_box->addWidget(loading);
    m_box->addWidget(m_combo);
    // The stack is pinned to the combo's height, so it keeps one height whether the loading label
    // or the combo is showing.
    m_box->setFixedHeight(m_combo->sizeHint().height());
    column->addWidget(m_box);
    // activated is emitted only for a user's choice, not for render()'s own setCurrentIndex, so
    // rebuilding the combo does not feed back here. The walk-in row carries no data, so its
    // invalid QVariant becomes nullopt.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_combo->itemData(index);
        onDropdownChanged(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
    m_browse = new QPushButton(u"Browse or add contact"_s, this);
    m_browse->setObjectName(u"checkoutCustomerBrowse"_s);
    connect(m_browse, &QPushButton::clicked, this, [this] { browseAll(); });
    column->addWidget(m_browse, 0, Qt::AlignLeft);

    // Any change in either holder re-renders; render() itself skips the rebuild when the list and
    // choice are unchanged.
    connect(m_deps.customerModule.get(), &Notifier::changed, this, [this] { render(); });
    connect(m_deps.selected.get(), &Notifier::changed, this, [this] { render(); });
    render();
    // After the first frame, so the page shows at once and the list fills in.
    QTimer::singleShot(0, this, [this] { reload(); });
}

QCoro::Task<> BillingCheckoutCustomerSelector::reload()
{
    // With customer features off nothing is fetched, and m_loading keeps whatever value it had.
    if (!m_deps.customerModule->state())
        co_return;
    m_loading = true;
    render();
    auto customers = m_deps.customers();
    auto listing = customers->listCustomersPage(pageSize);
    // Shared by the success and failure handlers, so both clear the loading state and redraw; only
    // success replaces m_customers.
    const auto loaded = [this] {
        m_loading = false;
        render();
    };
    auto answered = answerView(
        this, std::move(listing),
        [this, loaded](QList<Customer> found) {
            m_customers = std::move(found);
            loaded();
        },
        // The old list stays; walk-in and browsing still work.
        loaded);
    co_await std::move(answered);
}

void BillingCheckoutCustomerSelector::render()
{
    const bool shown = m_deps.customerModule->state();
    setViewShown(this, shown);
    if (!shown)
        return;
    // Page 0 is the loading label and page 1 the combo, in the order they were added in the
    // constructor.
    m_box->setCurrentIndex(m_loading ? 0 : 1);
    const auto selected = m_deps.selected->state();
    // The same list and choice again (a holder that re-published its value): nothing to redo.
    if (m_rendered && m_renderedCustomers == m_customers && m_renderedSelected == selected)
        return;
    // The snapshot is taken before rebuilding, and the next call compares against it with Customer
    // equality.
    m_rendered = true;
    m_renderedCustomers = m_customers;
    m_renderedSelected = selected;
    QList<Customer> offered = m_customers;
    // An attached customer outside the fetched page, for example the 250th when only 100 are
    // loaded, is put first so the combo can still show it.
    if (selected &&
        std::none_of(offered.begin(), offered.end(), [&](const Customer &c) { return c.id == selected->id; }))
        offered.prepend(*selected);
    // Walk-in takes index 0 and has no data; customers follow from index 1 with their id as data.
    m_combo->clear();
    m_combo->addItem(u"Walk-in (no contact)"_s);
    for (const Customer &c : offered)
        m_combo->addItem(billingCustomerLine(c), c.id);
    // Because the selected customer was prepended when missing, findData finds it. With no
    // selection the index is -1, which shows the placeholder rather than the walk-in row.
    m_combo->setCurrentIndex(selected ? m_combo->findData(selected->id) : -1);
}

void BillingCheckoutCustomerSelector::onDropdownChanged(std::optional<qint64> id)
{
    // The id is looked up in the loaded list first. If it is the prepended customer, the holder's
    // current value is used instead. When ids repeat, the last match wins.
    std::optional<Customer> chosen;
    if (id) {
        const auto selected = m_deps.selected->state();
        for (const Customer &c : m_customers)
            if (c.id == *id)
                chosen = c;
        if (!chosen && selected && selected->id == *id)
            chosen = selected;
    }
    // The holder is written before the callback runs, so the callback and the following render
    // both see the new choice.
    m_deps.selected->setState(chosen);
    if (m_onChanged)
        m_onChanged(chosen);
    render();
}

QCoro::Task<> BillingCheckoutCustomerSelector::browseAll()
{
    // The picker suspends this coroutine, and the widget may be destroyed meanwhile. self detects
    // that, and the local copy of the holder pointer keeps the holder itself reachable.
    QPointer<BillingCheckoutCustomerSelector> self = this;
    const std::shared_ptr<SelectedBillingCustomerNotifier> selected = m_deps.selected;
    QCoro::Task<> picking = showBillingCustomerPicker(m_deps, this);
    co_await std::move(picking);
    if (!self)
        co_return;
    // Reloading picks up a contact added in the picker. The callback then reports the holder's
    // value even when the picker changed nothing.
    co_await reload();
    if (!self)
        co_return;
    if (m_onChanged)
        m_onChanged(selected->state());
}
