#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <stdexcept>

#include "host/plugins/preferences/preferencesplugin.h"

// The preference file of a shop in use, committed beside the benchmarks (about 6 KB, as the
// host's plug-in writes it): the shop profile's 29 keys, the payment methods, a USB printer, the
// billing, numbering and table settings.
inline QString shopPreferencesFile()
{
    return QStringLiteral(ZEMBIRA_BENCH_SHOP_PREFERENCES);
}

// The host's own preference plug-in over a real preferences.json, answering on a benchmark's
// messenger as it does in a user's run (it takes the channel over from any stand-in there). The
// file starts empty, or as the shop's file above, in a folder of its own name in the benchmarks'
// cache folder.
struct RealPreferences
{
    enum class Start { empty, shopSized };

    RealPreferences(BinaryMessenger *messenger, const QString &name, Start start = Start::empty)
        : plugin(messenger, fresh(name, start))
    {
    }

    static QString fresh(const QString &name, Start start = Start::empty)
    {
        const QByteArray root = qgetenv("ZEMBIRA_BENCH_DIR");
        const QString folder =
            (root.isEmpty() ? QStringLiteral("/tmp/zembira-bench") : QString::fromLocal8Bit(root)) + u'/' + name;
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/preferences.json");
        QFile::remove(file);
        if (start == Start::shopSized && !QFile::copy(shopPreferencesFile(), file))
            throw std::runtime_error("cannot copy the shop's preference file");
        return file;
    }

    PreferencesPlugin plugin;
};
