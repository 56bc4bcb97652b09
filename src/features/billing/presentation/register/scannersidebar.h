#pragma once

#include <QWidget>

#include "features/billing/presentation/register/registerdeps.h"

class BillingPayActionsRow;
class QLabel;
class QPushButton;

// The scanner layout's bill pane: table and customer controls, the order summary, the pay actions
// and four quick actions.
class ScannerSidebar : public QWidget
{
    Q_OBJECT
public:
    explicit ScannerSidebar(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                            QWidget *parent = nullptr);
    BillingPayActionsRow *payActions() const { return m_payActions; }

private:
    void render();

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterSaleRoads m_sale;
    QLabel *m_subtotal;
    QLabel *m_taxLabel;
    QLabel *m_tax;
    QLabel *m_discounts;
    QWidget *m_unitsRow;
    QLabel *m_unitsLabel;
    QLabel *m_units;
    QLabel *m_total;
    BillingPayActionsRow *m_payActions;
    QPushButton *m_printLast;
    QPushButton *m_cashDrawer;
};
