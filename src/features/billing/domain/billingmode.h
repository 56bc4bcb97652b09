#pragma once

#include <QString>

#include <optional>

// The register's layouts, stored by member name under "billing_mode".
enum class BillingMode { dashboard, quickEntry, scanner };

namespace BillingModeKeys {
inline const QString billingMode = QStringLiteral("billing_mode");
}

QString billingModeName(BillingMode mode);
// The member of exactly that name (letter case counts), or none.
std::optional<BillingMode> billingModeFromName(const QString &name);
