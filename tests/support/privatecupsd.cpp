/*
 * Runs a private cupsd in a temporary folder, listening on a Unix socket and on a loopback port.
 * It points CUPS clients at the daemon by setting CUPS_SERVER, which lpadmin and the other tools
 * then follow; the destructor stops the daemon and restores CUPS_SERVER and PATH. A socket queue
 * delivers its jobs to a PrintSink, a local TCP server that keeps each connection's bytes as one
 * job. fakeLpinfo puts a scripted lpinfo ahead of the system one on PATH.
 */
#include "privatecupsd.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>

#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

PrintSink::PrintSink()
{
    // Port 0 lets the system pick a free loopback port for this sink.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The buffer is shared by both handlers: bytes gather as they arrive, and a job is
            // counted only when the sender closes the connection.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] { *buffer += socket->readAll(); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                m_jobs.append(*buffer);
                socket->deleteLater();
            });
        }
    });
}

bool PrintSink::waitForJobs(int n)
{
    // n counts every job received by this sink so far, not only new ones; the wait gives up after
    // 60 s.
    return pollUntil([&] { return m_jobs.size() >= n; }, std::chrono::seconds(60));
}

namespace {

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

QString findTool(const QString &program)
{
    QString path = QStandardPaths::findExecutable(program);
    // cupsd and lpadmin may be installed in sbin folders that are not on PATH.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(program, {u"/usr/sbin"_s, u"/sbin"_s});
    return path;
}

quint16 freePort()
{
    QTcpServer probe;
    // The port is chosen by binding to port 0 and is released again when `probe` is destroyed on
    // return.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

PrivateCupsd::PrivateCupsd()
{
    // Whether the variable was set is kept apart from its value, so an unset variable is unset
    // again rather than left empty.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_oldServer = qgetenv("CUPS_SERVER");
    m_oldPath = qgetenv("PATH");
}

PrivateCupsd::~PrivateCupsd()
{
    // Asks the daemon to stop, and kills it only if it is still running after 5 s.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(2000);
        }
    }
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_oldServer);
    else
        qunsetenv("CUPS_SERVER");
    qputenv("PATH", m_oldPath);
}

QString PrivateCupsd::socketPath() const
{
    return m_dir.path() + u"/run/cups.sock"_s;
}

