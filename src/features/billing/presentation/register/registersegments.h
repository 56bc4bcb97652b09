#pragma once

#include <QList>
#include <QWidget>

#include "features/billing/domain/billingmode.h"
#include "features/billing/presentation/register/registerdeps.h"

class QPushButton;

// The two segments of the narrow register, one per pane; the bill's quantity and total ride on
// them so they stay in sight while the other pane is shown.
class RegisterSegments : public QWidget
{
    Q_OBJECT
public:
    RegisterSegments(const RegisterOpenBill &bill, const RegisterLook &look, QWidget *parent);
    void render(BillingMode mode, int tab);
    QList<QWidget *> tabStops() const;

signals:
    // The segment the cashier picked: 0 the entry pane, 1 the bill pane.
    void chosen(int tab);

private:
    RegisterOpenBill m_bill;
    RegisterLook m_look;
    QPushButton *m_first = nullptr;
    QPushButton *m_second = nullptr;
};
