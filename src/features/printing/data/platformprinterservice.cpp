#include "features/printing/data/platformprinterservice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <qcoro/qcoroprocess.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stdexcept>

#include "core/logging/applog.h"
#include "features/printing/domain/printerror.h"

using namespace Qt::Literals::StringLiterals;

// The factory ignores the container and builds the service with the default runner from the
// constructor's default argument.
const Provider<PlatformPrinterService>
    platformPrinterServiceProvider(u"platformPrinterServiceProvider"_s,
                                   [](ProviderContainer &) { return std::make_shared<PlatformPrinterService>(); });

namespace {

// Limits handed to the runner, in milliseconds, for the whole process: the quick device listing,
// the longer USB scan, and the readiness check before each print.
constexpr int kListingLimitMs = 12000;
constexpr int kScanLimitMs = 25000;
constexpr int kReadyLimitMs = 4000;

// Shared by run and the streamed print so both tools see the same environment; the caller still
// has to start the process.
void prepare(QProcess &p, const QString &path, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"C"_s);
    p.setProcessEnvironment(env);
    p.setProgram(path);
    p.setArguments(args);
}

QString quoted(const QString &s)
{
    return u'"' + s + u'"';
}

// An empty detail leaves the sentence bare; otherwise a missing lpinfo gives "CUPS is not
// installed (lpinfo not found)", since run puts "lpinfo not found" in err.
QString withDetail(const QString &sentence, const QString &detail)
{
    return detail.isEmpty() ? sentence : sentence + u" ("_s + detail + u')';
}

// Why a CUPS tool that did not list anything failed, for the user; none when it had nothing to list.
std::optional<QString> listingProblem(const QString &program, const CupsCommandResult &r)
{
    if (r.ok())
        return std::nullopt;
    // Not started covers both an executable that locate could not find and one that failed to
    // start.
    if (!r.started)
        return withDetail(u"CUPS is not installed"_s, r.err);
    if (r.timedOut)
        return u"CUPS did not answer in time"_s;
    if (program == u"lpstat")
        // A CUPS without any queue says so and exits with an error: nothing went wrong.
        return r.err.contains(u"No destinations added"_s)
                   ? std::nullopt
                   : std::optional(withDetail(u"CUPS is not running or refused the request"_s, r.err));
    // Any other program reaching this point is handled as a refusal to list devices, which is a
    // permission problem.
    return withDetail(u"Finding USB printers needs CUPS administration rights: run Zembira as root or as a member "
                      u"of the lpadmin group"_s,
                      r.err);
}

} // namespace

QString CupsCommandRunner::locate(const QString &program)
{
    QString path = QStandardPaths::findExecutable(program);
    // The admin tools live in sbin, which an ordinary user's search path often leaves out.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(program, {u"/usr/sbin"_s, u"/sbin"_s, u"/usr/local/sbin"_s});
    // An empty string means neither the search path nor the sbin directories had it; run reports
    // that as not started.
    return path;
}

// Reports a missing tool, a failed start or a timeout in the result rather than by an exception,
// so callers decide through ok(), started and timedOut.
QCoro::Task<CupsCommandResult> CupsCommandRunner::run(QString program, QStringList args, int timeoutMs)
{
    CupsCommandResult result;
    const QString path = locate(program);
    if (path.isEmpty()) {
        result.err = program + u" not found"_s;
        co_return result;
    }
    QProcess p;
    prepare(p, path, args);
    // ReadOnly because these tools take no input, so no write channel is opened.
    p.start(QIODevice::ReadOnly);
    const bool started = co_await qCoro(p).waitForStarted();
    if (!started) {
        result.err = p.errorString();
        co_return result;
    }
    result.started = true;
    // Any negative limit becomes -1, which the wait treats as no limit.
    const int waitMs = timeoutMs < 0 ? -1 : timeoutMs;
    const bool finished = co_await qCoro(p).waitForFinished(waitMs);
    // A false wait with the process already gone is not a timeout, so that case falls through and
    // reads the exit code.
    if (!finished && p.state() != QProcess::NotRunning) {
        p.kill();
        // After the kill the result keeps empty out and err and exitCode -1, so ok() is false.
        p.waitForFinished(1000);
        result.timedOut = true;
        co_return result;
    }
    // A crash counts as exit code -1, so ok() fails for it as for a non-zero exit.
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = QString::fromUtf8(p.readAllStandardOutput());
    // Trimmed because it is placed inside user sentences by withDetail and searched by contains.
    result.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    co_return result;
}

