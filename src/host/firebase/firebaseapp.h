#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <stdexcept>

// The options of one Firebase app, as the installation's configuration file gives them. The API
// key is a secret: it is never logged and never sent back over a channel.
struct FirebaseOptions
{
    QString apiKey;
    QString appId;
    QString projectId;
    QString messagingSenderId;
    QString storageBucket;
    QString bundleId;

    // Reads a JSON object with the keys above. Throws FirebaseConfigError when the file is
    // unreadable, not a JSON object, or lacks apiKey or projectId; the error never quotes the key.
    static FirebaseOptions fromFile(const QString &path);
    // The options without the API key, for the application library.
    QVariantMap publicDescription() const;
};

class FirebaseConfigError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The host's Firebase apps. This build talks to no Firebase server: an app is the configured
// options, which the analytics and authentication plug-ins require before they answer.
class FirebaseApp
{
public:
    static constexpr const char *kDefaultName = "[DEFAULT]";

    // The default app, or null before it was configured.
    static FirebaseApp *defaultApp();
    // Configures the default app from the configuration file (HostPaths::firebaseOptionsFile). Answers
    // false and logs why when there is none or it is unusable. Configuring twice is an error the
    // caller avoids by checking defaultApp first; it is ignored with a warning.
    static bool configure();
    static bool configure(const FirebaseOptions &options);

    const QString &name() const { return m_name; }
    const FirebaseOptions &options() const { return m_options; }

    static void resetForTests();

private:
    FirebaseApp(QString name, FirebaseOptions options) : m_name(std::move(name)), m_options(std::move(options)) {}
    QString m_name;
    FirebaseOptions m_options;
};
