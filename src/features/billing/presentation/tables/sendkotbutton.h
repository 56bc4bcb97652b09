#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/billing/presentation/register/registerdeps.h"

class QPushButton;

// The register's "KOT" chip: sends the open bill's lines, with the bill's table, to the kitchen
// printer and says how it went. Shown only while kitchen tickets are on and the bill has lines.
class SendKotButton : public QWidget
{
    Q_OBJECT
public:
    explicit SendKotButton(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                           QWidget *parent = nullptr);

    QCoro::Task<> send();

private:
    void render();

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterSaleRoads m_sale;
    QPushButton *m_button = nullptr;
};
