#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <type_traits>
#include <utility>

// The text names of an enumeration's members: the form in which preferences store them. Each
// enumeration kept by name specialises EnumNames beside its declaration with its table, e.g.
//
//   template <> struct EnumNames<StaffRole>
//   {
//       static constexpr std::pair<StaffRole, QStringView> members[] = {
//           {StaffRole::admin, u"admin"}, {StaffRole::cashier, u"cashier"}};
//   };
template <class E> struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::members; };

// The member's name; empty for a value the table does not list.
template <NamedEnum E> QString toName(E value)
{
    for (const auto &[member, name] : EnumNames<E>::members)
        if (member == value)
            return name.toString();
    return {};
}

// The member of exactly that name (letter case counts), or none.
template <NamedEnum E> std::optional<E> fromName(QStringView name)
{
    for (const auto &[member, memberName] : EnumNames<E>::members)
        if (memberName == name)
            return member;
    return std::nullopt;
}

// The member of exactly that name, or `fallback` for any other text.
template <NamedEnum E> E fromName(QStringView name, E fallback)
{
    return fromName<E>(name).value_or(fallback);
}
