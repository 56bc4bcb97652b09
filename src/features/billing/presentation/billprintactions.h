#pragma once

#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/live.h"
#include "core/providers/providercontainer.h"
#include "features/printing/presentation/printerscreendeps.h"

class BillRepository;
class ConnectedPrinter;
class CustomerModuleNotifier;
class CustomerRepository;
class PrinterStatusNotifier;
class QLineEdit;
class QWidget;
class ShopProfileNotifier;

// What bill printing works with. The bills, the customers and the connected printer are read on
// each use: a restore replaces them. The connect sheet's holders are gathered each time it opens.
struct BillPrintServices
{
    std::shared_ptr<PrinterStatusNotifier> printerStatus;
    std::shared_ptr<ShopProfileNotifier> shopProfile;
    std::shared_ptr<CustomerModuleNotifier> customerModuleVisible;
    Live<BillRepository> bills;
    Live<CustomerRepository> customers;
    Live<ConnectedPrinter> printer;
    std::function<PrinterScreenDeps()> connectSheet;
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

// Bill printing, the register's and the dashboard's reprint: a stored bill again, the newest bill
// and the cash drawer through the connected printer, each saying so when there is none, and the
// printer connect sheet. Each reports to the cashier itself, and only while `context` (the asking
// view) is still shown.
class BillPrintActions
{
public:
    explicit BillPrintActions(BillPrintServices services) : m_services(std::move(services)) {}

    QCoro::Task<> reprintBill(QWidget *context, qint64 billId);
    QCoro::Task<> printLastBill(QWidget *context);
    QCoro::Task<> openCashDrawer(QWidget *context);
    // Completes when the sheet closes.
    QCoro::Task<> showPrinterConnectSheet(QWidget *context);

private:
    BillPrintServices m_services;
};

extern const Provider<BillPrintActions> billPrintActionsProvider;
