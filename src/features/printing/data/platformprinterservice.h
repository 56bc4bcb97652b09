#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/providers/providercontainer.h"

// One printer offered to the user: its CUPS queue and the name shown for it.
struct UsbPrinterInfo
{
    QString name;
    QString displayName;
    bool operator==(const UsbPrinterInfo &) const = default;
};

enum class UsbQueuePresence { present, absent, unknown };

// What one run of a CUPS tool gave.
struct CupsCommandResult
{
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QString out;
    QString err;
    bool ok() const { return started && !timedOut && exitCode == 0; }
};

// Runs the CUPS command-line tools: by name from the executable search path, with an argument
// list and never a shell, in the inherited environment (so CUPS_SERVER picks the daemon) with
// LC_ALL=C so that the phrases matched below are the untranslated ones. A run over its time
// limit is killed.
class CupsCommandRunner
{
public:
    virtual ~CupsCommandRunner() = default;
    virtual QCoro::Task<CupsCommandResult> run(QString program, QStringList args, int timeoutMs = -1);
    // Starts lpr-like programs that read standard input; the caller writes and closes.
    static QString locate(const QString &program);
};

// The one object that talks to CUPS: finds printers, creates raw queues for plugged-in USB
// printers, probes whether a queue's printer is plugged in, and sends finished byte streams to the
// connected queue unfiltered.
class PlatformPrinterService : public QObject
{
    Q_OBJECT
public:
    explicit PlatformPrinterService(std::shared_ptr<CupsCommandRunner> runner = std::make_shared<CupsCommandRunner>(),
                                    QObject *parent = nullptr);

    QCoro::Task<QList<UsbPrinterInfo>> discoverUsbPrinters();
    // Why the last discovery could not look for printers (CUPS not installed or not running, no
    // right to list devices), as a sentence for the user; none when it could.
    const std::optional<QString> &discoveryProblem() const { return m_discoveryProblem; }
    static QString cupsQueueNameFromDisplayName(const QString &text);
    std::optional<UsbPrinterInfo> findCachedPrinter(const QString &text) const;
    // The queue a display name or queue name stands for, as CUPS lists it now; none when CUPS
    // lists no such queue, even after a new discovery.
    QCoro::Task<std::optional<UsbPrinterInfo>> resolveUsbPrinter(QString text);
    bool connectUsb(const UsbPrinterInfo &info);
    void disconnectUsb() { m_connectedQueue.reset(); }
    const std::optional<QString> &connectedQueue() const { return m_connectedQueue; }

    QCoro::Task<UsbQueuePresence> checkUsbQueuePresence(QString queue);
    QCoro::Task<bool> isUsbQueueReachable(QString queue);
    QCoro::Task<bool> isUsbQueueDefinitelyUnplugged(QString queue);

    // Sends to the connected queue; fails with a sentence for the user.
    QCoro::Task<> printRawBytes(QByteArray bytes);

    // Jobs up to this size go through one temporary file; longer ones are streamed in slices.
    static constexpr qsizetype kFileJobLimit = 8192;
    static constexpr qsizetype kSliceSize = 4096;

signals:
    void listingFinished();

private:
    QCoro::Task<std::optional<QString>> lpinfoListing(int lpinfoTimeout, int limitMs);
    QCoro::Task<std::optional<QString>> cupsQueueDeviceUri(QString queue);
    QCoro::Task<bool> cupsQueueExists(QString queue);
    QCoro::Task<bool> autoAddCupsPrinter(QString queue, QString uri);
    QCoro::Task<> assertCupsPrinterReady(QString queue);
    QCoro::Task<> printCupsRawFile(QString queue, QByteArray data);
    QCoro::Task<> printCupsRawStreamed(QString queue, QByteArray data);

    std::shared_ptr<CupsCommandRunner> m_runner;
    std::optional<QString> m_connectedQueue;
    QList<UsbPrinterInfo> m_cachedPrinters;
    bool m_listingRunning = false;
    std::optional<QString> m_sharedListing;
    std::optional<QString> m_listingProblem;
    std::optional<QString> m_discoveryProblem;
};

bool usbUriSeenInLpinfo(const QString &uri, const QString &listing);
QByteArray ensureEscPosInit(const QByteArray &bytes);

extern const Provider<PlatformPrinterService> platformPrinterServiceProvider;
