#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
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

// Records every call on the channels it fakes. A scripted answer per method may be set; other
// methods answer success(null).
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

    std::vector<RecordedCall> calls;
    std::vector<RecordedCall> callsOn(const QString &channel) const;

    // Replaces the answer of one method of a channel: the handler gets the arguments and returns
    // the value (or throws PlatformException to answer an error).
    using Answer = std::function<QVariant(const QVariant &arguments)>;
    void answer(const QString &channel, const QString &method, Answer answer);
    // Removes a channel's handler, as if the plug-in were missing.
    void unregister(const QString &channel);

private:
    void registerChannel(const QString &channel, std::function<QVariant(const MethodCall &, bool &handled)> fallback);

    BinaryMessenger *m_messenger;
    std::vector<std::unique_ptr<MethodChannel>> m_channels;
    QHash<QString, QHash<QString, Answer>> m_answers;
};
