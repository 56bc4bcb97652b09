#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "features/billing/domain/billingmode.h"
#include "features/billing/presentation/register/registerdeps.h"

class QLabel;
class QPushButton;
class RegisterBillActions;

// The register's chrome: the header (layout switch, recent bills, printer), the footer's bill
// actions and the status bar, drawn for the current layout and width. The register places them.
class RegisterChrome : public QObject
{
    Q_OBJECT
public:
    RegisterChrome(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                   QWidget *registerPage, RegisterBillActions *actions);

    QWidget *header() const { return m_header; }
    QWidget *footer() const { return m_footer; }
    QWidget *statusBar() const { return m_status; }
    void render(BillingMode mode, bool compact);
    // The tab stops above the panes (header) and below them (footer, status bar), as they read.
    QList<QWidget *> headerTabStops() const;
    QList<QWidget *> bottomTabStops() const;

signals:
    // A layout picked in the header's switch.
    void modeChosen(BillingMode mode);

private:
    QWidget *buildHeader();
    QWidget *buildFooter();
    QWidget *buildStatusBar();
    void renderHeader(BillingMode mode, bool compact);
    void renderStatus(BillingMode mode, bool compact);
    void showPrinterSheet();

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterSaleRoads m_sale;
    QPointer<QWidget> m_page;
    RegisterBillActions *m_actions;
    QWidget *m_header = nullptr;
    QLabel *m_logo = nullptr;
    QWidget *m_modeSwitch = nullptr;
    QList<QPushButton *> m_modeButtons;
    QPushButton *m_recentBills = nullptr;
    QPushButton *m_printerButton = nullptr;
    QWidget *m_titleBlock = nullptr;
    QWidget *m_avatar = nullptr;
    QWidget *m_footer = nullptr;
    // A footer action with its icon and its own colour (invalid: the text colour of the look).
    struct FooterAction
    {
        QPushButton *button;
        QString icon;
        QColor colour;
    };
    QList<FooterAction> m_footerActions;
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
};
