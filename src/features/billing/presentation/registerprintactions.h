#pragma once

#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ProviderContainer;
class QLineEdit;
class QWidget;

// "Bill information": lets the cashier correct a stored bill's customer before it is reprinted.
class BillInformationDialog : public QDialog
{
    Q_OBJECT
public:
    BillInformationDialog(const QString &name, const QString &phone, QWidget *parent);
    QString customerName() const;
    QString customerPhone() const;

private:
    QLineEdit *m_name;
    QLineEdit *m_phone;
};

// What the register's print actions do once a printer is set up. Each reports to the cashier
// itself, and only while `context` is still shown.
namespace RegisterPrintActions {
QCoro::Task<> reprintBill(QWidget *context, ProviderContainer &container, qint64 billId);
QCoro::Task<> printLastBill(QWidget *context, ProviderContainer &container);
QCoro::Task<> openCashDrawer(QWidget *context, ProviderContainer &container);
} // namespace RegisterPrintActions
