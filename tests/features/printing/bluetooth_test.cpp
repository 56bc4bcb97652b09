/*
 * Drives BluetoothPrinter and BluetoothManager against a FakeBleCentral that records each write,
 * its size, the peak number of writes in flight and the bytes it received. Each test builds a
 * BleEnv, shapes the fake (MTU, services, write delay, a failing write, a dropped link), awaits
 * one coroutine and then checks what the fake recorded. The chunk size comes from the MTU, the
 * characteristic from the offered services, and the manager's reconnect from the fake's connected
 * flag, so each test sets these before its first await.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "core/platform/blecentral.h"
#include "core/platform/preferences.h"
#include "features/printing/domain/bluetoothmanager.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/printerstatus.h"
#include "fakeblecentral.h"
#include "printingdeps.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Test environment holding the container's shared printer and a fake central bound to its
// messenger, with the link starting up.
struct BleEnv : TestEnv
{
    BleEnv()
    {
        printer = container().read(bluetoothPrinterProvider);
        // Bounds how long resolveChunkSize waits for a late MTU report; the late report in
        // ChunkSizesFollowTheMtu comes 20 ms in, well inside this.
        printer->mtuWaitMs = 300;
        fake.connected = true;
    }
    // Lets pending events run before the fake and the printer are destroyed.
    ~BleEnv() { processEvents(); }

    // Byte counts of the recorded writes in the order they were made, e.g. 182, 182, 182, 182,
    // 182, 90 for 1000 bytes.
    std::vector<int> sizes() const
    {
        std::vector<int> out;
        for (const auto &w : fake.writes)
            out.push_back(w.size);
        return out;
    }

    FakeBleCentral fake{&messenger()};
    std::shared_ptr<BluetoothPrinter> printer;
};

} // namespace

TEST(BluetoothTransfer, ChunkSizesFollowTheMtu)
{
    struct Case
    {
        int mtu;
        std::optional<int> reportedLater;
        int chunk;
    };
    // An MTU of 185 yields 182 and a late report of 100 yields 97, three less; 23 still yields 182
    // and 517 yields 509.
    const std::vector<Case> cases = {{23, std::nullopt, 182}, {517, std::nullopt, 509}, {20, 100, 97}, {185, std::nullopt, 182}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mtu);
        BleEnv env;
        env.fake.mtu = c.mtu;
        if (c.reportedLater)
            QTimer::singleShot(20, [&] { env.fake.reportMtu(*c.reportedLater); });
        EXPECT_EQ(await(env.printer->resolveChunkSize(env.fake.device)), c.chunk);
    }
}

TEST(BluetoothTransfer, CharacteristicChoiceAndWriteModes)
{
    struct Case
    {
        const char *name;
        QList<BleCharacteristic> characteristics;
        bool withoutResponse;
    };
    // In the first case neither characteristic offers a write mode, so the one used is found by
    // its uuid alone and written without response; in every case the 400 bytes must arrive
    // unchanged.
    const std::vector<Case> cases = {
        {"fallback by its uuid", {{u"0000ffe1"_s, false, false}, {u"00002AF1-0000"_s, false, false}}, true},
        {"both modes offered", {{u"a"_s, true, true}}, true},
        {"response only", {{u"a"_s, true, false}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BleEnv env;
        env.fake.services = {{u"svc"_s, c.characteristics}};
        await(env.printer->sendRawBytes(env.fake.device, QByteArray(400, 'x')));
        ASSERT_FALSE(env.fake.writes.empty());
        EXPECT_EQ(env.fake.writes[0].withoutResponse, c.withoutResponse);
        EXPECT_EQ(env.fake.received, QByteArray(400, 'x'));
    }
    // A service holding only the characteristic the first case passed over offers nothing to write
    // to, so the send throws.
    BleEnv none;
    none.fake.services = {{u"svc"_s, {{u"0000ffe1"_s, false, false}}}};
    EXPECT_THROW(await(none.printer->sendRawBytes(none.fake.device, "x")), std::exception);
}

TEST(BluetoothTransfer, FourWritesInFlightAndAFailedWriteEndsTheTransfer)
{
    BleEnv env;
    env.fake.writeDelayMs = 5;
    const QByteArray data(1000, 'r');
    await(env.printer->sendRawBytes(env.fake.device, data));
    // 1000 bytes split into five full chunks of 182 plus 90; with a 5 ms write delay at most four
    // writes overlap.
    EXPECT_EQ(env.sizes(), (std::vector<int>{182, 182, 182, 182, 182, 90}));
    EXPECT_EQ(env.fake.maxInFlight, 4);
    EXPECT_EQ(env.fake.received, data);

    BleEnv failing;
    failing.fake.services = {{u"svc"_s, {{u"c"_s, true, false}}}};
    // With a with-response-only characteristic the writes go one at a time, and a failure at index
    // 2 ends the transfer after three writes instead of sending the other chunks.
    failing.fake.failWriteAt = 2;
    EXPECT_THROW(await(failing.printer->sendRawBytes(failing.fake.device, data)), PlatformException);
    EXPECT_EQ(failing.fake.writes.size(), 3u);
    EXPECT_EQ(failing.fake.maxInFlight, 1);

    // The settings test print: link-sized chunks, always with response.
    BleEnv settings;
    settings.fake.services = {{u"svc"_s, {{u"c"_s, true, true}}}};
    await(settings.printer->sendData(settings.fake.device, data));
    EXPECT_EQ(settings.sizes(), (std::vector<int>{182, 182, 182, 182, 182, 90}));
    EXPECT_FALSE(settings.fake.writes[0].withoutResponse);
}

// The characteristic found for a device is kept for its later prints: each print after the first
// writes without asking the device for its services again.
TEST(BluetoothTransfer, PrintsToOneDeviceLookForItsCharacteristicOnce)
{
    BleEnv env;
    for (const QByteArray &bill : {QByteArray(300, 'a'), QByteArray(200, 'b'), QByteArray(100, 'c')}) {
        env.fake.received.clear();
        await(env.printer->sendRawBytes(env.fake.device, bill));
        EXPECT_EQ(env.fake.received, bill);
    }
    EXPECT_EQ(env.fake.discoveries, 1);
}

TEST(BluetoothManagerTest, ReconnectsAfterADropButNotAfterTheUser)
{
    BleEnv env;
    // Starts down, so the link comes up through the connect rather than from the fake's default.
    env.fake.connected = false;
    auto manager = std::make_shared<BluetoothManager>(bluetoothManagerDeps(env.container()), &env.container(),
                                                      BluetoothManagerTiming{20, 15000, 5000, 20, 30000});
    env.container().overrideWith(bluetoothManagerProvider, manager);
    auto connected = env.container().read(connectedDeviceProvider);
    auto status = env.container().read(printerStatusProvider);

    await(manager->connectToDevice(env.fake.device));
    EXPECT_EQ(connected->state(), env.fake.device);
    EXPECT_EQ(status->state().type, PrinterConnectionType::bluetooth);
    EXPECT_EQ(status->state().savedName, u"Thermal58"_s);
    // The saved device id is written asynchronously, so it is polled rather than read right away.
    EXPECT_TRUE(pollUntil([&] {
        return env.plugins().preferences.value(kSavedBluetoothDeviceKey).toString() == env.fake.device.remoteId;
    }));

    // The link drops and comes back by itself: the reconnect finds it among the connected devices.
    env.fake.dropLink();
    ASSERT_TRUE(pollUntil([&] { return !connected->state(); }));
    // Lets the reconnect attempt find the device among the connected ones again.
    env.fake.connected = true;
    EXPECT_TRUE(pollUntil([&] { return connected->state().has_value(); }));

    // After the user's disconnect a drop schedules nothing.
    await(manager->disconnectDevice());
    EXPECT_TRUE(manager->userDisconnected());
    env.fake.connected = true;
    env.fake.dropLink();
    env.fake.connected = true;
    // Gives a scheduled reconnect, were there one, several event rounds and 100 ms to act before
    // the state is checked.
    for (int i = 0; i < 10; ++i)
        processEvents();
    QTest::qWait(100);
    EXPECT_FALSE(connected->state());
}
