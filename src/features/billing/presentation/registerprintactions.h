#pragma once

#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/live.h"

class BillRepository;
class ConnectedPrinter;
class CustomerModuleNotifier;
class CustomerRepository;
class PrinterStatusNotifier;
class QLineEdit;
class QWidget;
class ShopProfileNotifier;

// What the register's print actions work with. The bills, the customers and the connected printer
// are read on each use: a restore replaces them.
struct RegisterPrintServices
{
    std::shared_ptr<PrinterStatusNotifier> printerStatus;
    std::shared_ptr<ShopProfileNotifier> shopProfile;
    std::shared_ptr<CustomerModuleNotifier> customerModuleVisible;
    Live<BillRepository> bills;
    Live<CustomerRepository> customers;
    Live<ConnectedPrinter> printer;
};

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
QCoro::Task<> reprintBill(QWidget *context, RegisterPrintServices services, qint64 billId);
QCoro::Task<> printLastBill(QWidget *context, RegisterPrintServices services);
QCoro::Task<> openCashDrawer(QWidget *context, RegisterPrintServices services);
} // namespace RegisterPrintActions
