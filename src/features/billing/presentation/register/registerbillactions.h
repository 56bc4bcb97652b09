#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/billing/presentation/register/registerdeps.h"

class QDialog;

// The register's bill actions and their dialogs: hold, recall, void, the estimate sheet and the
// recent bills with their reprint.
class RegisterBillActions : public QObject
{
    Q_OBJECT
public:
    RegisterBillActions(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                        QWidget *registerPage);
    // What the register says when an estimate does not load: the line no bill can hold when one was
    // refused (`refusedLine`), else that items are missing or the estimate is already sold.
    static QString estimateRefusal(const QString &refusedLine);

    // Puts the estimate in place of the open bill, after asking when the bill has lines; says why
    // when the estimate does not load, and which of its lines it left out when it does. True when
    // the bill now holds it.
    QCoro::Task<bool> loadEstimate(qint64 id);
    // "Replace the open bill (2 items, ₹120.00) with estimate #7?"; `replacement` names what takes
    // the bill's place ("estimate #7", or a held bill's label in quotation marks).
    static QString replaceQuestion(qsizetype lines, const QString &total, const QString &replacement);

    QCoro::Task<> holdCurrentBill();
    QCoro::Task<> showRecallDialog();
    QCoro::Task<> showVoidConfirmation();
    QCoro::Task<> showEstimateOptions();
    QCoro::Task<> showRecentBills();

private:
    // True when the open bill has no lines or the cashier chose to replace it with `replacement`;
    // the question is modal over `parent`, with Cancel holding the focus (Enter keeps the bill).
    QCoro::Task<bool> mayReplaceOpenBill(QWidget *parent, QString replacement);
    // Recalls the held bill shown at `row` of the recall dialog, after asking over an open bill.
    QCoro::Task<> recallRow(QPointer<QDialog> dialog, int row);

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterSaleRoads m_sale;
    QPointer<QWidget> m_page;
};