bool PrivateCupsd::runTool(const QString &program, const QStringList &args, QString *output)
{
    const QString path = findTool(program);
    if (path.isEmpty())
        return false;
    QProcess p;
    p.setProgram(path);
    p.setArguments(args);
    p.start();
    if (!p.waitForFinished(60000))
        return false;
    // Output is filled even when the tool exits with an error, so a caller can show why it failed.
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrivateCupsd::start(QString *why)
{
    const QString cupsd = findTool(u"cupsd"_s);
    if (cupsd.isEmpty() || findTool(u"lpadmin"_s).isEmpty() || findTool(u"lpstat"_s).isEmpty()) {
        *why = u"cupsd, lpadmin or lpstat is not installed"_s;
        return false;
    }
    if (!m_dir.isValid()) {
        *why = u"no temporary folder"_s;
        return false;
    }
    const QString root = m_dir.path();
    // mkpath also creates the missing parents, so "conf" is made before "conf/ppd".
    for (const QString &sub :
         {u"conf"_s, u"conf/ppd"_s, u"spool"_s, u"spool/tmp"_s, u"cache"_s, u"log"_s, u"run"_s, u"bin"_s})
        QDir().mkpath(root + u'/' + sub);
    // The daemon hands jobs to backends under another user: they must reach the folders.
    for (const QString &sub : {QString(), u"/conf"_s, u"/spool"_s, u"/spool/tmp"_s, u"/cache"_s, u"/log"_s, u"/run"_s})
        QFile::setPermissions(root + sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    // Every client is allowed everywhere and no operation needs authentication; JobRetryInterval 1
    // makes a failed job retry after one second.
    const QByteArray conf = "Listen " + socketPath().toUtf8() + "\nListen 127.0.0.1:" + QByteArray::number(freePort()) +
                            "\nLogLevel warn\nBrowsing No\nDefaultAuthType None\nJobRetryInterval 1\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // Every folder and log the daemon writes lives under the temporary root; FileDevice Yes allows
    // file: device URIs for queues.
    const QByteArray files = "ServerRoot " + root.toUtf8() + "/conf\nRequestRoot " + root.toUtf8() +
                             "/spool\nTempDir " + root.toUtf8() + "/spool/tmp\nCacheDir " + root.toUtf8() +
                             "/cache\nStateDir " + root.toUtf8() + "/run\nErrorLog " + root.toUtf8() +
                             "/log/error_log\nAccessLog " + root.toUtf8() + "/log/access_log\nPageLog " +
                             root.toUtf8() + "/log/page_log\nFileDevice Yes\nSandboxing Relaxed\n";
    if (!writeFile(root + u"/conf/cupsd.conf"_s, conf) || !writeFile(root + u"/conf/cups-files.conf"_s, files)) {
        *why = u"could not write the configuration"_s;
        return false;
    }
    m_daemon.setProgram(cupsd);
    // -f keeps cupsd in the foreground, so this QProcess owns it and the destructor can stop it.
    m_daemon.setArguments({u"-f"_s, u"-c"_s, root + u"/conf/cupsd.conf"_s, u"-s"_s, root + u"/conf/cups-files.conf"_s});
    // Merged channels let the failure message below include everything the daemon printed.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000)) {
        *why = u"cupsd did not start: "_s + m_daemon.errorString();
        return false;
    }
    // Set only after the daemon started, so lpstat and every later tool reach this daemon instead
    // of the system one.
    qputenv("CUPS_SERVER", socketPath().toUtf8());
    QString status;
    // The daemon counts as up only when it runs, its socket exists and lpstat -r reports it
    // running, within 20 s.
    const bool up = pollUntil(
        [&] {
            return m_daemon.state() == QProcess::Running && QFile::exists(socketPath()) &&
                   runTool(u"lpstat"_s, {u"-r"_s}, &status) && status.contains(u"is running"_s);
        },
        std::chrono::seconds(20));
    if (!up) {
        QFile log(root + u"/log/error_log"_s);
        // If the log cannot be opened, readAll gives nothing and only the daemon's own output is
        // shown.
        log.open(QIODevice::ReadOnly);
        *why = u"cupsd did not come up: "_s + QString::fromUtf8(m_daemon.readAll() + log.readAll());
        return false;
    }
    return true;
}

bool PrivateCupsd::addQueue(const QString &queue, const QString &deviceUri)
{
    // -E enables the queue and lets it accept jobs as soon as it is added.
    return runTool(u"lpadmin"_s, {u"-p"_s, queue, u"-E"_s, u"-v"_s, deviceUri});
}

PrintSink &PrivateCupsd::addSocketQueue(const QString &queue)
{
    // The sinks are held by unique_ptr, so the returned reference stays valid when the vector
    // grows; addQueue's result is not checked.
    m_sinks.push_back(std::make_unique<PrintSink>());
    PrintSink &sink = *m_sinks.back();
    addQueue(queue, u"socket://127.0.0.1:%1"_s.arg(sink.port()));
    return sink;
}

void PrivateCupsd::setEnabled(const QString &queue, bool enabled)
{
    // The tool's result is ignored, so a missing cupsenable or cupsdisable goes unnoticed.
    runTool(enabled ? u"cupsenable"_s : u"cupsdisable"_s, {queue});
}

void PrivateCupsd::fakeLpinfo(const QStringList &lines, int exitCode)
{
    const QString bin = m_dir.path() + u"/bin"_s;
    const QString listing = bin + u"/listing.txt"_s;
    writeFile(listing, (lines.join(u'\n') + u'\n').toUtf8());
    // The script prints the listing and exits with `exitCode`, so a test can fake both lpinfo's
    // output and its failure.
    const QByteArray script = "#!/bin/sh\ncat '" + listing.toUtf8() + "'\nexit " + QByteArray::number(exitCode) + "\n";
    writeFile(bin + u"/lpinfo"_s, script);
    QFile::setPermissions(bin + u"/lpinfo"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // PATH is rebuilt from the value saved at construction, so calling this again does not stack
    // bin folders; the destructor restores it.
    qputenv("PATH", bin.toUtf8() + ':' + m_oldPath);
}
