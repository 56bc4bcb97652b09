/*
 * Stands in for the host side of every plug-in channel the application uses. registerChannel wraps
 * each channel's fallback in a handler that logs the call, prefers an answer scripted with
 * answer(), and otherwise asks the fallback. A fallback clears handled for a method it does not
 * know, and the channel then reports not implemented. Fallbacks read and change the public fields
 * a test sets, such as preferences, folders, window state, the signed-in user and analytics. They
 * throw PlatformException to fail a call, and the handler turns that into a channel error. The
 * destructor detaches every handler.
 */
#include "fakeplugins.h"

#include <QDir>

#include "core/platform/binarymessenger.h"
#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"

FakePlugins::FakePlugins(BinaryMessenger *messenger, const QString &dataDir) : m_messenger(messenger)
{
    // The three folders are made under the given data folder before any channel is registered.
    documentsDir = dataDir + QStringLiteral("/documents");
    temporaryDir = dataDir + QStringLiteral("/tmp");
    downloadsDir = dataDir + QStringLiteral("/downloads");
    for (const QString &d : {documentsDir, temporaryDir, downloadsDir})
        QDir().mkpath(d);

    registerChannel(Channels::preferences, [this](const MethodCall &call, bool &handled) -> QVariant {
        const QVariantMap a = call.args();
        // getAll returns the whole preference map as it stands.
        if (call.method == u"getAll")
            return preferences;
        // Any method starting with set counts as a write and stores the value as sent, whatever
        // its type. When writes fail, the map is left unchanged.
        if (call.method.startsWith(u"set") || call.method == u"remove" || call.method == u"clear") {
            if (failPreferenceWrites)
                throw PlatformException(QStringLiteral("write_failed"), QStringLiteral("disk full"));
            if (call.method == u"remove")
                preferences.remove(a.value("key").toString());
            else if (call.method == u"clear")
                preferences.clear();
            else
                preferences.insert(a.value("key").toString(), a.value("value"));
            return true;
        }
        handled = false;
        return {};
    });
    registerChannel(Channels::pathProvider, [this](const MethodCall &call, bool &handled) -> QVariant {
        // The folder fields are read per call, so a test may repoint them after construction.
        if (call.method == u"getApplicationDocumentsDirectory")
            return documentsDir;
        if (call.method == u"getTemporaryDirectory")
            return temporaryDir;
        if (call.method == u"getDownloadsDirectory")
            return downloadsDir;
        handled = false;
        return {};
    });
    registerChannel(Channels::windowManager,
                    [this](const MethodCall &call, bool &handled) -> QVariant { return windowCall(call, handled); });
    registerChannel(Channels::firebaseCore, [this](const MethodCall &call, bool &handled) -> QVariant {
        if (call.method == u"initializeApp") {
            // With no app id set, initialisation fails. In that case hasApps answers false and
            // appId answers an empty string.
            if (!firebaseAppId)
                throw PlatformException(QStringLiteral("not-configured"), QStringLiteral("no Firebase configuration"));
            QVariantMap app;
            app.insert(QStringLiteral("name"), QStringLiteral("[DEFAULT]"));
            app.insert(QStringLiteral("appId"), *firebaseAppId);
            return app;
        }
        if (call.method == u"hasApps")
            return firebaseAppId.has_value();
        if (call.method == u"appId")
            return firebaseAppId.value_or(QString());
        handled = false;
        return {};
    });
    registerChannel(Channels::firebaseAnalytics,
                    [this](const MethodCall &call, bool &handled) -> QVariant { return analyticsCall(call, handled); });
    registerChannel(Channels::firebaseAuth, [this](const MethodCall &call, bool &handled) -> QVariant {
        if (call.method == u"currentUser")
            return authUser ? QVariant(*authUser) : QVariant();
        if (call.method == u"getIdToken") {
            if (!authUser)
                throw PlatformException(QStringLiteral("no-current-user"), QStringLiteral("No user is signed in."));
            return authIdToken;
        }
        if (call.method == u"signOut") {
            // Clears the user, so a later getIdToken fails with no-current-user.
            authUser.reset();
            return {};
        }
        handled = false;
        return {};
    });
    registerChannel(Channels::packageInfo, [this](const MethodCall &call, bool &handled) -> QVariant {
        if (call.method != u"getAll") {
            handled = false;
            return {};
        }
        QVariantMap m;
        m.insert(QStringLiteral("appName"), QStringLiteral("Zembira"));
        m.insert(QStringLiteral("packageName"), QStringLiteral("com.quimbarel.zembira"));
        m.insert(QStringLiteral("version"), appVersion);
        m.insert(QStringLiteral("buildNumber"), buildNumber);
        return m;
    });
    registerChannel(Channels::timezone, [this](const MethodCall &call, bool &handled) -> QVariant {
        if (call.method == u"getLocalTimezone")
            return localTimezone;
        handled = false;
        return {};
    });
    registerChannel(Channels::urlLauncher, [this](const MethodCall &call, bool &handled) -> QVariant {
        // launch and canLaunch both answer urlLaunchSucceeds.
        if (call.method == u"launch" || call.method == u"canLaunch")
            return urlLaunchSucceeds;
        handled = false;
        return {};
    });
    // Never clears handled, so every printing method is answered rather than reported as not
    // implemented.
    registerChannel(Channels::printing, [this](const MethodCall &call, bool &) -> QVariant {
        // The rest answers null, as the channels below.
        return call.method == u"layoutPdf" ? QVariant(printDialogPrints) : QVariant();
    });
    // Everything else records the call and succeeds with null unless a test scripts an answer.
    for (const QString &channel : {Channels::screenRetriever, Channels::filePicker, Channels::bleCentral,
                                   Channels::googleSignIn, Channels::share, Channels::secureStorage})
        registerChannel(channel, [](const MethodCall &, bool &) -> QVariant { return {}; });
}

