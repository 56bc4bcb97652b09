#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class ProviderContainer;

// The register's bill actions and their dialogs: hold, recall, void, the estimate sheet and the
// recent bills with their reprint.
class RegisterBillActions : public QObject
{
    Q_OBJECT
public:
    RegisterBillActions(ProviderContainer &container, QWidget *registerPage);

    QCoro::Task<> holdCurrentBill();
    QCoro::Task<> showRecallDialog();
    QCoro::Task<> showVoidConfirmation();
    QCoro::Task<> showEstimateOptions();
    QCoro::Task<> showRecentBills();

private:
    ProviderContainer &m_container;
    QPointer<QWidget> m_page;
};
