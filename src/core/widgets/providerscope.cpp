/*
 * Stores the container as a dynamic property on a root widget and finds it by walking up parent
 * widgets. The nearest widget holding the property wins, so an inner attach shadows an outer one.
 */
#include "core/widgets/providerscope.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "core/providers/providercontainer.h"

namespace {
const char *kProperty = "zembiraProviderContainer";
}

void ProviderScope::attach(QWidget *root, ProviderContainer *container)
{
    root->setProperty(kProperty, QVariant::fromValue(static_cast<QObject *>(container)));
}

ProviderContainer *ProviderScope::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kProperty);
        if (v.isValid())
            return qobject_cast<ProviderContainer *>(v.value<QObject *>());
    }
    return nullptr;
}
