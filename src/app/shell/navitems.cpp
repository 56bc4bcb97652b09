/*
 * Lists the shell's navigation entries in a fixed order and maps a route path to an index in that
 * list. The two functions must agree: navIndexForLocation hard-codes the positions that navItems
 * produces, shifting Settings and Support down by one when Customers is left out.
 */
#include "app/shell/navitems.h"

using namespace Qt::Literals::StringLiterals;

QList<NavItem> navItems(bool customerModuleVisible)
{
    QList<NavItem> items = {
        {AppModuleId::dashboard, u"Dashboard"_s, u"Home"_s, u"/dashboard"_s, u"dashboard"_s},
        {AppModuleId::billing, u"Billing"_s, u"Billing"_s, u"/billing"_s, u"receipt_long"_s},
        {AppModuleId::inventory, u"Inventory"_s, u"Stock"_s, u"/items"_s, u"inventory"_s},
        {AppModuleId::reports, u"Reports"_s, u"Reports"_s, u"/reports"_s, u"bar_chart"_s},
        {AppModuleId::estimates, u"Estimates"_s, QString(), u"/quotations"_s, u"description"_s},
    };
    // Customers sits between Estimates and Settings only while visible, which moves every later
    // index by one.
    if (customerModuleVisible)
        items << NavItem{AppModuleId::customers, u"Customers"_s, QString(), u"/customers"_s, u"people"_s};
    items << NavItem{AppModuleId::settings, u"Settings"_s, QString(), u"/settings"_s, u"settings"_s};
    items << NavItem{AppModuleId::support, u"Support"_s, QString(), u"/support"_s, u"support_agent"_s};
    return items;
}

int navIndexForLocation(const QString &path, bool customerModuleVisible)
{
    if (path == u"/dashboard")
        return 0;
    if (path == u"/billing")
        return 1;
    if (path == u"/items")
        return 2;
    if (path == u"/reports")
        return 3;
    // The create page highlights Estimates as well.
    if (path == u"/quotations" || path == u"/quotations/create")
        return 4;
    if (path == u"/customers")
        return customerModuleVisible ? 5 : 4;
    if (path == u"/settings")
        return customerModuleVisible ? 6 : 5;
    if (path == u"/support")
        return customerModuleVisible ? 7 : 6;
    return 0;
}
