#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include "host/plugins/preferences/preferencesplugin.h"

// The host's own preference plug-in over a real preferences.json, answering on a benchmark's
// messenger as it does in a user's run (it takes the channel over from any stand-in there). The
// file starts empty in a folder of its own name in the benchmarks' cache folder.
struct RealPreferences
{
    RealPreferences(BinaryMessenger *messenger, const QString &name) : plugin(messenger, fresh(name)) {}

    static QString fresh(const QString &name)
    {
        const QByteArray root = qgetenv("ZEMBIRA_BENCH_DIR");
        const QString folder =
            (root.isEmpty() ? QStringLiteral("/tmp/zembira-bench") : QString::fromLocal8Bit(root)) + u'/' + name;
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/preferences.json");
        QFile::remove(file);
        return file;
    }

    PreferencesPlugin plugin;
};
