/*
 * Implements FilePicker on the file-picker channel. Each method packs its arguments into a map,
 * awaits the host's reply and turns a null or empty answer into none, which callers read as a
 * cancel. Nothing here catches errors, so any exception the channel raises reaches the caller
 * unchanged.
 */
#include "core/platform/filepicker.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

const Provider<FilePicker> filePickerProvider(u"filePickerProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<FilePicker>(c.messenger());
});

FilePicker::FilePicker(BinaryMessenger *messenger) : m_channel(Channels::filePicker, messenger)
{
}

QCoro::Task<std::optional<QString>> FilePicker::pickFile(QString title, QStringList nameFilters,
                                                         QString initialDirectory)
{
    QVariantMap args;
    args.insert(u"title"_s, title);
    args.insert(u"nameFilters"_s, QVariant(nameFilters));
    // An empty initialDirectory is left out of the map, so the host sees no key at all rather than
    // an empty string.
    if (!initialDirectory.isEmpty())
        args.insert(u"initialDirectory"_s, initialDirectory);
    const QVariant reply = co_await m_channel.invokeMethod(u"pickFile"_s, args);
    const QString path = reply.toString();
    // A null reply and an empty string both yield none, so a caller never receives an empty path.
    if (reply.isNull() || path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

QCoro::Task<std::optional<QString>> FilePicker::saveFile(QString title, QString suggestedName,
                                                         QStringList allowedExtensions)
{
    QVariantMap args;
    args.insert(u"title"_s, title);
    args.insert(u"suggestedName"_s, suggestedName);
    // The list is sent even when empty; the header reads an empty list as "any file".
    args.insert(u"allowedExtensions"_s, QVariant(allowedExtensions));
    const QVariant reply = co_await m_channel.invokeMethod(u"saveFile"_s, args);
    const QString path = reply.toString();
    if (reply.isNull() || path.isEmpty())
        co_return std::nullopt;
    co_return path;
}
