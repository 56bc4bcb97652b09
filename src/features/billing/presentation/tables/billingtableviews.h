#pragma once

#include <QWidget>

#include <optional>

#include "features/billing/domain/diningtables.h"
#include "features/billing/presentation/billingviewdeps.h"

class QMenu;
class QToolButton;
class QPushButton;
class BillingCustomerBar;

// The register's dining-table chooser: "Add tables" while the shop has none, else a button with the
// bill's table that opens the menu (No table, the tables, mark occupied/available, Manage tables).
// Takes no space while table management is off.
class BillingTableSelector : public QWidget
{
    Q_OBJECT
public:
    BillingTableSelector(BillingTableDeps deps, bool compact, bool fillWidth, QWidget *parent = nullptr);

    // "Select table" for none, else the table's name, with " · Busy" when it is occupied.
    static QString tableLabel(const std::optional<DiningTable> &table);
    // The menu as it would open now (rebuilt on every opening).
    QMenu *menu() const { return m_menu; }

private:
    void render();
    void rebuildMenu();
    void openTableManagement();

    BillingTableDeps m_deps;
    bool m_compact;
    bool m_fillWidth;
    QPushButton *m_addTables = nullptr;
    QToolButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
};

// The table selector and the customer bar side by side (gap 6 compact, else 8; equal shares when
// filling the width); one of them alone sits at the right unless filling; nothing when both are off.
class BillingTableAndCustomerControls : public QWidget
{
    Q_OBJECT
public:
    BillingTableAndCustomerControls(const BillingTableControlsDeps &deps, bool compact, bool fillWidth,
                                    QWidget *parent = nullptr);

    BillingCustomerBar *customerBar() const { return m_customer; }

private:
    void render();

    std::shared_ptr<LoadedStateNotifier<bool>> m_tablesShown;
    std::shared_ptr<CustomerModuleNotifier> m_customersShown;
    bool m_compact;
    bool m_fillWidth;
    BillingTableSelector *m_tables = nullptr;
    BillingCustomerBar *m_customer = nullptr;
    QWidget *m_gap = nullptr;
    QWidget *m_leading = nullptr;
};
