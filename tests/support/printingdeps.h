#pragma once

#include "core/platform/blecentral.h"
#include "core/platform/firstframegate.h"
#include "core/platform/preferences.h"
#include "core/providers/providercontainer.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/bluetoothmanager.h"
#include "features/printing/domain/bluetoothprinter.h"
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
                             [&c] { return c.read(platformPrinterServiceProvider); },
                             c.read(firstFrameGateProvider)};
}

// What a Bluetooth manager built by a test works with, from the test's container.
inline BluetoothManagerDeps bluetoothManagerDeps(ProviderContainer &c)
{
    return BluetoothManagerDeps{c.read(bleCentralProvider),       c.read(preferencesProvider),
                                c.read(bluetoothPrinterProvider), c.read(isScanningProvider),
                                c.read(scannedDevicesProvider),   c.read(connectionStateProvider),
                                c.read(connectedDeviceProvider),  c.read(adapterStateProvider)};
}
