#pragma once

#include <functional>
#include <memory>

#include "core/providers/live.h"
#include "features/printing/domain/bluetoothmanager.h"

class ConnectedPrinter;
class PlatformPrinterService;
class PrinterService;
class PrinterStatusNotifier;
class ProviderContainer;
class UsbAutoConnectNotifier;

// What the printer connection screens work with: the app-wide printer status and the connected
// printer that test pages go through, the Bluetooth manager and the holders it publishes to, the USB
// auto-connect switch, and the USB services, taken when used so that a CUPS transport put in place
// later is the one they talk to.
struct PrinterScreenDeps
{
    std::shared_ptr<PrinterStatusNotifier> status;
    Live<ConnectedPrinter> printer;
    std::shared_ptr<BluetoothManager> bluetooth;
    std::shared_ptr<BleFlagNotifier> isScanning;
    std::shared_ptr<ScannedDevicesNotifier> scannedDevices;
    std::shared_ptr<BleAdapterStateNotifier> adapterState;
    std::shared_ptr<ConnectedDeviceNotifier> connectedDevice;
    std::shared_ptr<UsbAutoConnectNotifier> usbAutoConnect;
    Live<PrinterService> usbService;
    Live<PlatformPrinterService> usbPlatform;
};

// Fills it from the app's holders, where a route or an opener builds a printer screen.
PrinterScreenDeps printerScreenDeps(ProviderContainer &container);
