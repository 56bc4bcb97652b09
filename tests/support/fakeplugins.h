#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BinaryMessenger;
class MethodChannel;
struct MethodCall;

// In-memory stand-ins for the host's plug-ins, registered on an in-process messenger.

struct RecordedCall
{
    QString channel;
    QString method;
    QVariant arguments;
};

// The main window as the fake window-control plug-in keeps it.
struct FakeWindowState
{
    bool initialized = false;
    QString titleBarStyle;
    bool windowButtonVisibility = true;
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;
    QSizeF size;
    QSizeF minimumSize;
    double devicePixelRatio = 1.0;
    int centerCount = 0;
    qint64 backgroundColor = 0; // ARGB
    bool skipTaskbar = false;
    QString title;
    bool visible = false;
    bool focused = false;
    bool preventClose = false;
    bool destroyed = false;
};

struct FakeAnalyticsEvent
{
    QString name;
    QVariantMap parameters; // as sent, without the default parameters
};

// Records every call on the channels it fakes. A scripted answer per method may be set; the fakes
// below answer the rest, and the channels without a fake answer success(null).
class FakePlugins
{
public:
    FakePlugins(BinaryMessenger *messenger, const QString &dataDir);
    ~FakePlugins();

    // The preference store's contents, typed as the real plug-in keeps them.
    QVariantMap preferences;
    // When set, every preference write answers an error.
    bool failPreferenceWrites = false;

    // The directories the paths plug-in answers (below the test's data folder).
    QString documentsDir;
    QString temporaryDir;
    QString downloadsDir;

    // Window control: the window's state, changed by the setters and read by the getters.
    FakeWindowState window;

    // Firebase: without an app identifier the installation has no configuration (initializeApp
    // answers "not-configured", hasApps false, analytics "no-app"), as the real plug-ins do.
    std::optional<QString> firebaseAppId;
    // What analytics received, in order; screen views and app-open are events too.
    std::vector<FakeAnalyticsEvent> analyticsEvents;
    QVariantMap analyticsDefaults;
    QVariantMap analyticsUserProperties;
    bool analyticsCollectionEnabled = true;
    // Authentication: the signed-in user ({uid, email, displayName, photoUrl}) and its identity
    // token; without a user currentUser answers null and getIdToken "no-current-user".
    std::optional<QVariantMap> authUser;
    QString authIdToken;

    // Package information, time zone and URL opening.
    QString appVersion = QStringLiteral("1.0.0");
    QString buildNumber = QStringLiteral("1");
    QString localTimezone = QStringLiteral("UTC");
    bool urlLaunchSucceeds = true;
    // The system print dialog (printing's layoutPdf): the user prints, or cancels when false.
    bool printDialogPrints = true;

    std::vector<RecordedCall> calls;
    std::vector<RecordedCall> callsOn(const QString &channel) const;
    std::vector<FakeAnalyticsEvent> analyticsEventsNamed(const QString &name) const;

    // Replaces the answer of one method of a channel: the handler gets the arguments and returns
    // the value (or throws PlatformException to answer an error).
    using Answer = std::function<QVariant(const QVariant &arguments)>;
    void answer(const QString &channel, const QString &method, Answer answer);
    // Removes a channel's handler, as if the plug-in were missing.
    void unregister(const QString &channel);

private:
    QVariant windowCall(const MethodCall &call, bool &handled);
    QVariant analyticsCall(const MethodCall &call, bool &handled);
    void registerChannel(const QString &channel, std::function<QVariant(const MethodCall &, bool &handled)> fallback);

    BinaryMessenger *m_messenger;
    std::vector<std::unique_ptr<MethodChannel>> m_channels;
    QHash<QString, QHash<QString, Answer>> m_answers;
};
