#pragma once

#include <QString>

#include <exception>
#include <functional>

// The area a message comes from; it is printed in brackets before the message ("[Printing] ...").
// Services still name themselves at the start of their message ("PrinterStatusNotifier: ...").
enum class LogTag {
    bootstrap,    // start-up and the root application
    firebase,     // Firebase initialisation
    analytics,    // analytics events and their plug-in
    appAnalytics, // the analytics facade's own configuration check
    host,         // the executable: paths, window
    plugins,      // the host's platform plug-ins
    platform,     // channels and the typed platform facades
    router,
    ui, // shared widgets
    onboarding,
    settings, // preference holders and the settings screens
    database,
    billing,
    printing,
    inventory,
    customers,
    estimates,
    purchases,
    returns,
    reports,
    dashboard,
    backup,
    support,
};
// The printed name ("Printing").
QString logTagName(LogTag tag);

// The one logging facade of the application library. Release builds print warnings and errors only;
// debug and info are dropped before any formatting.
class AppLog
{
public:
    enum class Level { Debug, Info, Warning, Error };

    static void d(LogTag tag, const QString &message, const QString &error = {});
    static void i(LogTag tag, const QString &message);
    static void w(LogTag tag, const QString &message, const QString &error = {}, const QString &stackTrace = {});
    static void e(LogTag tag, const QString &message, const QString &error, const QString &stackTrace = {});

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
