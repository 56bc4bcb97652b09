#include "fakeplugins.h"

#include <QDir>

#include "core/platform/binarymessenger.h"
#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"

FakePlugins::FakePlugins(BinaryMessenger *messenger, const QString &dataDir) : m_messenger(messenger)
{
    documentsDir = dataDir + QStringLiteral("/documents");
    temporaryDir = dataDir + QStringLiteral("/tmp");
    downloadsDir = dataDir + QStringLiteral("/downloads");
    for (const QString &d : {documentsDir, temporaryDir, downloadsDir})
        QDir().mkpath(d);

    registerChannel(Channels::preferences, [this](const MethodCall &call, bool &handled) -> QVariant {
        const QVariantMap a = call.args();
        if (call.method == u"getAll")
            return preferences;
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
        if (call.method == u"getApplicationDocumentsDirectory")
            return documentsDir;
        if (call.method == u"getTemporaryDirectory")
            return temporaryDir;
        if (call.method == u"getDownloadsDirectory")
            return downloadsDir;
        handled = false;
        return {};
    });
    // Everything else records the call and succeeds with null unless a test scripts an answer.
    for (const QString &channel :
         {Channels::windowManager, Channels::screenRetriever, Channels::packageInfo, Channels::timezone,
          Channels::urlLauncher, Channels::firebaseCore, Channels::firebaseAnalytics, Channels::firebaseAuth,
          Channels::filePicker, Channels::bleCentral, Channels::googleSignIn, Channels::printing, Channels::share})
        registerChannel(channel, [](const MethodCall &, bool &) -> QVariant { return {}; });
}

FakePlugins::~FakePlugins()
{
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
    m_answers[channel][method] = std::move(answer);
}

void FakePlugins::unregister(const QString &channel)
{
    for (auto &c : m_channels)
        if (c->name() == channel)
            c->setMethodCallHandler(nullptr);
}

void FakePlugins::registerChannel(const QString &channel,
                                  std::function<QVariant(const MethodCall &, bool &handled)> fallback)
{
    auto ch = std::make_unique<MethodChannel>(channel, m_messenger);
    ch->setMethodCallHandler([this, channel, fallback](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        calls.push_back({channel, call.method, call.arguments});
        try {
            const auto scripted = m_answers.value(channel).value(call.method);
            if (scripted) {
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
