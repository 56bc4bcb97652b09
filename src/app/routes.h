#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/providers/providercontainer.h"
#include "core/router/approuter.h"

// The app's route table: every path with its page.
QList<RouteDefinition> appRoutes();
// The app's redirect: hidden customers to the dashboard, "/cloud-sync" to the backup settings.
std::optional<QString> appRedirect(ProviderContainer &container, const QString &path);

// One router per application view (auto-disposing: it lives while the root view watches it).
extern const Provider<AppRouter> appRouterProvider;