FakePlugins::~FakePlugins()
{
    // Handlers capture this, so each is detached before the fake goes away.
    for (auto &c : m_channels)
        c->setMethodCallHandler(nullptr);
}

std::vector<RecordedCall> FakePlugins::callsOn(const QString &channel) const
{
    std::vector<RecordedCall> out;
    for (const auto &c : calls)
        if (c.channel == channel)
            out.push_back(c);
    return out;
}

void FakePlugins::answer(const QString &channel, const QString &method, Answer answer)
{
    // A later answer for the same channel and method replaces the earlier one, and it takes
    // precedence over the fallback for every later call.
    m_answers[channel][method] = std::move(answer);
}

void FakePlugins::unregister(const QString &channel)
{
    // Only the handler of the channel with that name is removed; the channel object stays in the
    // list.
    for (auto &c : m_channels)
        if (c->name() == channel)
            c->setMethodCallHandler(nullptr);
}

void FakePlugins::registerChannel(const QString &channel,
                                  std::function<QVariant(const MethodCall &, bool &handled)> fallback)
{
    auto ch = std::make_unique<MethodChannel>(channel, m_messenger);
    ch->setMethodCallHandler([this, channel, fallback](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        // Logged before anything can throw, so failed and unhandled calls also appear in calls.
        calls.push_back({channel, call.method, call.arguments});
        try {
            // value() on the nested maps yields an empty function when nothing is scripted, and an
            // empty function tests false.
            const auto scripted = m_answers.value(channel).value(call.method);
            if (scripted) {
                // A scripted answer may throw PlatformException too; the catch below reports it.
                result->success(scripted(call.arguments));
                return;
            }
            bool handled = true;
            const QVariant value = fallback(call, handled);
            if (handled)
                result->success(value);
            else
                result->notImplemented();
        } catch (const PlatformException &e) {
            result->error(e.code(), e.message(), e.details());
        }
    });
    m_channels.push_back(std::move(ch));
}

