/*
 * Sends files to the share channel and maps its text reply to a ShareResult. shareBytes first
 * writes the bytes into a new private folder under the temporary directory and then goes through
 * shareFiles. A second channel receives the host's copyFailed calls and passes them to the handler
 * set by setLateCopyFailureHandler, which stays installed until a null handler replaces it or the
 * object is destroyed.
 */
#include "core/platform/sharesheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

#include "core/platform/channels.h"
#include "core/platform/pathprovider.h"

using namespace Qt::Literals::StringLiterals;

const Provider<ShareSheet> shareSheetProvider(u"shareSheetProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<ShareSheet>(c.messenger());
});

namespace {
// Only the last element of a name is used: a name from outside must not place the file elsewhere.
QString safeFileName(const QString &name)
{
    // Backslashes become slashes first so that a Windows-style path such as a\b\c.pdf also yields
    // only c.pdf; an empty name, . or .. becomes file.
    QString base = QFileInfo(QString(name).replace(u'\\', u'/')).fileName().trimmed();
    if (base.isEmpty() || base == u"." || base == u"..")
        base = u"file"_s;
    return base;
}
} // namespace

ShareSheet::ShareSheet(BinaryMessenger *messenger)
    : m_channel(Channels::share, messenger), m_events(kShareEventsChannel, messenger), m_messenger(messenger)
{
}

ShareSheet::~ShareSheet()
{
    // The callback is cleared only if one was installed, so destroying an object that never
    // listened leaves the events channel alone.
    if (m_listening)
        m_events.setMethodCallHandler(nullptr);
}

void ShareSheet::setLateCopyFailureHandler(std::function<void(const QString &target)> handler)
{
    // m_listening records whether the destructor must clear the callback.
    m_listening = bool(handler);
    if (!handler) {
        m_events.setMethodCallHandler(nullptr);
        return;
    }
    // The handler is copied into the callback. Each copyFailed call is answered with success
    // before the handler runs, and any other method is answered as not implemented.
    m_events.setMethodCallHandler([handler](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        if (call.method != u"copyFailed") {
            result->notImplemented();
            return;
        }
        result->success();
        handler(call.args().value(u"target"_s).toString());
    });
}

QCoro::Task<ShareResult> ShareSheet::shareFiles(QStringList paths, QString text)
{
    QVariantMap args;
    args.insert(u"paths"_s, paths);
    args.insert(u"text"_s, text);
    const QVariant reply = co_await m_channel.invokeMethod(u"shareFiles"_s, args);
    const QString answer = reply.toString();
    if (answer == u"saved")
        co_return ShareResult::saved;
    if (answer == u"openedFolder")
        co_return ShareResult::openedFolder;
    // Any other answer, null or unknown text included, counts as dismissed.
    co_return ShareResult::dismissed;
}

QCoro::Task<ShareResult> ShareSheet::shareBytes(QByteArray bytes, QString fileName, QString text)
{
    // The path provider is made for this call from the messenger kept at construction.
    PathProvider pathProvider(m_messenger);
    const QString tempRoot = co_await pathProvider.temporaryDirectory();
    // The result of mkpath is not checked here; a root that cannot be made shows up as an invalid
    // QTemporaryDir below.
    QDir().mkpath(tempRoot);
    // A folder of our own (created 0700) per share: two shares of the same name never meet, and
    // nobody else can swap the file between writing and sharing.
    QTemporaryDir folder(tempRoot + u"/share-XXXXXX"_s);
    if (!folder.isValid())
        throw std::runtime_error("Could not create a folder for the shared file: " +
                                 folder.errorString().toStdString());
    // With auto-removal off, the folder and file outlive this coroutine, which ends once
    // shareFiles answers; nothing here deletes them afterwards.
    folder.setAutoRemove(false);
    const QString path = folder.filePath(safeFileName(fileName));
    QFile file(path);
    // NewOnly refuses a file that already exists; a short write or a failed flush also throws, and
    // the message names the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("Could not write " + path.toStdString() + ": " + file.errorString().toStdString());
    file.close();
    const QStringList paths{path};
    const ShareResult result = co_await shareFiles(paths, text);
    co_return result;
}
