/*
 * Builds the register's table controls. BillingTableSelector redraws its button from three
 * notifiers in m_deps (whether tables are on, the shop's tables and the bill's table) and rebuilds
 * its menu from them at each opening. Its writes, choosing the bill's table and marking one
 * occupied, go through m_deps and run wrapped by logTableWriteFailure, so a failure is only
 * logged. BillingTableAndCustomerControls places the selector beside the customer bar and uses two
 * visibility notifiers to show or hide the whole row, the gap and the leading spacer.
 */
#include "features/billing/presentation/tables/billingtableviews.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "core/logging/applog.h"
#include "core/router/approuter.h"
#include "core/widgets/elidingbutton.h"
#include "features/billing/presentation/customers/billingcustomerbar.h"
#include "features/billing/presentation/viewvisibility.h"
#include "features/customers/domain/customermodule.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Table changes write preferences; a failed write is logged and the change stays for this run.
QCoro::Task<> logTableWriteFailure(QCoro::Task<> task, QString what)
{
    // Callers start this without awaiting it. Only a std::exception is caught, and it is logged as
    // the given description, a colon and the exception's message.
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, what + u": "_s + QString::fromUtf8(e.what()));
    }
}
} // namespace

BillingTableSelector::BillingTableSelector(BillingTableDeps deps, bool compact, bool fillWidth, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_compact(compact), m_fillWidth(fillWidth)
{
    setObjectName(u"billingTableSelector"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_addTables = new QPushButton(u"Add tables"_s, this);
    m_addTables->setObjectName(u"addTablesButton"_s);
    m_addTables->setFlat(true);
    // This button is shown instead of the selector while the shop has no tables, and it opens
    // table management.
    connect(m_addTables, &QPushButton::clicked, this, &BillingTableSelector::openTableManagement);
    // Its label is cut at its end where the header lacks the room, the arrow kept.
    auto *button = new ElidingButton<QToolButton>(this);
    button->setKeptEnd(u"  ▾"_s);
    m_button = button;
    m_button->setObjectName(u"tableSelectorButton"_s);
    m_button->setToolTip(u"Select table"_s);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_button->setFocusPolicy(Qt::StrongFocus);
    m_menu = new QMenu(m_button);
    m_menu->setObjectName(u"tableSelectorMenu"_s);
    m_button->setMenu(m_menu);
    // The menu is rebuilt just before it opens, so it reflects the tables and the selection at
    // that moment.
    connect(m_menu, &QMenu::aboutToShow, this, &BillingTableSelector::rebuildMenu);
    if (fillWidth)
        m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QString padding = compact ? u"4px 8px"_s : u"6px 12px"_s;
    m_button->setStyleSheet(
        u"QToolButton { border: 1px solid palette(mid); border-radius: 8px; padding: %1; }"_s.arg(padding));
    row->addWidget(m_addTables);
    row->addWidget(m_button);

    // A change in any of the three notifiers redraws the button.
    for (Notifier *holder :
         std::initializer_list<Notifier *>{m_deps.visible.get(), m_deps.tables.get(), m_deps.selected.get()})
        connect(holder, &Notifier::changed, this, [this] { render(); });
    render();
}

QString BillingTableSelector::tableLabel(const std::optional<DiningTable> &table)
{
    if (!table)
        return u"Select table"_s;
    // A table named "T4" that is occupied gives "T4 · Busy".
    return table->occupied ? table->name + u" · Busy"_s : table->name;
}

void BillingTableSelector::render()
{
    const bool visible = m_deps.visible->state();
    setViewShown(this, visible);
    // While tables are off, the view is hidden and its contents are left stale until the next
    // change redraws it.
    if (!visible)
        return;
    const bool empty = m_deps.tables->state().isEmpty();
    // With no tables, the selector button gives way to Add tables.
    m_addTables->setVisible(empty);
    m_button->setVisible(!empty);
    const auto selected = m_deps.selected->state();
    const QString label = tableLabel(selected);
    // The arrow is appended here, and the eliding button keeps it when the name is cut.
    m_button->setText(label + u"  ▾"_s);
    m_button->setAccessibleName(u"Select table: "_s + label);
}

void BillingTableSelector::rebuildMenu()
{
    // clear removes the previous opening's actions, so each opening starts fresh.
    m_menu->clear();
    auto tables = m_deps.tables;
    const auto selected = m_deps.selected->state();
    // Each action calls this through a connection whose context is the selector.
    auto select = [this](std::optional<QString> id) {
        logTableWriteFailure(m_deps.selectedId->select(std::move(id)), u"Selecting the bill's table failed"_s);
    };
    QAction *none = m_menu->addAction(u"No table"_s);
    none->setObjectName(u"tableMenuNone"_s);
    QFont bold = none->font();
    bold.setBold(true);
    // Bold marks the current choice: No table when none is chosen, otherwise the chosen table's
    // entry, which is also checked.
    if (!selected)
        none->setFont(bold);
    connect(none, &QAction::triggered, this, [select] { select(std::nullopt); });
    m_menu->addSeparator();
    for (const DiningTable &t : tables->state()) {
        QAction *a = m_menu->addAction(t.occupied ? t.name + u"   Busy"_s : t.name);
        a->setObjectName(u"tableMenu_"_s + t.id);
        a->setCheckable(true);
        a->setChecked(selected && selected->id == t.id);
        if (selected && selected->id == t.id)
            a->setFont(bold);
        a->setData(t.id);
        // Each table's id is captured by value, so the action selects that table even if the list
        // changes later.
        connect(a, &QAction::triggered, this, [select, id = t.id] { select(id); });
    }
    // The mark action is offered only when a table is chosen, and it flips the occupied flag as it
    // stood when the menu opened.
    if (selected) {
        m_menu->addSeparator();
        QAction *mark = m_menu->addAction(selected->occupied ? u"Mark table available"_s : u"Mark table occupied"_s);
        mark->setObjectName(u"tableMenuMark"_s);
        connect(mark, &QAction::triggered, this, [this, id = selected->id, occupied = selected->occupied] {
            logTableWriteFailure(m_deps.tables->setOccupied(id, !occupied), u"Marking the table failed"_s);
        });
    }
    m_menu->addSeparator();
    QAction *manage = m_menu->addAction(u"Manage tables"_s);
    manage->setObjectName(u"tableMenuManage"_s);
    connect(manage, &QAction::triggered, this, &BillingTableSelector::openTableManagement);
}

void BillingTableSelector::openTableManagement()
{
    // Without a router above this widget the request does nothing.
    if (auto *router = AppRouter::of(this))
        router->push(u"/table-management"_s);
}

BillingTableAndCustomerControls::BillingTableAndCustomerControls(const BillingTableControlsDeps &deps, bool compact,
                                                                 bool fillWidth, QWidget *parent)
    : QWidget(parent), m_tablesShown(deps.tables.visible), m_customersShown(deps.customerModule), m_compact(compact),
      m_fillWidth(fillWidth)
{
    setObjectName(u"billingTableAndCustomerControls"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leading = new QWidget(this);
    // m_leading is an expanding blank that pushes the controls to the right.
    m_leading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_tables = new BillingTableSelector(deps.tables, compact, fillWidth, this);
    m_gap = new QWidget(this);
    m_gap->setFixedWidth(compact ? 6 : 8);
    m_customer = deps.customerBar(compact, fillWidth, this);
    row->addWidget(m_leading);
    // When filling the width, the selector and the customer bar share it equally; otherwise each
    // keeps its own width.
    row->addWidget(m_tables, fillWidth ? 1 : 0);
    row->addWidget(m_gap);
    row->addWidget(m_customer, fillWidth ? 1 : 0);
    connect(m_tablesShown.get(), &Notifier::changed, this, [this] { render(); });
    connect(m_customersShown.get(), &Notifier::changed, this, [this] { render(); });
    render();
}

void BillingTableAndCustomerControls::render()
{
    const bool tables = m_tablesShown->state();
    const bool customers = m_customersShown->state();
    // The row is hidden entirely when both are off, and the gap shows only between two visible
    // controls.
    setViewShown(this, tables || customers);
    m_gap->setVisible(tables && customers);
    // Alone or as a pair, the controls sit at the right unless they fill the width.
    m_leading->setVisible(!m_fillWidth);
}