bool usbUriSeenInLpinfo(const QString &uri, const QString &listing)
{
    if (listing.contains(uri))
        return true;
    const QString base = uri.section(u'?', 0, 0);
    return !base.isEmpty() && listing.contains(base);
}

// Adds the two-byte prefix only when the job does not already start with it, so it appears once at
// the front.
QByteArray ensureEscPosInit(const QByteArray &bytes)
{
    if (bytes.size() >= 2 && bytes.startsWith("\x1B\x40"))
        return bytes;
    return QByteArray("\x1B\x40", 2) + bytes;
}

PlatformPrinterService::PlatformPrinterService(std::shared_ptr<CupsCommandRunner> runner, QObject *parent)
    : QObject(parent), m_runner(std::move(runner))
{
}

// Keeps ASCII letters, digits and '_', turns every other character (non-ASCII letters included)
// into '_' and collapses runs of '_', e.g. "Label Printer 58 (USB)" becomes
// "Label_Printer_58_USB_".
QString PlatformPrinterService::cupsQueueNameFromDisplayName(const QString &text)
{
    QString out;
    for (QChar c : text) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        const QChar next = keep ? c : QChar(u'_');
        if (next == u'_' && out.endsWith(u'_'))
            continue;
        out += next;
    }
    return out;
}

// Matches either field, so callers may pass the name the user saw or the queue name; the first
// match in discovery order wins.
std::optional<UsbPrinterInfo> PlatformPrinterService::findCachedPrinter(const QString &text) const
{
    for (const UsbPrinterInfo &info : m_cachedPrinters)
        if (info.displayName == text || info.name == text)
            return info;
    return std::nullopt;
}

// One lpinfo run at a time: a caller arriving while one runs shares its answer.
QCoro::Task<std::optional<QString>> PlatformPrinterService::lpinfoListing(int lpinfoTimeout, int limitMs)
{
    if (m_listingRunning) {
        // listingFinished is emitted only after m_sharedListing holds the running call's answer;
        // this caller's own time limits are not used.
        co_await qCoro(this, &PlatformPrinterService::listingFinished);
        // A copy for each caller that waited: the task would move the listing out for the first.
        co_return std::optional<QString>(m_sharedListing);
    }
    // Set before the first suspension so a call arriving during the run takes the waiting branch.
    m_listingRunning = true;
    std::optional<QString> listing;
    std::optional<QString> problem;
    try {
        const QStringList args{u"-v"_s, u"--timeout"_s, QString::number(lpinfoTimeout)};
        // lpinfoTimeout goes to lpinfo itself while limitMs bounds the whole process; the call
        // sites pass 8 s within 12 s and 15 s within 25 s.
        const auto r = co_await m_runner->run(u"lpinfo"_s, args, limitMs);
        problem = listingProblem(u"lpinfo"_s, r);
        if (r.ok())
            listing = r.out;
        else if (r.started && !r.timedOut)
            // Listing devices needs CUPS admin rights; a refusal is no device at all.
            AppLog::w(LogTag::printing, u"PlatformPrinterService: lpinfo refused (exit %1)"_s.arg(r.exitCode), r.err);
        else
            AppLog::d(LogTag::printing, u"PlatformPrinterService: lpinfo listing failed"_s,
                      r.timedOut ? u"timed out"_s : r.err);
    } catch (const std::exception &e) {
        AppLog::d(LogTag::printing, u"PlatformPrinterService: lpinfo listing failed"_s, AppLog::describe(e));
        problem = AppLog::describe(e);
    }
    // Stored before the flag is cleared and the signal emitted, so waiters read this run's listing
    // and discoverUsbPrinters can read m_listingProblem afterwards.
    m_sharedListing = listing;
    m_listingProblem = problem;
    m_listingRunning = false;
    emit listingFinished();
    co_return listing;
}

QCoro::Task<std::optional<QString>> PlatformPrinterService::cupsQueueDeviceUri(QString queue)
{
    const QStringList args{u"-v"_s, queue};
    const auto r = co_await m_runner->run(u"lpstat"_s, args);
    if (!r.ok())
        co_return std::nullopt;
    const QString out = r.out.trimmed();
    const QString marker = u"device for "_s + queue + u':';
    const qsizetype at = out.indexOf(marker);
    if (at < 0)
        co_return std::nullopt;
    co_return out.mid(at + marker.size()).section(u'\n', 0, 0).trimmed();
}

