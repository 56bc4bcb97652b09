/*
 * Tests the BLE central plug-in through a BleCentral client on the same BinaryMessenger: the
 * client's calls cross the messenger, and answers and events come back as return values and
 * signals. StandInAdapterPlugin overrides the adapter hooks to report an adapter that is present
 * and in a state the test sets. It lets the test announce discovered devices with hear, and it
 * swaps the plug-in's clock for its public now field, so the window after which a device unheard
 * is dropped can be stepped one millisecond at a time.
 */
#include <gtest/gtest.h>

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>

#include "awaittask.h"
#include "core/platform/binarymessenger.h"
#include "core/platform/blecentral.h"
#include "host/plugins/ble_central/blecentralplugin.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The plug-in on a stand-in adapter that is switched on: discovery starts at once, hears what the
// test says, and the clock moves when the test moves it.
class StandInAdapterPlugin : public BleCentralPlugin
{
public:
    explicit StandInAdapterPlugin(BinaryMessenger *messenger) : BleCentralPlugin(messenger)
    {
        // The plug-in's clock reads now, so every timestamp comes from the test.
        m_now = [this] { return now; };
    }
    void hear(const QString &address, const QString &name)
    {
        // Marked as a Low Energy device, as the scan expects of what it hears.
        QBluetoothDeviceInfo info(QBluetoothAddress(address), name, 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        deviceHeard(info);
    }
    void switchAdapter(BleAdapterState next)
    {
        state = next;
        // Pushes the new state to watchers; setting state alone would not be reported.
        reportAdapterState();
    }
    using BleCentralPlugin::dropUnheard;

    qint64 now = 0;
    BleAdapterState state = BleAdapterState::on;

protected:
    bool hasAdapter() const override { return true; }
    BleAdapterState adapterState() const override { return state; }
    // An empty QString is returned, and startScan then completes in the tests below.
    QString startDiscovery(int) override { return {}; }
    void stopDiscovery() override {}
};
} // namespace

TEST(BleCentralPlugin, SaysSoWithoutAnAdapter)
{
    // The plain plug-in would find the real adapter, so the test only runs where none exists.
    if (!QBluetoothLocalDevice::allDevices().isEmpty())
        GTEST_SKIP() << "this machine has a Bluetooth adapter";
    BinaryMessenger messenger;
    BleCentralPlugin plugin(&messenger);
    BleCentral central(&messenger);
    EXPECT_FALSE(await(central.isSupported()));
    EXPECT_EQ(await(central.adapterState()), BleAdapterState::unavailable);
    EXPECT_TRUE(await(central.connectedDevices()).isEmpty());
    // Without an adapter, both scanning and connecting throw PlatformException.
    EXPECT_THROW(await(central.startScan(15000, 5000)), PlatformException);
    EXPECT_THROW(await(central.connect(BleDevice{u"AA:BB"_s, {}}, 1000)), PlatformException);

    // Watched, the adapter's state is reported too.
    std::optional<BleAdapterState> reported;
    QObject::connect(&central, &BleCentral::adapterStateChanged, [&](BleAdapterState s) { reported = s; });
    await(central.watchAdapterState());
    EXPECT_TRUE(pollUntil([&] { return reported == BleAdapterState::unavailable; }));
}

TEST(BleCentralPlugin, ReportsTheAdapterOnceWatchedAndAtEveryChange)
{
    BinaryMessenger messenger;
    StandInAdapterPlugin plugin(&messenger);
    BleCentral central(&messenger);
    QList<BleAdapterState> reported;
    QObject::connect(&central, &BleCentral::adapterStateChanged, [&](BleAdapterState s) { reported << s; });
    await(central.watchAdapterState());
    // Watching reports the current state once, before any change happens.
    ASSERT_TRUE(pollUntil([&] { return reported == QList{BleAdapterState::on}; }));
    plugin.switchAdapter(BleAdapterState::off);
    EXPECT_TRUE(pollUntil([&] { return reported == QList{BleAdapterState::on, BleAdapterState::off}; }));
}

TEST(BleCentralPlugin, AScanListsDevicesAsHeardAndDropsThoseUnheardForItsWindow)
{
    BinaryMessenger messenger;
    StandInAdapterPlugin plugin(&messenger);
    BleCentral central(&messenger);
    QStringList listed;
    QObject::connect(&central, &BleCentral::scanResults, [&](const QList<BleScanResult> &results) {
        listed.clear();
        for (const BleScanResult &r : results)
            listed << r.device.platformName;
    });
    await(central.startScan(15000, 5000));
    plugin.hear(u"AA:BB:CC:DD:EE:01"_s, u"Kitchen"_s);
    plugin.now = 1000;
    plugin.hear(u"AA:BB:CC:DD:EE:02"_s, u"Counter"_s);
    // Devices are listed in the order first heard.
    ASSERT_TRUE(pollUntil([&] { return listed == QStringList{u"Kitchen"_s, u"Counter"_s}; }));

    // Heard again, a device keeps its place; one unheard for exactly the window stays.
    plugin.now = 4000;
    plugin.hear(u"AA:BB:CC:DD:EE:02"_s, u"Counter"_s);
    plugin.now = 5000;
    plugin.dropUnheard();
    processEvents();
    EXPECT_EQ(listed, (QStringList{u"Kitchen"_s, u"Counter"_s}));
    // Longer than that, it goes; heard once more, it comes back at the end.
    plugin.now = 5001;
    plugin.dropUnheard();
    EXPECT_TRUE(pollUntil([&] { return listed == QStringList{u"Counter"_s}; }));
    plugin.now = 6000;
    plugin.hear(u"AA:BB:CC:DD:EE:01"_s, u"Kitchen"_s);
    EXPECT_TRUE(pollUntil([&] { return listed == QStringList{u"Counter"_s, u"Kitchen"_s}; }));

    // A new scan starts with no results.
    await(central.startScan(15000, 5000));
    plugin.hear(u"AA:BB:CC:DD:EE:03"_s, u"Bar"_s);
    EXPECT_TRUE(pollUntil([&] { return listed == QStringList{u"Bar"_s}; }));
}
