#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class FakePlugins;

// One share as the fake share plug-in received it, with each file's bytes read at that moment.
struct RecordedShare
{
    QStringList paths;
    QString text;
    QList<QByteArray> contents;
    QStringList fileNames() const;
};

// Stands in for the share dialog: records every shareFiles call and answers `answer` ("saved",
// "openedFolder" or "dismissed"); a missing file is refused as the real plug-in refuses it.
class FakeShare
{
public:
    explicit FakeShare(FakePlugins &plugins);

    QString answer = QStringLiteral("dismissed");
    std::vector<RecordedShare> shares;
};
