/*
 * Carries method calls over a BinaryMessenger, encoded with StandardMessageCodec. invokeMethod
 * encodes a call, awaits the reply bytes and turns them into a value or a thrown
 * PlatformException. setMethodCallHandler decodes incoming calls and hands the plug-in a shared
 * MethodResult, which sends one reply envelope at most. An empty reply stands for an unknown
 * method on both sides: notImplemented sends one, and invokeMethod reads one as
 * MissingPluginException.
 */
#include "core/platform/methodchannel.h"

#include "core/platform/binarymessenger.h"
#include "core/platform/standardmessagecodec.h"

// When the last owner lets the result go unanswered it still replies, so the awaiting invokeMethod
// ends in a PlatformException instead of waiting.
MethodResult::~MethodResult()
{
    if (!m_answered)
        error(QStringLiteral("no_reply"), QStringLiteral("The plug-in dropped the call without answering."));
}

void MethodResult::success(const QVariant &result)
{
    if (m_answered)
        return;
    // Set before encoding, so a later call is ignored even when this one falls back to a
    // codec_error envelope.
    m_answered = true;
    QByteArray bytes;
    try {
        bytes = StandardMessageCodec::encodeSuccessEnvelope(result);
    } catch (const CodecError &e) {
        bytes =
            StandardMessageCodec::encodeErrorEnvelope(QStringLiteral("codec_error"), QString::fromUtf8(e.what()), {});
    }
    if (m_reply)
        m_reply(bytes);
}

void MethodResult::error(const QString &code, const QString &message, const QVariant &details)
{
    if (m_answered)
        return;
    m_answered = true;
    QByteArray bytes;
    try {
        bytes = StandardMessageCodec::encodeErrorEnvelope(code, message, details);
    } catch (const CodecError &) {
        // Details the codec cannot encode are dropped; the code and the message still reach the
        // caller.
        bytes = StandardMessageCodec::encodeErrorEnvelope(code, message, {});
    }
    if (m_reply)
        m_reply(bytes);
}

void MethodResult::notImplemented()
{
    if (m_answered)
        return;
    m_answered = true;
    if (m_reply)
        m_reply(QByteArray()); // an empty envelope
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) const
{
    if (!m_messenger)
        throw PlatformException(QStringLiteral("channel_error"), QStringLiteral("No messenger for ") + m_name);
    QByteArray call;
    try {
        call = StandardMessageCodec::encodeMethodCall(method, arguments);
    } catch (const CodecError &e) {
        throw PlatformException(QStringLiteral("codec_error"), QString::fromUtf8(e.what()));
    }
    const std::optional<QByteArray> reply = co_await m_messenger->sendAsync(m_name, call);
    // No reply and an empty reply both mean that nobody handled the method.
    if (!reply || reply->isEmpty())
        throw MissingPluginException(method, m_name);

    const QByteArray &bytes = *reply;
    // The first byte picks the envelope: 0 has the value in the bytes after it, 1 has an error,
    // and anything else is rejected.
    const quint8 kind = quint8(bytes.at(0));
    if (kind == 0) {
        QVariant value;
        try {
            value = StandardMessageCodec::decode(bytes.mid(1));
        } catch (const CodecError &e) {
            throw PlatformException(QStringLiteral("codec_error"), QString::fromUtf8(e.what()));
        }
        co_return value;
    }
    if (kind != 1)
        throw PlatformException(QStringLiteral("codec_error"), QStringLiteral("Unknown reply envelope"));

    // An error envelope holds code, message and details one after another: read them as a
    // three-element list.
    QVariantList parts;
    try {
        parts = StandardMessageCodec::decode(QByteArray("\x0c\x03", 2) + bytes.mid(1)).toList();
    } catch (const CodecError &e) {
        throw PlatformException(QStringLiteral("codec_error"), QString::fromUtf8(e.what()));
    }
    // QVariantList::value gives an empty QVariant for a part missing from a short list, so a short
    // error still throws.
    throw PlatformException(parts.value(0).toString(), parts.value(1).toString(), parts.value(2));
}

void MethodChannel::setMethodCallHandler(Handler handler) const
{
    if (!m_messenger)
        return;
    if (!handler) {
        m_messenger->setMessageHandler(m_name, nullptr);
        return;
    }
    m_messenger->setMessageHandler(m_name, [handler](const QByteArray &message, BinaryMessenger::Reply reply) {
        // Shared, so the handler may keep it and answer later; once the last copy is gone
        // unanswered, the destructor replies no_reply.
        auto result = std::make_shared<MethodResult>(reply);
        MethodCall call;
        try {
            std::tie(call.method, call.arguments) = StandardMessageCodec::decodeMethodCall(message);
        } catch (const CodecError &e) {
            result->error(QStringLiteral("codec_error"), QString::fromUtf8(e.what()));
            return;
        }
        // If the handler answered before throwing, that answer stands, because error() ignores a
        // result already answered.
        try {
            handler(call, result);
        } catch (const std::exception &e) {
            result->error(QStringLiteral("plugin_error"), QString::fromUtf8(e.what()));
        } catch (...) {
            result->error(QStringLiteral("plugin_error"), QStringLiteral("unknown error"));
        }
    });
}
