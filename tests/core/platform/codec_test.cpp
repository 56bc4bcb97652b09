/*
 * Pins down StandardMessageCodec, a pair of static functions that turn a QVariant into bytes and
 * back. Values of each carried type round-trip, and the byte layout is fixed. Hashes and string
 * lists are carried as maps and lists. Encoding refuses unsupported values and nesting that is too
 * deep, and decoding refuses truncated, padded or inconsistent input, both with CodecError.
 */
#include <QDate>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include "core/platform/standardmessagecodec.h"

TEST(StandardMessageCodec, RoundTripsEveryType)
{
    const QVariantMap nested{{"list", QVariantList{qint64(1), 2.5, QString("x"), QVariant()}},
                             {"map", QVariantMap{{"k", true}}}};
    // The cases sit at edges: both qint64 limits, a null QVariant, empty and multi-script strings,
    // strings of 300 and 70000 characters that need the two longer size forms, bytes including 0
    // and 0xff, and empty and nested containers.
    const QList<QVariant> cases{QVariant(),
                                true,
                                false,
                                qint64(0),
                                qint64(-1),
                                std::numeric_limits<qint64>::max(),
                                std::numeric_limits<qint64>::min(),
                                0.0,
                                -1.5e300,
                                QString(),
                                QString::fromUtf8("₹ हिंदी தமிழ்"),
                                QString(300, u'a'),
                                QString(70000, u'b'),
                                QByteArray("\x00\x01\xff", 3),
                                QVariantList{},
                                QVariantMap{},
                                nested};
    for (const QVariant &v : cases) {
        const QVariant back = StandardMessageCodec::decode(StandardMessageCodec::encode(v));
        EXPECT_EQ(back, v) << v.typeName();
    }
}

TEST(StandardMessageCodec, WireBytesAreFixed)
{
    // Little-endian whatever the machine, with one-byte sizes below 254 and the two markers above.
    EXPECT_EQ(StandardMessageCodec::encode(qint64(1)).toHex(), "040100000000000000");
    // Traced for the strings: 253 fits in one size byte, fd; 254 takes the fe marker followed by
    // 254 as two little-endian bytes, fe00; 65536 takes the ff marker followed by four bytes,
    // 00000100. The double 1.0 is its IEEE 754 bits in little-endian order.
    EXPECT_EQ(StandardMessageCodec::encode(1.0).toHex(), "06000000000000f03f");
    EXPECT_EQ(StandardMessageCodec::encode(QString(253, u'a')).left(2).toHex(), "07fd");
    EXPECT_EQ(StandardMessageCodec::encode(QString(254, u'a')).left(4).toHex(), "07fefe00");
    EXPECT_EQ(StandardMessageCodec::encode(QString(65536, u'a')).left(6).toHex(), "07ff00000100");
    // Lengths on each side of both thresholds must decode back to the same string.
    for (int n : {253, 254, 65535, 65536}) {
        const QString s(n, u'z');
        EXPECT_EQ(StandardMessageCodec::decode(StandardMessageCodec::encode(s)).toString(), s) << n;
    }
}

TEST(StandardMessageCodec, EncodesHashesAndStringListsAndRejectsWhatItCannotCarry)
{
    QVariantHash hash;
    hash.insert("b", qint64(2));
    hash.insert("a", QStringLiteral("x"));
    QVariantMap asMap;
    asMap.insert("a", QStringLiteral("x"));
    asMap.insert("b", qint64(2));
    // A hash and a map with the same entries give identical bytes, so the hash's entries are
    // written in the map's key order.
    EXPECT_EQ(StandardMessageCodec::encode(hash), StandardMessageCodec::encode(asMap));
    // A QStringList has no form of its own and comes back as a QVariantList of strings.
    EXPECT_EQ(StandardMessageCodec::decode(StandardMessageCodec::encode(QStringList{"p", "q"})),
              QVariant(QVariantList{QStringLiteral("p"), QStringLiteral("q")}));

    // An unsigned value is accepted only when it fits in qint64: the largest quint64 is refused,
    // while 5 decodes as a signed 5.
    EXPECT_THROW(StandardMessageCodec::encode(QVariant(std::numeric_limits<quint64>::max())), CodecError);
    EXPECT_EQ(StandardMessageCodec::decode(StandardMessageCodec::encode(QVariant(quint64(5)))).toLongLong(), 5);
    EXPECT_THROW(StandardMessageCodec::encode(QVariant(QDate(2024, 1, 1))), CodecError);
    // Wrapping 1 in kMaxDepth + 2 lists nests it past the limit, which encode must refuse.
    QVariant deep = qint64(1);
    for (int i = 0; i < StandardMessageCodec::kMaxDepth + 2; ++i)
        deep = QVariantList{deep};
    EXPECT_THROW(StandardMessageCodec::encode(deep), CodecError);
}

TEST(StandardMessageCodec, WidensIntegers)
{
    // An int comes back as qint64, so the decoded type is LongLong although the input was int.
    const QVariant back = StandardMessageCodec::decode(StandardMessageCodec::encode(QVariant(int(7))));
    EXPECT_EQ(back.typeId(), QMetaType::LongLong);
    EXPECT_EQ(back.toLongLong(), 7);
}

TEST(StandardMessageCodec, MalformedInputIsAnError)
{
    // Nesting a list inside a map lets the cuts land inside tags, sizes, keys and string bytes; n
    // runs from the empty array up to one byte short.
    const QByteArray good = StandardMessageCodec::encode(QVariantMap{{"a", QVariantList{qint64(1), QString("xyz")}}});
    // Every truncation of a valid message is rejected.
    for (int n = 0; n < good.size(); ++n)
        EXPECT_THROW(StandardMessageCodec::decode(good.left(n)), CodecError) << n;
    // Apart from cuts, decode must reject an unknown tag, a byte left over after a complete value,
    // a size larger than the bytes that follow, and a map key that is not a string.
    const QList<QByteArray> bad{
        QByteArray("\x63", 1),                                              // unknown tag
        good + QByteArray("\x00", 1),                                       // trailing byte
        QByteArray("\x0c\xff\xff\xff\xff\x7f", 6),                          // list claiming 2^31 elements
        QByteArray("\x0d\x01\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12), // non-string key
    };
    for (const QByteArray &b : bad)
        EXPECT_THROW(StandardMessageCodec::decode(b), CodecError) << b.toHex().toStdString();
    // 100000 bytes of 12, the list byte from the table above, followed by a zero nest list inside
    // list far past kMaxDepth; decode must end with CodecError.
    EXPECT_THROW(StandardMessageCodec::decode(QByteArray(100000, char(12)) + QByteArray(1, 0)), CodecError);
}
