#include <gtest/gtest.h>

#include <QBluetoothLocalDevice>

#include "awaittask.h"
#include "core/platform/binarymessenger.h"
#include "core/platform/blecentral.h"
#include "host/plugins/ble_central/blecentralplugin.h"

using namespace Qt::Literals::StringLiterals;

TEST(BleCentralPlugin, SaysSoWithoutAnAdapter)
{
    if (!QBluetoothLocalDevice::allDevices().isEmpty())
        GTEST_SKIP() << "this machine has a Bluetooth adapter";
    BinaryMessenger messenger;
    BleCentralPlugin plugin(&messenger);
    BleCentral central(&messenger);
    EXPECT_FALSE(await(central.isSupported()));
    EXPECT_EQ(await(central.adapterState()), BleAdapterState::unavailable);
    EXPECT_TRUE(await(central.connectedDevices()).isEmpty());
    EXPECT_THROW(await(central.startScan(15000, 5000)), PlatformException);
    EXPECT_THROW(await(central.connect(BleDevice{u"AA:BB"_s, {}}, 1000)), PlatformException);
}
