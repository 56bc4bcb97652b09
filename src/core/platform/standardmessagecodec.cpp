/*
 * Encodes QVariant values into a tagged binary form and decodes them back. It also encodes method
 * calls (the method name, then the arguments) and success or error envelopes that start with a 0
 * or 1 byte. writeValue recurses through lists and maps while counting depth, and Reader walks a
 * byte buffer by position, checking each read against the bytes left. Decoding requires the whole
 * buffer to be used, and both directions throw CodecError on anything they cannot represent.
 */
#include "core/platform/standardmessagecodec.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

// Every encoded value starts with one of these tag bytes; any other tag value makes readValue
// throw.
enum Tag : quint8 {
    Null = 0,
    True = 1,
    False = 2,
    Int64 = 4,
    Float64 = 6,
    String = 7,
    Bytes = 8,
    List = 12,
    Map = 13,
};

// Multi-byte values are little-endian on the wire whatever the machine's byte order.
template <class T> void appendLittleEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, qsizetype(sizeof(T)));
}

void writeSize(QByteArray &out, quint64 size)
{
    // Small sizes take one byte; larger ones a marker and a fixed-width value.
    if (size < 254) {
        // Example: size 10 is the single byte 10; 300 becomes 254 followed by two bytes; 70000
        // becomes 255 followed by four bytes.
        out.append(char(size));
    } else if (size <= 0xFFFF) {
        out.append(char(254));
        appendLittleEndian(out, quint16(size));
    } else if (size <= 0xFFFFFFFFu) {
        out.append(char(255));
        appendLittleEndian(out, quint32(size));
    } else {
        throw CodecError("value too large for a message");
    }
}

void writeValue(QByteArray &out, const QVariant &value, int depth)
{
    // Depth starts at 0 at the top and rises by one per nested element, so at most kMaxDepth + 1
    // levels are written.
    if (depth > StandardMessageCodec::kMaxDepth)
        throw CodecError("value nests too deep");
    // An invalid variant has no known type and is written as the Null tag.
    if (!value.isValid() || value.isNull()) {
        // A null QString or QByteArray inside a variant is still a value of that type.
        const int type = value.typeId();
        if (type == QMetaType::QString) {
            out.append(char(String));
            writeSize(out, 0);
            return;
        }
        if (type == QMetaType::QByteArray) {
            out.append(char(Bytes));
            writeSize(out, 0);
            return;
        }
        // A list or map that reports null does not become Null; it falls through to the switch and
        // is written with its elements.
        if (type != QMetaType::QVariantList && type != QMetaType::QVariantMap) {
            out.append(char(Null));
            return;
        }
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        out.append(char(value.toBool() ? True : False));
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // An unsigned value above the int64 range would arrive as a negative number.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw CodecError("unsigned integer out of the int64 range");
        [[fallthrough]];
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        out.append(char(Int64));
        // Every narrower integer widens to eight bytes; e.g. an Int of -1 writes tag 4 followed by
        // eight 0xFF bytes.
        appendLittleEndian(out, qint64(value.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        // A float is widened to double, and the double's bit pattern is copied through memcpy, so
        // NaN and infinities pass unchanged.
        out.append(char(Float64));
        quint64 bits;
        const double v = value.toDouble();
        std::memcpy(&bits, &v, 8);
        appendLittleEndian(out, bits);
        return;
    }
    case QMetaType::QString: {
        out.append(char(String));
        // The size is the UTF-8 byte count, not the character count: é writes size 2.
        const QByteArray utf8 = value.toString().toUtf8();
        writeSize(out, quint64(utf8.size()));
        out.append(utf8);
        return;
    }
    case QMetaType::QByteArray: {
        out.append(char(Bytes));
        const QByteArray bytes = value.toByteArray();
        writeSize(out, quint64(bytes.size()));
        out.append(bytes);
        return;
    }
    case QMetaType::QStringList:
    // A QStringList is converted to a list of string variants and written as a generic list, so it
    // decodes as a QVariantList.
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out.append(char(List));
        writeSize(out, quint64(list.size()));
        for (const QVariant &v : list)
            writeValue(out, v, depth + 1);
        return;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A hash goes out in key order too, so that equal values encode to equal bytes.
        const QVariantMap map = value.toMap();
        out.append(char(Map));
        writeSize(out, quint64(map.size()));
        // Each key is written as a string value ahead of its value, which is what Reader expects
        // when it reads a map.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            writeValue(out, it.key(), depth + 1);
            writeValue(out, it.value(), depth + 1);
        }
        return;
    }
    default:
        // Any other type, such as a QDateTime, throws with its type name.
        throw CodecError(std::string("unsupported value type: ") + value.typeName());
    }
}