// Needs both a zero exit and a "printer <queue>" line in the output.
QCoro::Task<bool> PlatformPrinterService::cupsQueueExists(QString queue)
{
    const QStringList args{u"-p"_s, queue};
    const auto r = co_await m_runner->run(u"lpstat"_s, args);
    co_return r.ok() && r.out.contains(u"printer "_s + queue);
}

// An existing queue counts as added and keeps its settings; lpadmin runs only for a queue lpstat
// does not list.
QCoro::Task<bool> PlatformPrinterService::autoAddCupsPrinter(QString queue, QString uri)
{
    const bool exists = co_await cupsQueueExists(queue);
    if (exists)
        co_return true;
    // -E enables the queue and lets it accept jobs, -v binds it to the device URI.
    const QStringList args{u"-p"_s, queue, u"-E"_s, u"-v"_s, uri};
    const auto created = co_await m_runner->run(u"lpadmin"_s, args);
    if (!created.ok()) {
        // Creating queues needs CUPS admin rights (root or the lpadmin group).
        AppLog::w(LogTag::printing, u"PlatformPrinterService: lpadmin failed for "_s + quoted(queue),
                  created.timedOut ? u"timed out"_s : created.err);
        co_return false;
    }
    // Turns off banner pages before and after each job; a failure here is only logged, since the
    // queue is already created.
    const QStringList bannerArgs{u"-p"_s, queue, u"-o"_s, u"job-sheets-default=none,none"_s};
    const auto banner = co_await m_runner->run(u"lpadmin"_s, bannerArgs);
    if (!banner.ok())
        AppLog::w(LogTag::printing, u"PlatformPrinterService: lpadmin failed for "_s + quoted(queue), banner.err);
    AppLog::d(LogTag::printing, u"PlatformPrinterService: Added "_s + quoted(queue) + u" to CUPS ("_s + uri + u')');
    co_return true;
}

QCoro::Task<QList<UsbPrinterInfo>> PlatformPrinterService::discoverUsbPrinters()
{
    QList<UsbPrinterInfo> result;
    // Compares queue names, so a queue already taken from lpstat is not added again by the USB
    // scan.
    auto listed = [&](const QString &queue) {
        return std::any_of(result.begin(), result.end(), [&](const UsbPrinterInfo &i) { return i.name == queue; });
    };
    const std::optional<QString> listing = co_await lpinfoListing(8, kListingLimitMs);
    std::optional<QString> problem;

    try {
        const QStringList args{u"-p"_s};
        const auto queues = co_await m_runner->run(u"lpstat"_s, args);
        problem = listingProblem(u"lpstat"_s, queues);
        if (queues.ok()) {
            const QStringList lines = queues.out.split(u'\n');
            for (const QString &line : lines) {
                if (!line.startsWith(u"printer "_s))
                    continue;
                // Lines look like "printer Shop_58 is idle. ..."; the second space-separated word
                // is the queue name.
                const QStringList pieces = line.split(u' ');
                const QString queue = pieces.size() >= 2 ? pieces[1] : QString();
                if (queue.isEmpty() || listed(queue))
                    continue;
                // Only the device listing tells whether a USB queue's printer is plugged in. Without
                // it (no CUPS administration rights) the queue is still offered, for the user to
                // connect by hand: it is not known to be unplugged.
                const auto uri = co_await cupsQueueDeviceUri(queue);
                if (uri && uri->startsWith(u"usb://"_s) && listing && !usbUriSeenInLpinfo(*uri, *listing))
                    continue;
                // An existing queue is shown under its queue name.
                result.append(UsbPrinterInfo{queue, queue});
            }
        }
    } catch (const std::exception &e) {
        AppLog::d(LogTag::printing, u"PlatformPrinterService: queue listing stopped"_s, AppLog::describe(e));
    }

    try {
        // A longer second scan; if another caller's listing is under way, its answer is reused
        // instead.
        const std::optional<QString> scan = co_await lpinfoListing(15, kScanLimitMs);
        // CUPS itself failing says more than the device listing that failed with it.
        if (!scan && !problem)
            problem = m_listingProblem;
        if (scan) {
            static const QRegularExpression pattern(u"usb://([^/]+)/([^?]+)"_s);
            const QStringList lines = scan->split(u'\n');
            for (const QString &raw : lines) {
                const QString line = raw.trimmed();
                if (!line.startsWith(u"direct usb://"_s))
                    continue;
                // Drops the seven characters of "direct ", leaving the URI.
                const QString uri = line.mid(7);
                const auto m = pattern.match(uri);
                if (!m.hasMatch())
                    continue;
                const QString maker = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
                const QString model = QUrl::fromPercentEncoding(m.captured(2).toUtf8());
                // Maker "Label Co" and model "Model 58" give "Label Co Model 58" and queue
                // "Label_Co_Model_58"; trimming removes the space left by an empty part.
                const QString displayName = QString(maker + u' ' + model).trimmed();
                const QString queue = cupsQueueNameFromDisplayName(displayName);
                if (listed(queue))
                    continue;
                // Offered only when the queue exists or lpadmin created it.
                const bool added = co_await autoAddCupsPrinter(queue, uri);
                if (added)
                    result.append(UsbPrinterInfo{queue, displayName});
            }
        }
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"PlatformPrinterService: lpinfo USB scan error"_s, AppLog::describe(e));
    }
    // Both are replaced at the end of each discovery, even by an empty list or no problem.
    m_cachedPrinters = result;
    m_discoveryProblem = problem;
    co_return result;
}

