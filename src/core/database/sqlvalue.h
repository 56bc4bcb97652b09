/*
 * Holds one SQL value as a variant whose index matches Type: 0 is NULL, 1 integer, 2 real, 3 text
 * and 4 blob, so type() is a plain cast of the index. Integer-like inputs and bools are widened to
 * qint64, date-times become seconds, and an empty optional stays NULL. Statement, a friend, reads
 * the variant directly to bind it.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <optional>
#include <variant>

// One bound statement parameter or one read column value: NULL, integer, real, text or blob.
// Flags bind as 0/1 and date-times as whole Unix seconds.
class SqlValue
{
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(std::nullopt_t) {}
    SqlValue(int v) : m_v(qint64(v)) {}
    SqlValue(long v) : m_v(qint64(v)) {}
    SqlValue(long long v) : m_v(qint64(v)) {}
    SqlValue(unsigned v) : m_v(qint64(v)) {}
    SqlValue(bool v) : m_v(qint64(v ? 1 : 0)) {}
    SqlValue(double v) : m_v(v) {}
    SqlValue(QString v) : m_v(std::move(v)) {}
    SqlValue(const char *v) : m_v(QString::fromUtf8(v)) {}
    SqlValue(QByteArray v) : m_v(std::move(v)) {}
    SqlValue(const QDateTime &v) : m_v(qint64(v.toSecsSinceEpoch())) {}
    // An engaged optional converts its contained value through the matching constructor. An empty
    // one leaves the default monostate, which is NULL.
    template <class T> SqlValue(const std::optional<T> &v)
    {
        if (v)
            *this = SqlValue(*v);
    }

    Type type() const { return Type(m_v.index()); }
    bool isNull() const { return m_v.index() == 0; }
    qint64 toInt() const;
    double toDouble() const;
    QString toText() const;
    // Only a blob yields bytes; every other type gives an empty array.
    QByteArray toBlob() const { return m_v.index() == 4 ? std::get<4>(m_v) : QByteArray(); }

    // Compares both type and value, so integer 1 and real 1.0 are not equal.
    friend bool operator==(const SqlValue &a, const SqlValue &b) { return a.m_v == b.m_v; }

private:
    friend class Statement;
    std::variant<std::monostate, qint64, double, QString, QByteArray> m_v;
};

// Text is parsed with toLongLong, which yields 0 for text that is not an integer. Reals truncate
// toward zero, so 2.9 gives 2. NULL and blob give 0.
inline qint64 SqlValue::toInt() const
{
    switch (m_v.index()) {
    case 1:
        return std::get<1>(m_v);
    case 2:
        return qint64(std::get<2>(m_v));
    case 3:
        return std::get<3>(m_v).toLongLong();
    default:
        return 0;
    }
}

inline double SqlValue::toDouble() const
{
    switch (m_v.index()) {
    case 1:
        return double(std::get<1>(m_v));
    case 2:
        return std::get<2>(m_v);
    case 3:
        return std::get<3>(m_v).toDouble();
    default:
        return 0.0;
    }
}

// Blob bytes are decoded as UTF-8, and NULL gives a null QString.
inline QString SqlValue::toText() const
{
    switch (m_v.index()) {
    case 1:
        return QString::number(std::get<1>(m_v));
    case 2:
        return QString::number(std::get<2>(m_v));
    case 3:
        return std::get<3>(m_v);
    case 4:
        return QString::fromUtf8(std::get<4>(m_v));
    default:
        return {};
    }
}
