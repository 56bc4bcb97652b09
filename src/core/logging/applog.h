#pragma once

#include <QString>

#include <exception>
#include <functional>

// The one logging facade of the application library. Release builds print warnings and errors only;
// debug and info are dropped before any formatting.
class AppLog
{
public:
    enum class Level { Debug, Info, Warning, Error };

    static void d(const QString &message, const QString &error = {});
    static void i(const QString &message);
    static void w(const QString &message, const QString &error = {}, const QString &stackTrace = {});
    static void e(const QString &message, const QString &error, const QString &stackTrace = {});

    // The text of a caught exception, for the error argument.
    static QString describe(const std::exception &ex);
    static QString describe(std::exception_ptr ex);

    // Tests and the development build may show debug and info events too.
    static void setVerbose(bool verbose);
    static bool passes(Level level);

    // Receives every printed line; tests capture output through it. Null restores standard output.
    using Sink = std::function<void(const QString &line)>;
    static void setSink(Sink sink);
};
