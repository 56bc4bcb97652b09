/*
 * Gathers every dependency of the printer screens from one provider container in a single call.
 * Most fields are read once, here. The printer and the two USB services are wrapped as Live over
 * the container instead, so they are resolved when used.
 */
#include "features/printing/presentation/printerscreendeps.h"

#include "core/providers/providercontainer.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printsettings.h"

PrinterScreenDeps printerScreenDeps(ProviderContainer &c)
{
    // Designated initialisers must follow PrinterScreenDeps' member order, so a field added to the
    // struct needs its line in the same position here.
    return PrinterScreenDeps{.status = c.read(printerStatusProvider),
                             .printer = Live(c, connectedPrinterProvider),
                             .bluetooth = c.read(bluetoothManagerProvider),
                             .isScanning = c.read(isScanningProvider),
                             .scannedDevices = c.read(scannedDevicesProvider),
                             .adapterState = c.read(adapterStateProvider),
                             .connectedDevice = c.read(connectedDeviceProvider),
                             .usbAutoConnect = c.read(usbAutoConnectProvider),
                             .usbService = Live(c, printerServiceProvider),
                             .usbPlatform = Live(c, platformPrinterServiceProvider)};
}
