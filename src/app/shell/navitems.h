#pragma once

#include <QList>
#include <QString>

#include "core/onboarding/appmodule.h"

// One entry of the shell's navigation.
struct NavItem
{
    AppModuleId module;
    QString railLabel;
    // The bottom bar's label; empty for items that live in the "More" sheet.
    QString barLabel;
    QString route;
    QString icon;
};

// The navigation items for the customer-module switch: Customers only while it is visible.
QList<NavItem> navItems(bool customerModuleVisible);
// The highlighted item for a location path; any other location highlights the dashboard.
int navIndexForLocation(const QString &path, bool customerModuleVisible);
