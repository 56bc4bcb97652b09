#include "features/inventory/data/itemsampleassets.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must stand outside a namespace. Calling it also keeps the generated resource
// object linked in when the module is a static library.
static bool registerItemSamples()
{
    Q_INIT_RESOURCE(item_samples);
    return true;
}

void ensureItemSampleAssets()
{
    static const bool registered = registerItemSamples();
    Q_UNUSED(registered);
}
