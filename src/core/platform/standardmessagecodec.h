#pragma once

#include <QByteArray>
#include <QVariant>

#include <stdexcept>

// Raised for a message that is truncated, carries an unknown tag or nests too deep, and for a value
// that has no encoding (an unsupported type, an unsigned integer beyond the int64 range).
class CodecError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A compact tagged binary encoding of the values that cross a platform channel: null, bool, int64,
// double, UTF-8 string, byte array, list and string-keyed map, nested. In memory they are QVariants
// of the types QVariant(), bool, qint64, double, QString, QByteArray, QVariantList and QVariantMap;
// smaller integer types are widened to int64, and a decoded integer is always a qint64; a QVariantHash
// and a QStringList are sent as a map and a list.
class StandardMessageCodec
{
public:
    static QByteArray encode(const QVariant &value);
    static QVariant decode(const QByteArray &bytes); // throws CodecError

    // Method-call envelopes.
    static QByteArray encodeMethodCall(const QString &method, const QVariant &arguments);
    static std::pair<QString, QVariant> decodeMethodCall(const QByteArray &bytes);
    static QByteArray encodeSuccessEnvelope(const QVariant &result);
    static QByteArray encodeErrorEnvelope(const QString &code, const QString &message, const QVariant &details);

    // The nesting limit keeps a hostile message from exhausting the stack.
    static constexpr int kMaxDepth = 64;
};
