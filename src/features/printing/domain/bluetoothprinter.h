#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/platform/bledevice.h"
#include "core/providers/providercontainer.h"
#include "features/printing/domain/printsettings.h"

class BleCentral;
class Preferences;
struct ShopProfile;

// Sends byte buffers to a Bluetooth LE printer: picks its writable characteristic (cached per
// device), sizes chunks from the negotiated MTU and writes them with up to four unacknowledged
// writes in flight; prints saved bills in the stored print mode.
class BluetoothPrinter : public QObject
{
    Q_OBJECT
public:
    BluetoothPrinter(std::shared_ptr<BleCentral> central, std::shared_ptr<Preferences> prefs,
                     QObject *parent = nullptr);

    static constexpr int kMaxInFlight = 4;

    QCoro::Task<> sendRawBytes(BleDevice device, QByteArray bytes);
    // Raises after logging "Error printing bill".
    QCoro::Task<> printBill(BleDevice device, Bill bill, QList<BillItem> items, ShopProfile profile,
                            QHash<qint64, QString> categoryNameByItemId, std::optional<QString> currencySymbol,
                            ReceiptFormatSettings format, QStringList footerLines);
    // Finds and caches the characteristic ahead of the first print. Never raises.
    QCoro::Task<> prewarmForPrint(BleDevice device);
    void clearCache();

    // Chunk size of the device's link: MTU - 3, held between 20 and 509; waits up to mtuWaitMs for
    // an MTU above 23 to be reported.
    QCoro::Task<int> resolveChunkSize(BleDevice device);
    // Writes a buffer in chunks with or without response, the characteristic given.
    QCoro::Task<> transferBytes(BleDevice device, QString service, QString characteristic, QByteArray bytes,
                                int chunkSize, bool withoutResponse);
    // Writes the whole buffer, chunk by chunk with response, to the first characteristic that has
    // the write property (the settings screen's test print).
    QCoro::Task<> sendData(BleDevice device, QByteArray bytes);

    int mtuWaitMs = 2000;

private:
    struct Cached
    {
        QString deviceId;
        QString service;
        QString characteristic;
        bool withoutResponse = false;
    };
    QCoro::Task<Cached> resolveWritableCharacteristic(BleDevice device);
    QCoro::Task<> sendBytesToDevice(BleDevice device, QByteArray bytes);

    std::shared_ptr<BleCentral> m_central;
    std::shared_ptr<Preferences> m_prefs;
    std::optional<Cached> m_cache;
};

extern const Provider<BluetoothPrinter> bluetoothPrinterProvider;
