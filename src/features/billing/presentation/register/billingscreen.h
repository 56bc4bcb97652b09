#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/router/routematch.h"
#include "features/billing/domain/billingmode.h"
#include "features/billing/presentation/register/registerbillactions.h"
#include "features/billing/presentation/register/registerdeps.h"
#include "features/billing/presentation/register/registerscans.h"

class QHBoxLayout;
class QStackedWidget;
class RegisterChrome;
class RegisterKeys;
class RegisterSales;
class RegisterSegments;

// The cashier's page ("/billing"): a header with the layout switch, recent bills and the printer,
// a work area for the current layout (entry pane and bill pane side by side, or one at a time under
// two segments below 840 px of the page's own width), the footer's bill actions and a status bar.
// It binds F9 and F12 (and Control+P and Alt+D in the scanner layout), takes codes from a wedge
// scanner, and loads an estimate named by the route.
class BillingScreen : public QWidget, public RoutedPage
{
    Q_OBJECT
public:
    static constexpr int compactBelow = 840;

    BillingScreen(const RegisterDeps &deps, std::optional<qint64> quotationId = std::nullopt,
                  QWidget *parent = nullptr);
    ~BillingScreen() override;

    // A new "/billing" location: loads a newly named estimate; a location without one forgets the
    // estimate loaded last, so naming it again loads it again.
    bool updateRoute(const RouteMatch &match) override;

    // The estimate named by the current location, if any.
    std::optional<qint64> quotationId() const { return m_quotationId; }
    BillingMode mode() const { return m_mode; }
    bool isCompact() const { return m_compact; }
    int compactTab() const { return m_compactTab; }
    void setMode(BillingMode mode);
    void setCompactTab(int tab);
    // The current layout's panes: the entry pane (grid, quick entry or scan list) and the bill pane.
    QWidget *entryPane() const { return m_entryPane; }
    QWidget *billPane() const { return m_billPane; }

    // True while something else holds the cashier: a page pushed over the register, a dialog, a
    // running checkout's question, a menu, the customer picker sheet. Scans do nothing then, nor do
    // the register's keys but under the sheet. The open list of one of the register's own
    // drop-downs is no cover.
    bool isCovered() const;

    // Gives the keyboard to the register (its entry line, or the page itself in the grid) unless
    // the focus is already inside it or something covers it.
    void takeKeyboard();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPanes();
    void placePanes();
    void orderTabs();
    QCoro::Task<> loadSavedMode();
    QCoro::Task<> loadQuotation(qint64 id);
    // A code from the wedge scanner.
    void takeScan(const QString &code);

    RegisterDeps m_deps;
    std::optional<qint64> m_quotationId;
    std::optional<qint64> m_lastQuotationId;
    BillingMode m_mode = BillingMode::dashboard;
    int m_compactTab = 0;
    bool m_compact = false;
    RegisterSales *m_sales = nullptr;
    RegisterBillActions *m_actions = nullptr;
    RegisterChrome *m_chrome = nullptr;
    RegisterScans *m_scans = nullptr;
    RegisterKeys *m_keys = nullptr;

    QWidget *m_work = nullptr;
    RegisterSegments *m_segments = nullptr;
    QStackedWidget *m_compactStack = nullptr;
    QWidget *m_wideArea = nullptr;
    QHBoxLayout *m_wideLayout = nullptr;
    QPointer<QWidget> m_entryPane;
    QPointer<QWidget> m_billPane;
};
