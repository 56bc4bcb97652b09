#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

#include "core/onboarding/appmodule.h"

// A slot that one widget can be attached to, so that the tour can find and measure it.
class SpotlightKey
{
public:
    void attach(QWidget *widget) { m_widget = widget; }
    QWidget *widget() const { return m_widget.data(); }

private:
    QPointer<QWidget> m_widget;
};

// The process-wide tour targets on other screens: the register's header and Checkout button, the
// products screen's search field and add-product button. Those screens attach their widgets.
class SpotlightTargets
{
public:
    static SpotlightKey &billingHeader();
    static SpotlightKey &billingCheckoutButton();
    static SpotlightKey &inventorySearchField();
    static SpotlightKey &inventoryAddProductButton();
};

// The eight navigation keys of one shell, one per module; the shell attaches its navigation icons.
class OnboardingNavKeys
{
public:
    SpotlightKey &key(AppModuleId id) { return m_keys[int(id)]; }

private:
    SpotlightKey m_keys[8];
};

// The key a target id names: "nav_<module>" a navigation key, "billing_header", "billing_checkout",
// "inventory_search" and "inventory_add" the screens' keys; null for any other id.
SpotlightKey *spotlightKeyForTarget(const QString &targetId, OnboardingNavKeys &navKeys);

// The widget's rectangle in the coordinates of `relativeTo`; none when nothing is attached, it is
// not shown, or it has no size yet.
std::optional<QRect> spotlightRectForKey(const SpotlightKey *key, const QWidget *relativeTo);
