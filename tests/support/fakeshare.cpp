/*
 * Records each shareFiles call made on the fake plug-ins and answers with `answer`, read at call
 * time, so a test can change it after construction. fileNames reduces each recorded path to its
 * bare name.
 */
#include "fakeshare.h"

#include <QFile>
#include <QFileInfo>

#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"
#include "fakeplugins.h"

QStringList RecordedShare::fileNames() const
{
    QStringList names;
    for (const QString &p : paths)
        names << QFileInfo(p).fileName();
    return names;
}

FakeShare::FakeShare(FakePlugins &plugins)
{
    // The lambda keeps `this`, so the FakeShare must outlive every shareFiles call made through
    // these plug-ins.
    plugins.answer(Channels::share, QStringLiteral("shareFiles"), [this](const QVariant &arguments) -> QVariant {
        const QVariantMap a = arguments.toMap();
        RecordedShare share;
        share.paths = a.value(QStringLiteral("paths")).toStringList();
        share.text = a.value(QStringLiteral("text")).toString();
        for (const QString &p : share.paths) {
            QFile f(p);
            // The exception leaves this share unrecorded, and the bytes already read from earlier
            // paths are dropped with it.
            if (!f.open(QIODevice::ReadOnly))
                throw PlatformException(QStringLiteral("invalid-argument"), QStringLiteral("no such file: ") + p);
            share.contents << f.readAll();
        }
        shares.push_back(share);
        return answer;
    });
}
