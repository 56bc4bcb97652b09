/*
 * Builds the ordered list of tour steps from the module guides and supplies each step's card text.
 * Every guide becomes a navigation step aimed at "nav_<module>", and the first one also serves as
 * the welcome card. The billing and inventory guides are each followed by two extra steps that
 * keep the module's route and navigation index but aim at controls on that page, with their own
 * title and body. title and body choose an override first, then the welcome text, then the guide's
 * own text.
 */
#include "core/onboarding/spotlighttour.h"

using namespace Qt::Literals::StringLiterals;

QString SpotlightTourStep::title() const
{
    if (titleOverride)
        return *titleOverride;
    if (isWelcome)
        return u"Welcome to Zembira"_s;
    return guide.title;
}

QString SpotlightTourStep::body() const
{
    if (bodyOverride)
        return *bodyOverride;
    if (isWelcome)
        return u"Follow the highlights on each sidebar button to learn what every module does."_s;
    // bullets.value(0) gives an empty string when the guide has no bullets, so the body then ends
    // with the blank line after the tagline.
    return guide.tagline + u"\n\n"_s + guide.bullets.value(0);
}

QList<SpotlightTourStep> buildSpotlightTourSteps(bool customerModuleVisible)
{
    const QList<AppModuleGuide> guides = guidesForTour(customerModuleVisible);
    QList<SpotlightTourStep> steps;
    if (guides.isEmpty())
        return steps;
    auto step = [&](const AppModuleGuide &g) {
        SpotlightTourStep s;
        s.guide = g;
        s.targetId = u"nav_"_s + appModuleIdName(g.id);
        s.route = g.route;
        s.navIndex = navIndexForModule(g.id, customerModuleVisible);
        return s;
    };
    // Starting from the module's own step keeps its route and navIndex, so only the highlighted
    // control and the text change.
    auto extra = [&](const AppModuleGuide &g, const QString &target, const QString &title, const QString &body) {
        SpotlightTourStep s = step(g);
        s.targetId = target;
        s.titleOverride = title;
        s.bodyOverride = body;
        return s;
    };

    // The first guide gets no separate step: its navigation step carries the welcome text, which
    // is why the loop starts at 1.
    SpotlightTourStep welcome = step(guides.first());
    welcome.isWelcome = true;
    steps << welcome;
    for (qsizetype i = 1; i < guides.size(); ++i) {
        const AppModuleGuide &g = guides.at(i);
        steps << step(g);
        if (g.id == AppModuleId::billing) {
            steps << extra(
                g, u"billing_header"_s, u"Billing workspace"_s,
                u"This is your billing workspace. Pick items and switch between Grid, Quick, and Scan modes."_s);
            steps << extra(g, u"billing_checkout"_s, u"Checkout action"_s,
                           u"Use this button to complete the bill and print quickly."_s);
        } else if (g.id == AppModuleId::inventory) {
            steps << extra(g, u"inventory_search"_s, u"Search products"_s,
                           u"Find products by name or SKU to edit stock and pricing faster."_s);
            steps << extra(g, u"inventory_add"_s, u"Add product"_s,
                           u"Use Add Product to create new items with category, price, stock, and image."_s);
        }
    }
    return steps;
}
