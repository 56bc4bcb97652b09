/*
 * Reads the Firebase options from a JSON file and keeps the one default app in a static slot. The
 * argument-less configure finds the file through HostPaths, parses it with fromFile and hands the
 * options to configure(options), which fills the slot only while it is empty. defaultApp reads the
 * slot, and resetForTests empties it so a later configure can succeed again.
 */
#include "host/firebase/firebaseapp.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/logging/applog.h"
#include "host/hostpaths.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A function-local static is built on first use and lives until the process exits.
std::unique_ptr<FirebaseApp> &defaultSlot()
{
    static std::unique_ptr<FirebaseApp> app;
    return app;
}
} // namespace

FirebaseOptions FirebaseOptions::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FirebaseConfigError("cannot read the Firebase configuration file");
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw FirebaseConfigError("the Firebase configuration file is not a JSON object");
    const QJsonObject o = doc.object();
    FirebaseOptions options;
    // A missing key, or a value that is not a string, reads as an empty string.
    options.apiKey = o.value(u"apiKey"_s).toString();
    options.appId = o.value(u"appId"_s).toString();
    options.projectId = o.value(u"projectId"_s).toString();
    options.messagingSenderId = o.value(u"messagingSenderId"_s).toString();
    options.storageBucket = o.value(u"storageBucket"_s).toString();
    options.bundleId = o.value(u"bundleId"_s).toString();
    // trimmed makes a value of only spaces count as missing; the other four fields may stay empty.
    if (options.apiKey.trimmed().isEmpty())
        throw FirebaseConfigError("the Firebase configuration has no apiKey");
    if (options.projectId.trimmed().isEmpty())
        throw FirebaseConfigError("the Firebase configuration has no projectId");
    return options;
}

QVariantMap FirebaseOptions::publicDescription() const
{
    QVariantMap m;
    m.insert(u"appId"_s, appId);
    m.insert(u"projectId"_s, projectId);
    m.insert(u"messagingSenderId"_s, messagingSenderId);
    m.insert(u"storageBucket"_s, storageBucket);
    m.insert(u"bundleId"_s, bundleId);
    return m;
}

FirebaseApp *FirebaseApp::defaultApp()
{
    return defaultSlot().get();
}

bool FirebaseApp::configure()
{
    const QString path = HostPaths::firebaseOptionsFile();
    // An empty path means the configuration folder could not be made.
    if (path.isEmpty() || !QFile::exists(path)) {
        AppLog::i(LogTag::firebase, u"No configuration file; Firebase stays off"_s);
        return false;
    }
    try {
        return configure(FirebaseOptions::fromFile(path));
    } catch (const FirebaseConfigError &e) {
        AppLog::w(LogTag::firebase, u"Configuration unusable"_s, AppLog::describe(e));
        return false;
    }
}

bool FirebaseApp::configure(const FirebaseOptions &options)
{
    if (defaultSlot()) {
        AppLog::w(LogTag::firebase, u"Default app already configured"_s);
        return false;
    }
    // reset with new, since make_unique cannot reach the private constructor.
    defaultSlot().reset(new FirebaseApp(QString::fromLatin1(kDefaultName), options));
    AppLog::d(LogTag::firebase, u"Default app configured for project "_s + options.projectId);
    return true;
}

void FirebaseApp::resetForTests()
{
    defaultSlot().reset();
}
