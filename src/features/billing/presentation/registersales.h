#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ProviderContainer;
class SaleHost;

// The register's sale roads: quick pay with a chosen method, the direct-print checkout and the
// payment page, with the register's question and messages. While one runs the register is busy.
class RegisterSales : public QObject
{
    Q_OBJECT
public:
    RegisterSales(ProviderContainer &container, QWidget *registerPage);

    bool isRunning() const { return m_running; }
    QCoro::Task<> quickPay(QString method);
    // A cash bill saved and printed with one key; the road waits for the receipt.
    QCoro::Task<> instantPrint();
    // The payment page over the register, with the method preselected when given.
    QCoro::Task<> openPaymentPage(double total, std::optional<QString> initialMethod = std::nullopt);

private:
    ProviderContainer &m_container;
    QPointer<QWidget> m_page;
    bool m_running = false;
    std::shared_ptr<SaleHost> m_quickPayHost;
    std::shared_ptr<SaleHost> m_instantHost;
};
