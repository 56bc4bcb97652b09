/*
 * Sends read, write and delete calls carrying the key, and the value for write, to the
 * secure-storage channel; failures come from the awaited channel call.
 */
#include "core/platform/securestorage.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

const Provider<SecureStorage> secureStorageProvider(u"secureStorageProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<SecureStorage>(c.messenger());
});

SecureStorage::SecureStorage(BinaryMessenger *messenger) : m_channel(Channels::secureStorage, messenger)
{
}

QCoro::Task<std::optional<QString>> SecureStorage::read(QString key)
{
    QVariantMap args{{u"key"_s, key}};
    const QVariant reply = co_await m_channel.invokeMethod(u"read"_s, std::move(args));
    // Any reply that is not text, null included, counts as an absent secret, while a stored empty
    // string is still returned as present.
    if (reply.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return reply.toString();
}

QCoro::Task<> SecureStorage::write(QString key, QString value)
{
    QVariantMap args{{u"key"_s, key}, {u"value"_s, value}};
    co_await m_channel.invokeMethod(u"write"_s, std::move(args));
}

QCoro::Task<> SecureStorage::remove(QString key)
{
    QVariantMap args{{u"key"_s, key}};
    // The channel method is named delete, not remove.
    co_await m_channel.invokeMethod(u"delete"_s, std::move(args));
}
