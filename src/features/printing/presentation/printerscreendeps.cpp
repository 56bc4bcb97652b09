#include "features/printing/presentation/printerscreendeps.h"

#include "core/providers/providercontainer.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printsettings.h"

PrinterScreenDeps printerScreenDeps(ProviderContainer &c)
{
    return PrinterScreenDeps{
        c.read(printerStatusProvider),  c.read(bluetoothManagerProvider), c.read(isScanningProvider),
        c.read(scannedDevicesProvider), c.read(adapterStateProvider),     c.read(connectedDeviceProvider),
        c.read(usbAutoConnectProvider), Live(c, printerServiceProvider),  Live(c, platformPrinterServiceProvider)};
}