// Tries, in order, a cached printer, the queue name derived from text, text itself as a queue
// name, then a full discovery; each hit but the last is confirmed by lpstat, and the last comes
// from the discovery just run.
QCoro::Task<std::optional<UsbPrinterInfo>> PlatformPrinterService::resolveUsbPrinter(QString text)
{
    // A printer of an earlier scan counts only while CUPS still lists its queue.
    if (auto cached = findCachedPrinter(text)) {
        const bool stillListed = co_await cupsQueueExists(cached->name);
        if (stillListed)
            co_return cached;
    }
    const QString queue = cupsQueueNameFromDisplayName(text);
    const bool derivedExists = co_await cupsQueueExists(queue);
    if (derivedExists)
        co_return UsbPrinterInfo{queue, text};
    // Skipped when text is already its own derived queue name, since that queue was just checked.
    if (text != queue) {
        const bool exists = co_await cupsQueueExists(text);
        if (exists)
            co_return UsbPrinterInfo{text, text};
    }
    // Run for its refresh of m_cachedPrinters; its returned list is not needed here.
    co_await discoverUsbPrinters();
    if (auto cached = findCachedPrinter(text))
        co_return cached;
    co_return std::nullopt;
}

// Only records the queue; nothing is checked until the next print calls assertCupsPrinterReady.
bool PlatformPrinterService::connectUsb(const UsbPrinterInfo &info)
{
    m_connectedQueue = info.name;
    return true;
}

QCoro::Task<UsbQueuePresence> PlatformPrinterService::checkUsbQueuePresence(QString queue)
{
    const bool exists = co_await cupsQueueExists(queue);
    if (!exists)
        co_return UsbQueuePresence::absent;
    const auto uri = co_await cupsQueueDeviceUri(queue);
    if (!uri || uri->isEmpty())
        co_return UsbQueuePresence::unknown;
    if (!uri->startsWith(u"usb://"_s))
        co_return UsbQueuePresence::present;
    const auto listing = co_await lpinfoListing(8, kListingLimitMs);
    if (!listing)
        co_return UsbQueuePresence::unknown;
    co_return usbUriSeenInLpinfo(*uri, *listing) ? UsbQueuePresence::present : UsbQueuePresence::absent;
}

// unknown is not reachable here and not unplugged in isUsbQueueDefinitelyUnplugged, so both can be
// false for the same queue.
QCoro::Task<bool> PlatformPrinterService::isUsbQueueReachable(QString queue)
{
    const auto presence = co_await checkUsbQueuePresence(queue);
    co_return presence == UsbQueuePresence::present;
}

QCoro::Task<bool> PlatformPrinterService::isUsbQueueDefinitelyUnplugged(QString queue)
{
    const auto presence = co_await checkUsbQueuePresence(queue);
    co_return presence == UsbQueuePresence::absent;
}

// Throws a PrintError with a sentence for the user on a timeout, an lpstat that did not start, a
// non-zero exit, or output naming none of the three accepted states.
QCoro::Task<> PlatformPrinterService::assertCupsPrinterReady(QString queue)
{
    const QStringList args{u"-p"_s, queue};
    const auto r = co_await m_runner->run(u"lpstat"_s, args, kReadyLimitMs);
    if (r.timedOut)
        throw PrintError("Printer " + quoted(queue) + " readiness check timed out.");
    if (!r.started)
        throw PrintError("Could not run lpstat: " + r.err);
    if (r.exitCode != 0)
        throw PrintError("Printer " + quoted(queue) + " not found in CUPS.");
    // A queue busy with an earlier job reads "now printing": it takes the next job all the same.
    if (!r.out.contains(u" is idle"_s) && !r.out.contains(u" is processing"_s) && !r.out.contains(u" now printing"_s))
        throw PrintError(u"Printer "_s + quoted(queue) + u" is not ready — check the USB connection."_s);
}

