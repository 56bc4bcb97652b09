#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

// One column of a companion: absent (left out of the statement), present with a value, or present
// with NULL. Absent is the default, so a companion only writes the columns its builder set:
//     ItemsCompanion change;
//     change.stockQty = 12;                 // present
//     change.hsnCode = std::nullopt;        // present NULL
template <class T> class ColumnValue
{
public:
    ColumnValue() = default;
    ColumnValue(T value) : m_present(true), m_value(std::move(value)) {}
    ColumnValue(std::nullopt_t) : m_present(true) {}
    // Present with the value, or present NULL when the optional is empty.
    ColumnValue(std::optional<T> value) : m_present(true), m_value(std::move(value)) {}
    template <class U>
    requires(std::is_constructible_v<T, U> && !std::is_same_v<std::decay_t<U>, T> &&
             !std::is_same_v<std::decay_t<U>, std::nullopt_t> && !std::is_same_v<std::decay_t<U>, std::optional<T>> &&
             !std::is_same_v<std::decay_t<U>, ColumnValue<T>>) ColumnValue(U &&value)
        : m_present(true), m_value(T(std::forward<U>(value)))
    {
    }

    static ColumnValue absent() { return {}; }
    static ColumnValue null() { return ColumnValue(std::nullopt); }

    bool isPresent() const { return m_present; }
    bool isAbsent() const { return !m_present; }
    // Present with NULL.
    bool isNull() const { return m_present && !m_value.has_value(); }
    // The present value (empty when absent or NULL).
    const std::optional<T> &value() const { return m_value; }
    // The present value, or `fallback` when absent; a present NULL stays NULL.
    std::optional<T> valueOr(const std::optional<T> &fallback) const { return m_present ? m_value : fallback; }

    friend bool operator==(const ColumnValue &a, const ColumnValue &b)
    {
        return a.m_present == b.m_present && a.m_value == b.m_value;
    }

private:
    bool m_present = false;
    std::optional<T> m_value;
};
