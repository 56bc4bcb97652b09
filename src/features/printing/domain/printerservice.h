#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"
#include "features/printing/domain/printsettings.h"

class PlatformPrinterService;
class Preferences;
struct ShopProfile;

// The application's facade for the USB receipt printer: turns a saved bill into printer bytes in
// the shop's print mode, hands them to the CUPS transport and keeps the connected queue. A failed
// send drops the queue, so the printer status holder reopens it on its next probe.
class PrinterService
{
public:
    // `world` is what the service works for (its provider container): a connect that resumes after
    // it is gone stops there, for the preferences it would write talk through channels that went
    // with it.
    PrinterService(std::shared_ptr<PlatformPrinterService> platform, std::shared_ptr<Preferences> prefs,
                   std::function<QDateTime()> clock = {}, QObject *world = nullptr);

    const std::optional<QString> &connectedQueue() const { return m_connectedQueue; }

    QCoro::Task<bool> connectUsbPrinter(QString name);
    QCoro::Task<> disconnectUsbPrinter();
    QCoro::Task<QStringList> getUsbPrinters();
    QCoro::Task<QStringList> getUsbPrinterPorts() { co_return QStringList(); }

    QCoro::Task<> printReceipt(Bill bill, QHash<qint64, QString> categoryNameByItemId, ReceiptFormatSettings format,
                               QList<BillItem> items, QStringList footerLines, ShopProfile profile);
    QCoro::Task<> printRawBytes(QByteArray bytes);
    QCoro::Task<> printRawEscPos(QByteArray bytes);
    QCoro::Task<> printDemoReceipt();
    QCoro::Task<QByteArray> getDemoReceiptBytes();

private:
    bool worldGone() const;

    std::shared_ptr<PlatformPrinterService> m_platform;
    std::shared_ptr<Preferences> m_prefs;
    std::function<QDateTime()> m_clock;
    std::optional<QString> m_connectedQueue;
    QPointer<QObject> m_world;
    bool m_hasWorld = false;
};

extern const Provider<PrinterService> printerServiceProvider;
