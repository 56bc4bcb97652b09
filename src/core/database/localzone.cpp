#include "core/database/localzone.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QtGlobal>

#include <ctime>
#include <mutex>

namespace {
constexpr char kSystemZone[] = ":/etc/localtime";
constexpr char kSystemZoneFile[] = "/etc/localtime";
bool g_pinned = false;

// Reads the zone again when the system's zone file is replaced; lives with the application.
void watchZoneFile()
{
    if (!QCoreApplication::instance())
        return;
    auto *watcher = new QFileSystemWatcher(QCoreApplication::instance());
    const QString file = QString::fromLatin1(kSystemZoneFile);
    watcher->addPath(file);
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher, [watcher, file] {
        LocalZone::reread();
        // A zone change replaces the file, which ends the watch on the old one.
        if (!watcher->files().contains(file))
            watcher->addPath(file);
    });
}
} // namespace

void LocalZone::pin()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsSet("TZ"))
            return;
        qputenv("TZ", kSystemZone);
        g_pinned = true;
        watchZoneFile();
    });
}

void LocalZone::reread()
{
    if (!g_pinned)
        return;
    // The C library reads the zone again only when TZ changes. Naming the same file another way for
    // a moment makes it read the file twice, both times afresh, and every conversion meanwhile still
    // sees the system's zone. TZ is only ever replaced, never removed: removing and adding it would
    // move the environment array under the database workers reading it for their conversions.
    qputenv("TZ", kSystemZoneFile);
    tzset();
    qputenv("TZ", kSystemZone);
    tzset();
}
