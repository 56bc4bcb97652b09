#pragma once

#include <QString>
#include <QStringList>

#include "core/logging/applog.h"

// Collects what AppLog prints while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        AppLog::setSink([this](const QString &line) { lines << line; });
    }
    ~LogCapture() { AppLog::setSink(nullptr); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The lines that hold the text.
    int count(const QString &text) const
    {
        int n = 0;
        for (const QString &l : lines)
            if (l.contains(text))
                ++n;
        return n;
    }
    bool contains(const QString &text) const { return count(text) > 0; }

    QStringList lines;
};
