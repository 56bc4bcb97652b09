#pragma once

#include <QString>

#include <optional>

#include "core/state/enumnames.h"

// The register's layouts, stored by member name under "billing_mode".
enum class BillingMode { dashboard, quickEntry, scanner };

template <> struct EnumNames<BillingMode>
{
    static constexpr std::pair<BillingMode, QStringView> members[] = {{BillingMode::dashboard, u"dashboard"},
                                                                      {BillingMode::quickEntry, u"quickEntry"},
                                                                      {BillingMode::scanner, u"scanner"}};
};

namespace BillingModeKeys {
inline const QString billingMode = QStringLiteral("billing_mode");
}

inline QString billingModeName(BillingMode mode)
{
    return toName(mode);
}
// The member of exactly that name (letter case counts), or none.
inline std::optional<BillingMode> billingModeFromName(const QString &name)
{
    return fromName<BillingMode>(name);
}