QVariant FakePlugins::windowCall(const MethodCall &call, bool &handled)
{
    const QVariantMap a = call.args();
    FakeWindowState &w = window;
    const QString &m = call.method;
    // Setters update the window state and answer null, queries answer the stored field, and any
    // other method clears handled.
    if (m == u"ensureInitialized")
        w.initialized = true;
    else if (m == u"waitUntilReadyToShow")
        return {};
    else if (m == u"setTitleBarStyle") {
        w.titleBarStyle = a.value(QStringLiteral("titleBarStyle")).toString();
        w.windowButtonVisibility = a.value(QStringLiteral("windowButtonVisibility")).toBool();
    } else if (m == u"isFullScreen")
        return w.fullScreen;
    else if (m == u"setFullScreen")
        w.fullScreen = a.value(QStringLiteral("isFullScreen")).toBool();
    else if (m == u"isMaximized")
        return w.maximized;
    else if (m == u"unmaximize")
        w.maximized = false;
    else if (m == u"isMinimized")
        return w.minimized;
    else if (m == u"restore")
        w.minimized = false;
    else if (m == u"setSize")
        w.size = QSizeF(a.value(QStringLiteral("width")).toDouble(), a.value(QStringLiteral("height")).toDouble());
    else if (m == u"center")
        ++w.centerCount;
    else if (m == u"setMinimumSize") {
        w.minimumSize =
            QSizeF(a.value(QStringLiteral("width")).toDouble(), a.value(QStringLiteral("height")).toDouble());
        w.devicePixelRatio = a.value(QStringLiteral("devicePixelRatio")).toDouble();
    } else if (m == u"setBackgroundColor")
        w.backgroundColor = a.value(QStringLiteral("color")).toLongLong();
    else if (m == u"setSkipTaskbar")
        w.skipTaskbar = a.value(QStringLiteral("isSkipTaskbar")).toBool();
    else if (m == u"setTitle")
        w.title = a.value(QStringLiteral("title")).toString();
    else if (m == u"show") {
        // show also clears minimized, as restore does.
        w.visible = true;
        w.minimized = false;
    } else if (m == u"focus")
        w.focused = true;
    else if (m == u"setPreventClose")
        w.preventClose = a.value(QStringLiteral("isPreventClose")).toBool();
    else if (m == u"destroy") {
        // destroy also hides the window.
        w.destroyed = true;
        w.visible = false;
    } else
        handled = false;
    return {};
}

QVariant FakePlugins::analyticsCall(const MethodCall &call, bool &handled)
{
    // Every analytics method, setters included, fails until an app id is set.
    if (!firebaseAppId)
        throw PlatformException(QStringLiteral("no-app"), QStringLiteral("No Firebase app is configured."));
    const QVariantMap a = call.args();
    auto record = [this](const QString &name, const QVariantMap &parameters) {
        // Events logged while collection is disabled are dropped, not kept for later.
        if (analyticsCollectionEnabled)
            analyticsEvents.push_back({name, parameters});
    };
    if (call.method == u"logEvent") {
        record(a.value(QStringLiteral("name")).toString(), a.value(QStringLiteral("parameters")).toMap());
    } else if (call.method == u"logScreenView") {
        QVariantMap p;
        // A screen view is stored as a screen_view event whose camel-case arguments become the
        // parameters screen_name and screen_class.
        p.insert(QStringLiteral("screen_name"), a.value(QStringLiteral("screenName")));
        p.insert(QStringLiteral("screen_class"), a.value(QStringLiteral("screenClass")));
        record(QStringLiteral("screen_view"), p);
    } else if (call.method == u"logAppOpen") {
        record(QStringLiteral("app_open"), {});
    } else if (call.method == u"setAnalyticsCollectionEnabled") {
        analyticsCollectionEnabled = a.value(QStringLiteral("enabled")).toBool();
    } else if (call.method == u"setDefaultEventParameters") {
        analyticsDefaults = a.value(QStringLiteral("parameters")).toMap();
    } else if (call.method == u"setUserProperty") {
        // Setting the same property name again overwrites its value.
        analyticsUserProperties.insert(a.value(QStringLiteral("name")).toString(), a.value(QStringLiteral("value")));
    } else {
        handled = false;
    }
    return {};
}

std::vector<FakeAnalyticsEvent> FakePlugins::analyticsEventsNamed(const QString &name) const
{
    std::vector<FakeAnalyticsEvent> out;
    // Matching events keep the order in which they were logged.
    for (const auto &e : analyticsEvents)
        if (e.name == name)
            out.push_back(e);
    return out;
}
