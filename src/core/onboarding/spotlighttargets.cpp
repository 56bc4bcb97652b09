/*
 * Resolves tour target ids to widget slots and measures the attached widget against another
 * widget. Each of the four screen targets is one function-local static slot shared by the whole
 * process, while navigation slots come from the caller's OnboardingNavKeys. spotlightKeyForTarget
 * picks between them by the id's prefix or exact text. spotlightRectForKey gives a rectangle only
 * when the slot's widget is showing, has a size and sits in the same top-level window.
 */
#include "core/onboarding/spotlighttargets.h"

using namespace Qt::Literals::StringLiterals;

SpotlightKey &SpotlightTargets::billingHeader()
{
    // A function-local static is built on the first call and lives for the process, so the screen
    // that attaches its widget and the tour that looks it up reach the same object.
    static SpotlightKey key;
    return key;
}

SpotlightKey &SpotlightTargets::billingCheckoutButton()
{
    static SpotlightKey key;
    return key;
}

SpotlightKey &SpotlightTargets::inventorySearchField()
{
    static SpotlightKey key;
    return key;
}

SpotlightKey &SpotlightTargets::inventoryAddProductButton()
{
    static SpotlightKey key;
    return key;
}

SpotlightKey *spotlightKeyForTarget(const QString &targetId, OnboardingNavKeys &navKeys)
{
    if (targetId.startsWith(u"nav_")) {
        // mid(4) skips the four characters of "nav_", so "nav_billing" hands "billing" to
        // fromName; a name that matches no module yields null rather than a key.
        const std::optional<AppModuleId> module = fromName<AppModuleId>(QStringView(targetId).mid(4));
        return module ? &navKeys.key(*module) : nullptr;
    }
    if (targetId == u"billing_header")
        return &SpotlightTargets::billingHeader();
    if (targetId == u"billing_checkout")
        return &SpotlightTargets::billingCheckoutButton();
    if (targetId == u"inventory_search")
        return &SpotlightTargets::inventorySearchField();
    if (targetId == u"inventory_add")
        return &SpotlightTargets::inventoryAddProductButton();
    return nullptr;
}

std::optional<QRect> spotlightRectForKey(const SpotlightKey *key, const QWidget *relativeTo)
{
    if (!key || !relativeTo)
        return std::nullopt;
    QWidget *w = key->widget();
    if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return std::nullopt;
    // Widgets in different windows have no shared coordinate frame for the mapping below.
    if (w->window() != relativeTo->window())
        return std::nullopt;
    // Both corners are mapped into the shared window and subtracted; e.g. the target at (200,40)
    // and relativeTo at (180,0) in the window give a rectangle at (20,40).
    const QPoint topLeft = w->mapTo(relativeTo->window(), QPoint(0, 0));
    const QPoint origin = relativeTo->mapTo(relativeTo->window(), QPoint(0, 0));
    return QRect(topLeft - origin, w->size());
}
