#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/router/routematch.h"
#include "features/billing/domain/billingmode.h"

class BillingPayActionsRow;
class ProviderContainer;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QShortcut;
class QStackedWidget;
class RegisterSales;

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

    BillingScreen(ProviderContainer &container, std::optional<qint64> quotationId = std::nullopt,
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
    QString scanBannerText() const;
    bool isScanBannerVisible() const;

    // The key actions (also bound to F9, F12, Control+P and Alt+D).
    void quickCheckoutKey();
    void checkoutKey();
    void printLastKey();
    void cashDrawerKey();
    // One complete code from the wedge scanner.
    QCoro::Task<> handleScan(QString code);

    // Footer actions.
    QCoro::Task<> holdCurrentBill();
    QCoro::Task<> showRecallDialog();
    QCoro::Task<> showVoidConfirmation();
    QCoro::Task<> showEstimateOptions();
    QCoro::Task<> showRecentBills();

    // True while something else holds the cashier: a page pushed over the register, a dialog, a
    // running checkout's question. Keys and scans do nothing then.
    bool isCovered() const;

    // Gives the keyboard to the register (its entry line, or the page itself in the grid) unless
    // the focus is already inside it or something covers it.
    void takeKeyboard();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildFooter();
    QWidget *buildStatusBar();
    void buildPanes();
    void placePanes();
    void orderTabs();
    void wirePayActions(BillingPayActionsRow *row);
    void renderHeader();
    void renderStatus();
    void renderSegments();
    void showScanResult(const QString &message, bool success);
    QCoro::Task<> loadSavedMode();
    QCoro::Task<> loadQuotation(qint64 id);
    QCoro::Task<> triggerQuickCheckout();
    bool checkoutRunning() const;

    ProviderContainer &m_container;
    std::optional<qint64> m_quotationId;
    std::optional<qint64> m_lastQuotationId;
    BillingMode m_mode = BillingMode::dashboard;
    int m_compactTab = 0;
    bool m_compact = false;
    RegisterSales *m_sales = nullptr;

    QWidget *m_header = nullptr;
    QLabel *m_logo = nullptr;
    QWidget *m_modeSwitch = nullptr;
    QList<QPushButton *> m_modeButtons;
    QPushButton *m_recentBills = nullptr;
    QPushButton *m_printerButton = nullptr;
    QWidget *m_titleBlock = nullptr;
    QWidget *m_avatar = nullptr;
    QWidget *m_work = nullptr;
    QWidget *m_segments = nullptr;
    QPushButton *m_segment0 = nullptr;
    QPushButton *m_segment1 = nullptr;
    QStackedWidget *m_compactStack = nullptr;
    QWidget *m_wideArea = nullptr;
    QHBoxLayout *m_wideLayout = nullptr;
    QPointer<QWidget> m_entryPane;
    QPointer<QWidget> m_billPane;
    QWidget *m_footer = nullptr;
    QList<QPushButton *> m_footerActions;
    QPushButton *m_recall = nullptr;
    QWidget *m_status = nullptr;
    QPushButton *m_printerChip = nullptr;
    QLabel *m_printsChip = nullptr;
    QWidget *m_scannerDivider = nullptr;
    QLabel *m_scannerChip = nullptr;
    QLabel *m_heldChip = nullptr;
    QWidget *m_quantityDivider = nullptr;
    QLabel *m_quantityChip = nullptr;
    QWidget *m_modeDivider = nullptr;
    QLabel *m_modeTag = nullptr;
    QLabel *m_banner = nullptr;
};
