#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The modules of the application, in navigation order.
enum class AppModuleId { dashboard, billing, inventory, reports, estimates, customers, settings, support };

QString appModuleIdName(AppModuleId id);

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
const AppModuleGuide &appModuleGuide(AppModuleId id);
// The guides the tour walks through: all, without the customers guide when that module is hidden.
QList<AppModuleGuide> guidesForTour(bool customerModuleVisible);
// The module's navigation item index; -1 for customers while that module is hidden.
int navIndexForModule(AppModuleId id, bool customerModuleVisible);
