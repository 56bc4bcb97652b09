/*
 * Formats each log event as a boxed block of lines and writes it to stdout or to a sink set at
 * runtime, holding one mutex while it writes. All four level calls go through emitEvent: it drops
 * Debug and Info unless verbose is on, builds the whole block, then prints it line by line under
 * the lock. A failure while formatting is caught and reported as one plain stdout line, so it does
 * not reach the caller.
 */
#include "core/logging/applog.h"

#include <QDateTime>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <cstdio>

namespace {

// Atomic because setVerbose and passes can run on different threads without taking the mutex.
std::atomic<bool> g_verbose = false;
// Empty until setSink is called, and while empty every line goes to stdout. It is assigned under
// g_outputMutex, the same lock printLine runs under.
AppLog::Sink g_sink;
// A worker thread (the database's) may log too: one event's lines stay together.
QRecursiveMutex g_outputMutex;

const char *marker(AppLog::Level level)
{
    switch (level) {
    case AppLog::Level::Debug:
        return "DEBUG";
    case AppLog::Level::Info:
        return "INFO";
    case AppLog::Level::Warning:
        return "WARNING";
    case AppLog::Level::Error:
        return "ERROR";
    }
    // Reached only for a value outside the four enumerators, which then prints with an empty
    // marker.
    return "";
}

void printLine(const QString &line)
{
    if (g_sink) {
        g_sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void emitEvent(AppLog::Level level, LogTag tag, const QString &message, const QString &error,
               const QString &stack)
{
    if (!AppLog::passes(level))
        return;
    try {
        // Each block is framed by 60-dash rules: ┌ above, ├ before each optional section, └ below.
        const QString rule(60, QChar(u'-'));
        QStringList lines;
        lines << QStringLiteral("┌") + rule;
        lines << QStringLiteral("│ %1 %2  %3")
                     .arg(QString::fromLatin1(marker(level)),
                          QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")),
                          u'[' + logTagName(tag) + QStringLiteral("] ") + message);
        if (!error.isEmpty()) {
            lines << QStringLiteral("├") + rule;
            for (const QString &part : error.split(u'\n'))
                lines << QStringLiteral("│ ") + part;
        }
        if (!stack.isEmpty()) {
            lines << QStringLiteral("├") + rule;
            // Only w and e pass a stack. Error shows up to 8 frames and Warning up to 4, so a
            // 12-line trace logged with w prints frames #0 to #3.
            const int frames = level == AppLog::Level::Error ? 8 : 4;
            const QStringList all = stack.split(u'\n', Qt::SkipEmptyParts);
            for (int i = 0; i < all.size() && i < frames; ++i)
                lines << QStringLiteral("│ #%1 %2").arg(i).arg(all.at(i).trimmed());
        }
        lines << QStringLiteral("└") + rule;
        // The lock is taken only after the block is built, so formatting runs outside it and one
        // event's lines are never interleaved with another's.
        QMutexLocker lock(&g_outputMutex);
        for (const QString &line : lines)
            printLine(line);
        // Flushes stdout even when a sink received the lines.
        std::fflush(stdout);
    } catch (const std::exception &ex) {
        std::fprintf(stdout, "AppLog output failed: %s\n", ex.what());
    } catch (...) {
        std::fprintf(stdout, "AppLog output failed\n");
    }
}

} // namespace

QString logTagName(LogTag tag)
{
    switch (tag) {
    case LogTag::bootstrap:
        return QStringLiteral("Bootstrap");
    case LogTag::firebase:
        return QStringLiteral("Firebase");
    case LogTag::analytics:
        return QStringLiteral("Analytics");
    case LogTag::appAnalytics:
        return QStringLiteral("AppAnalytics");
    case LogTag::host:
        return QStringLiteral("Host");
    case LogTag::plugins:
        return QStringLiteral("Plugins");
    case LogTag::platform:
        return QStringLiteral("Platform");
    case LogTag::router:
        return QStringLiteral("Router");
    case LogTag::ui:
        return QStringLiteral("UI");
    case LogTag::onboarding:
        return QStringLiteral("Onboarding");
    case LogTag::settings:
        return QStringLiteral("Settings");
    case LogTag::database:
        return QStringLiteral("Database");
    case LogTag::billing:
        return QStringLiteral("Billing");
    case LogTag::printing:
        return QStringLiteral("Printing");
    case LogTag::inventory:
        return QStringLiteral("Inventory");
    case LogTag::customers:
        return QStringLiteral("Customers");
    case LogTag::estimates:
        return QStringLiteral("Estimates");
    case LogTag::purchases:
        return QStringLiteral("Purchases");
    case LogTag::returns:
        return QStringLiteral("Returns");
    case LogTag::reports:
        return QStringLiteral("Reports");
    case LogTag::dashboard:
        return QStringLiteral("Dashboard");
    case LogTag::backup:
        return QStringLiteral("Backup");
    case LogTag::support:
        return QStringLiteral("Support");
    }
    // Fallback for a value the switch does not cover.
    return QStringLiteral("App");
}

void AppLog::d(LogTag tag, const QString &message, const QString &error)
{
    emitEvent(Level::Debug, tag, message, error, {});
}
void AppLog::i(LogTag tag, const QString &message)
{
    emitEvent(Level::Info, tag, message, {}, {});
}
void AppLog::w(LogTag tag, const QString &message, const QString &error, const QString &stackTrace)
{
    emitEvent(Level::Warning, tag, message, error, stackTrace);
}
void AppLog::e(LogTag tag, const QString &message, const QString &error, const QString &stackTrace)
{
    emitEvent(Level::Error, tag, message, error, stackTrace);
}

QString AppLog::describe(const std::exception &ex)
{
    return QString::fromUtf8(ex.what());
}

QString AppLog::describe(std::exception_ptr ex)
{
    // A null exception_ptr yields an empty string instead of being rethrown.
    if (!ex)
        return {};
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception &e) {
        return describe(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void AppLog::setVerbose(bool verbose)
{
    g_verbose = verbose;
}

bool AppLog::passes(Level level)
{
    // Warnings and errors always pass; Debug and Info pass only while verbose is set.
    return g_verbose || level == Level::Warning || level == Level::Error;
}

void AppLog::setSink(Sink sink)
{
    // Locked so the sink cannot be replaced while another thread is printing through it.
    QMutexLocker lock(&g_outputMutex);
    g_sink = std::move(sink);
}