class Reader
{
public:
    // Reader keeps only a raw pointer into the bytes, so the QByteArray must outlive it; decode
    // and decodeMethodCall use it within the same call.
    explicit Reader(const QByteArray &bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    bool atEnd() const { return m_pos == m_size; }

    QVariant readValue(int depth)
    {
        if (depth > StandardMessageCodec::kMaxDepth)
            throw CodecError("message nests too deep");
        const quint8 tag = readByte();
        switch (tag) {
        case Null:
            return QVariant();
        case True:
            return QVariant(true);
        case False:
            return QVariant(false);
        case Int64:
            // The eight bytes are read unsigned and reinterpreted as qint64, so the sign comes
            // back intact.
            return QVariant(qint64(readLittleEndian<quint64>()));
        case Float64: {
            const quint64 bits = readLittleEndian<quint64>();
            double v;
            std::memcpy(&v, &bits, 8);
            return QVariant(v);
        }
        case String: {
            const qsizetype n = readSize();
            const char *p = take(n);
            // The UTF-8 is not validated here; QString::fromUtf8 decides how malformed bytes read.
            return QVariant(QString::fromUtf8(p, n));
        }
        case Bytes: {
            const qsizetype n = readSize();
            const char *p = take(n);
            return QVariant(QByteArray(p, n));
        }
        case List: {
            const qsizetype n = readSize();
            // Checked before reserve, so a count of 65535 in a 10-byte message throws before any
            // memory is reserved.
            ensureElements(n);
            QVariantList list;
            list.reserve(n);
            for (qsizetype i = 0; i < n; ++i)
                list.append(readValue(depth + 1));
            return list;
        }
        case Map: {
            const qsizetype n = readSize();
            // Each entry holds a key and a value, each at least one byte, hence n × 2.
            ensureElements(n * 2);
            QVariantMap map;
            for (qsizetype i = 0; i < n; ++i) {
                const QVariant key = readValue(depth + 1);
                if (key.typeId() != QMetaType::QString)
                    throw CodecError("map key is not a string");
                // A repeated key keeps the value that came last, because insert overwrites.
                map.insert(key.toString(), readValue(depth + 1));
            }
            return map;
        }
        default:
            throw CodecError("unknown tag " + std::to_string(tag));
        }
    }

private:
    quint8 readByte()
    {
        if (m_pos >= m_size)
            throw CodecError("message truncated");
        return quint8(m_data[m_pos++]);
    }
    template <class T> T readLittleEndian() { return qFromLittleEndian<T>(take(qsizetype(sizeof(T)))); }
    const char *take(qsizetype n)
    {
        // Comparing n with m_size - m_pos, rather than m_pos + n with m_size, avoids an
        // overflowing sum for a huge n.
        if (n < 0 || n > m_size - m_pos)
            throw CodecError("message truncated");
        const char *p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    qsizetype readSize()
    {
        const quint8 b = readByte();
        if (b < 254)
            return b;
        if (b == 254)
            return readLittleEndian<quint16>();
        // Marker 255 reads four bytes, which allows sizes up to 0xFFFFFFFF.
        return qsizetype(readLittleEndian<quint32>());
    }
    // Every element takes at least one byte: a count beyond the remaining bytes is a lie.
    void ensureElements(qsizetype n)
    {
        if (n > m_size - m_pos)
            throw CodecError("message truncated");
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

} // namespace

QByteArray StandardMessageCodec::encode(const QVariant &value)
{
    QByteArray out;
    writeValue(out, value, 0);
    return out;
}

QVariant StandardMessageCodec::decode(const QByteArray &bytes)
{
    Reader reader(bytes);
    QVariant v = reader.readValue(0);
    // A complete value followed by even one extra byte throws, so two messages joined together are
    // refused.
    if (!reader.atEnd())
        throw CodecError("trailing bytes after message");
    return v;
}

QByteArray StandardMessageCodec::encodeMethodCall(const QString &method, const QVariant &arguments)
{
    QByteArray out;
    // The method name is written as a plain string value; decodeMethodCall rejects a first value
    // that is not a string.
    writeValue(out, method, 0);
    writeValue(out, arguments, 0);
    return out;
}

std::pair<QString, QVariant> StandardMessageCodec::decodeMethodCall(const QByteArray &bytes)
{
    Reader reader(bytes);
    const QVariant method = reader.readValue(0);
    if (method.typeId() != QMetaType::QString)
        throw CodecError("method name is not a string");
    QVariant args = reader.readValue(0);
    if (!reader.atEnd())
        throw CodecError("trailing bytes after method call");
    return {method.toString(), args};
}

QByteArray StandardMessageCodec::encodeSuccessEnvelope(const QVariant &result)
{
    QByteArray out;
    // A leading 0 marks success, and the result follows as one value.
    out.append(char(0));
    writeValue(out, result, 0);
    return out;
}

QByteArray StandardMessageCodec::encodeErrorEnvelope(const QString &code, const QString &message,
                                                     const QVariant &details)
{
    QByteArray out;
    // A leading 1 marks an error, followed by the code, the message and the details as three
    // values; null details are written as the Null tag.
    out.append(char(1));
    writeValue(out, code, 0);
    writeValue(out, message, 0);
    writeValue(out, details, 0);
    return out;
}
