#pragma once

#include "core/platform/blecentral.h"
#include "core/platform/preferences.h"
#include "core/providers/providercontainer.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/bluetoothmanager.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"

// What a printer status holder built by a test works with, from the test's container, as the
// holder's own provider fills it.
inline PrinterStatusDeps printerStatusDeps(ProviderContainer &c)
{
    return PrinterStatusDeps{c.read(preferencesProvider),
                             c.read(bleCentralProvider),
                             c.read(bluetoothManagerProvider),
                             c.read(connectedDeviceProvider),
                             [&c] { return c.read(printerServiceProvider); },
                             [&c] { return c.read(platformPrinterServiceProvider); }};
}
