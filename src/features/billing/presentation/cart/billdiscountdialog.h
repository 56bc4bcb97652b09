#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/billing/presentation/register/registerdeps.h"

class QLabel;
class QLineEdit;
class QPushButton;

// One discount on the whole open bill, typed as an amount or as a percentage of the subtotal; the
// bill keeps only the amount. A discount that would take the bill below zero is refused here, by
// the rule checkout refuses such a bill with, and the dialog stays open saying so.
class BillDiscountDialog : public QDialog
{
    Q_OBJECT
public:
    BillDiscountDialog(const RegisterOpenBill &bill, const RegisterLook &look, QWidget *parent);

    QLineEdit *field() const { return m_field; }
    // Why the last Apply was refused; empty when it was not.
    QString refusal() const;
    void setPercentMode(bool percent);
    // The amount an entry gives: none for a negative entry (ignored, the dialog stays); an entry
    // that does not read as a finite number counts as 0; a percentage is clamped to 0..100.
    static std::optional<double> amountFor(const QString &text, bool percent, double subtotal);

private:
    void apply();
    void clearDiscount();

    RegisterOpenBill m_bill;
    double m_subtotal;
    QString m_symbol;
    bool m_percent = false;
    QLineEdit *m_field;
    QLabel *m_refusal;
    QPushButton *m_amountMode;
    QPushButton *m_percentMode;
    QList<QPushButton *> m_chips;
};

// Opens the dialog over `context` (or only says "Add items before applying a discount" for an
// empty bill) and completes when it closes.
QCoro::Task<> showBillDiscountDialog(RegisterOpenBill bill, RegisterLook look, QWidget *context);
