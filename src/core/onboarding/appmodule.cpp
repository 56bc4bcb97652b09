/*
 * Keeps the eight tour guides in one static list and derives the tour's list and the navigation
 * indexes from it and from AppModuleId's numeric order, which is taken as navigation order. When
 * the customers module is hidden, the tour drops its guide and every later module's navigation
 * index moves down by one.
 */
#include "core/onboarding/appmodule.h"

using namespace Qt::Literals::StringLiterals;

const QList<AppModuleGuide> &appModuleGuides()
{
    // Built once on first call and kept for the program's life, so the returned reference stays
    // valid; entries follow AppModuleId's order.
    static const QList<AppModuleGuide> guides = {
        {AppModuleId::dashboard,
         u"/dashboard"_s,
         u"Dashboard"_s,
         u"Your business at a glance"_s,
         u"dashboard"_s,
         {u"See today's sales, bill count, and low-stock alerts."_s}},
        {AppModuleId::billing,
         u"/billing"_s,
         u"Billing"_s,
         u"Fast checkout & receipts"_s,
         u"receipt_long"_s,
         {u"Search or tap items to add them to the cart."_s}},
        {AppModuleId::inventory,
         u"/items"_s,
         u"Inventory"_s,
         u"Products, stock & categories"_s,
         u"inventory"_s,
         {u"Add items with price, tax, barcode, and images."_s}},
        {AppModuleId::reports,
         u"/reports"_s,
         u"Reports"_s,
         u"Sales insights & exports"_s,
         u"bar_chart"_s,
         {u"View daily, weekly, and custom date-range sales."_s}},
        {AppModuleId::estimates,
         u"/quotations"_s,
         u"Estimates"_s,
         u"Quotes before you bill"_s,
         u"description"_s,
         {u"Create estimates for customers before checkout."_s}},
        {AppModuleId::customers,
         u"/customers"_s,
         u"Customers"_s,
         u"Contacts & loyalty"_s,
         u"people"_s,
         {u"Save customer name, phone, and visit history."_s}},
        {AppModuleId::settings,
         u"/settings"_s,
         u"Settings"_s,
         u"Store setup & preferences"_s,
         u"settings"_s,
         {u"Set shop name, logo, currency, and receipt footer."_s}},
        {AppModuleId::support,
         u"/support"_s,
         u"Support"_s,
         u"Help & contact"_s,
         u"support_agent"_s,
         {u"Find FAQs and troubleshooting tips."_s}},
    };
    return guides;
}

// Only the customers guide is ever dropped, and the rest keep their order.
QList<AppModuleGuide> guidesForTour(bool customerModuleVisible)
{
    QList<AppModuleGuide> out;
    for (const AppModuleGuide &g : appModuleGuides())
        if (customerModuleVisible || g.id != AppModuleId::customers)
            out << g;
    return out;
}

// The enum value is the index while customers show; when hidden, earlier modules keep theirs,
// customers gets -1 and later ones shift down: estimates stays 4, settings 6 becomes 5, support 7
// becomes 6.
int navIndexForModule(AppModuleId id, bool customerModuleVisible)
{
    const int index = int(id);
    if (customerModuleVisible || index < int(AppModuleId::customers))
        return index;
    if (id == AppModuleId::customers)
        return -1;
    return index - 1;
}
