#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/state/enumnames.h"

// The modules of the application, in navigation order.
enum class AppModuleId { dashboard, billing, inventory, reports, estimates, customers, settings, support };

template <> struct EnumNames<AppModuleId>
{
    static constexpr std::pair<AppModuleId, QStringView> members[] = {
        {AppModuleId::dashboard, u"dashboard"}, {AppModuleId::billing, u"billing"},
        {AppModuleId::inventory, u"inventory"}, {AppModuleId::reports, u"reports"},
        {AppModuleId::estimates, u"estimates"}, {AppModuleId::customers, u"customers"},
        {AppModuleId::settings, u"settings"},   {AppModuleId::support, u"support"}};
};

// The member name, which the module's navigation items and tour targets are named after.
inline QString appModuleIdName(AppModuleId id)
{
    return toName(id);
}

// What the tour says about one module.
struct AppModuleGuide
{
    AppModuleId id;
    QString route;
    QString title;
    QString tagline;
    // The name of the module's navigation icon (see AppIcons).
    QString icon;
    QStringList bullets;
};

// The eight guides in module order.
const QList<AppModuleGuide> &appModuleGuides();
// The guides the tour walks through: all, without the customers guide when that module is hidden.
QList<AppModuleGuide> guidesForTour(bool customerModuleVisible);
// The module's navigation item index; -1 for customers while that module is hidden.
int navIndexForModule(AppModuleId id, bool customerModuleVisible);
