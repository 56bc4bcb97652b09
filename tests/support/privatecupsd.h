#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

// A listener standing in for a network receipt printer: every connection is one job, kept whole
// once the sender closes it.
class PrintSink : public QObject
{
    Q_OBJECT
public:
    PrintSink();
    quint16 port() const { return m_server.serverPort(); }
    const QList<QByteArray> &jobs() const { return m_jobs; }
    // Waits (bounded) until at least n jobs arrived.
    bool waitForJobs(int n);

private:
    QTcpServer m_server;
    QList<QByteArray> m_jobs;
};

// A CUPS daemon of the test's own: its own folder, configuration, socket and port, with
// FileDevice Yes. CUPS_SERVER points the tools (and the code under test) at it while it lives.
class PrivateCupsd
{
public:
    PrivateCupsd();
    ~PrivateCupsd();

    // False (with the reason) only when the daemon cannot run on this machine.
    bool start(QString *why);
    QString socketPath() const;

    // A raw queue made by the real lpadmin, printing to a new sink of the test.
    PrintSink &addSocketQueue(const QString &queue);
    bool addQueue(const QString &queue, const QString &deviceUri);
    void setEnabled(const QString &queue, bool enabled);
    // A stand-in lpinfo first on the search path, listing these devices; none restores the real one.
    void fakeLpinfo(const QStringList &lines, int exitCode = 0);

    // Runs a CUPS tool to completion; answers whether it exited with 0.
    static bool runTool(const QString &program, const QStringList &args, QString *output = nullptr);

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QByteArray m_oldServer;
    bool m_hadServer = false;
    QByteArray m_oldPath;
    std::vector<std::unique_ptr<PrintSink>> m_sinks;
};

// Starts the test's private daemon, or skips the test with the reason when it cannot run here.
#define START_PRIVATE_CUPSD_OR_SKIP(cupsd)                                                               \
    if (QString why_; !(cupsd).start(&why_))                                                              \
        GTEST_SKIP() << "a private cupsd cannot run here: " << why_.toStdString()