// The queue is copied before the readiness check, so the job goes to the queue connected when
// printing began.
QCoro::Task<> PlatformPrinterService::printRawBytes(QByteArray bytes)
{
    if (!m_connectedQueue)
        throw PrintError(u"No USB printer connected"_s);
    const QString queue = *m_connectedQueue;
    co_await assertCupsPrinterReady(queue);
    const QByteArray data = ensureEscPosInit(bytes);
    // The size includes the prefix: 8192 bytes go through a file, 8193 are streamed.
    if (data.size() <= kFileJobLimit)
        co_await printCupsRawFile(queue, data);
    else
        co_await printCupsRawStreamed(queue, data);
}

QCoro::Task<> PlatformPrinterService::printCupsRawFile(QString queue, QByteArray data)
{
    // Created exclusively, readable by the owner only, with a unique name, so that two jobs of the
    // same millisecond (a sale's ticket and receipt) never share a file.
    const QString pattern =
        QDir::tempPath() + u"/zembira_"_s + QString::number(QDateTime::currentMSecsSinceEpoch()) + u"_XXXXXX.prn"_s;
    QString path;
    {
        QTemporaryFile file(pattern);
        // Auto-remove is off so the file outlives close for lpr to read by path; every later path
        // removes it explicitly.
        file.setAutoRemove(false);
        if (!file.open())
            throw PrintError("Could not create the print job file: " + file.errorString());
        path = file.fileName();
        // A short write or failed flush counts as failure, and the partial file is removed before
        // throwing.
        const bool written = file.write(data) == data.size() && file.flush();
        file.close();
        if (!written) {
            QFile::remove(path);
            throw PrintError(u"Could not write the print job file"_s);
        }
    }
    CupsCommandResult r;
    try {
        // -l sends the file raw, without CUPS filtering.
        const QStringList args{u"-P"_s, queue, u"-l"_s, path};
        r = co_await m_runner->run(u"lpr"_s, args);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    QFile::remove(path);
    if (!r.ok())
        throw PrintError("Print command failed: " + r.err);
}

// Feeds lpr's standard input in kSliceSize pieces, waiting until each has left the buffer before
// writing the next, with a 30 ms pause between slices; closing the write channel ends the job.
QCoro::Task<> PlatformPrinterService::printCupsRawStreamed(QString queue, QByteArray data)
{
    const QString path = CupsCommandRunner::locate(u"lpr"_s);
    if (path.isEmpty())
        throw PrintError(u"lpr not found"_s);
    QProcess p;
    prepare(p, path, {u"-P"_s, queue, u"-l"_s});
    p.start(QIODevice::ReadWrite);
    const bool started = co_await qCoro(p).waitForStarted();
    if (!started)
        throw PrintError("Could not run lpr: " + p.errorString());
    try {
        // 10000 bytes go as slices of 4096, 4096 and 1808; the pause follows only the first two,
        // since 8192 + 4096 is not below 10000.
        for (qsizetype offset = 0; offset < data.size(); offset += kSliceSize) {
            const QByteArray slice = data.mid(offset, kSliceSize);
            if (p.write(slice) != slice.size())
                throw PrintError("Could not write to lpr: " + p.errorString());
            // 30 seconds without bytes leaving the buffer is treated as lpr no longer reading.
            while (p.bytesToWrite() > 0) {
                const auto progressed = co_await qCoro(p).waitForBytesWritten(std::chrono::seconds(30));
                if (!progressed)
                    throw PrintError(u"lpr stopped reading the job"_s);
            }
            if (offset + kSliceSize < data.size())
                co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        }
        p.closeWriteChannel();
        const bool finished = co_await qCoro(p).waitForFinished(-1);
        // A wait that fails or an abnormal exit becomes code -1, so the error names -1 or lpr's
        // own non-zero code.
        const int code = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        if (code != 0)
            throw PrintError("Streamed print failed (lpr exit " + QString::number(code) + ")");
    } catch (const std::exception &e) {
        // The write channel is closed on every failure before logging and rethrowing.
        p.closeWriteChannel();
        AppLog::w(LogTag::printing, u"PlatformPrinterService: streamed CUPS print error"_s, AppLog::describe(e));
        throw;
    }
}
