#include <gtest/gtest.h>

#include "core/logging/applog.h"
#include "fakeblecentral.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/domain/completesale.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receiptprint.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct RecordingSaleHost : SaleHost
{
    int asked = 0;
    int stored = 0;
    std::vector<std::pair<QString, SaleMessageKind>> messages;
    QCoro::Task<bool> confirmSaveWithoutPrinter() override
    {
        ++asked;
        co_return true;
    }
    void showMessage(const QString &text, SaleMessageKind kind) override { messages.emplace_back(text, kind); }
    bool saleStored(const BillWithItems &) override
    {
        ++stored;
        return true;
    }
    QStringList texts() const
    {
        QStringList all;
        for (const auto &m : messages)
            all.append(m.first);
        return all;
    }
};

// A shop with one item on the open bill; the real receipt printer when the test asks for it.
struct SaleShop : TestShop
{
    explicit SaleShop(bool realPrinter) : TestShop({.fakePrinters = !realPrinter})
    {
        if (realPrinter)
            container().overrideWith(
                receiptPrinterProvider,
                std::static_pointer_cast<ReceiptPrinter>(std::make_shared<PrintingReceiptPrinter>(container().read(connectedPrinterProvider))));
        AppLog::setSink([this](const QString &line) { log.append(line); });
        controller()->addItem(addItem(u"Tea"_s, 20, {.stock = 10}));
    }
    ~SaleShop() { AppLog::setSink({}); }
    SaleOutcome sell(const SalePolicy &policy)
    {
        SaleRequest request;
        request.paymentMethod = u"cash"_s;
        return await(completeSale(saleServicesOf(container()), policy, host, request));
    }
    bool logged(const QString &text) const
    {
        return std::any_of(log.begin(), log.end(), [&](const QString &l) { return l.contains(text); });
    }
    std::shared_ptr<RecordingSaleHost> host = std::make_shared<RecordingSaleHost>();
    QStringList log;
};

struct Road
{
    const char *name;
    SalePolicy policy;
    bool counts;
    bool asks;
    bool disconnectsOffline; // and says so
    bool waitsForPrint;
    QString savedMessage; // with no printer; empty: none
    QString printFailLog;
};

std::vector<Road> roads()
{
    return {
        {"quick pay", SalePolicy::quickPay(), true, true, true, false, u"Bill saved"_s, u"Quick pay print failed"_s},
        {"instant print", SalePolicy::instantPrint(), true, true, true, true, u"Bill saved"_s,
         u"Quick pay print failed"_s},
        {"payment page", SalePolicy::checkoutPage(), false, false, false, false, QString(),
         u"Print failed during checkout"_s},
    };
}

} // namespace

TEST(CompleteSale, WithoutPrinterOnlyTheOneKeyRoadsAskAndCount)
{
    for (const Road &road : roads()) {
        SCOPED_TRACE(road.name);
        SaleShop shop(false);
        EXPECT_EQ(shop.sell(road.policy), SaleOutcome::stored);
        EXPECT_EQ(shop.host->asked, road.asks ? 1 : 0);
        ASSERT_EQ(shop.bills().size(), 1);
        EXPECT_EQ(shop.bills().first().paymentMode, u"Cash"_s);
        EXPECT_EQ(shop.host->stored, 1);
        EXPECT_EQ(shop.container().read(printCountProvider)->state(), road.counts ? 1 : 0);
        EXPECT_EQ(shop.host->texts(), road.savedMessage.isEmpty() ? QStringList() : QStringList{road.savedMessage});
        EXPECT_TRUE(shop.receipts->printed.empty());
    }
}

// The system no longer reports the Bluetooth printer's link: the bill stays stored, the receipt
// fails, and only the one-key roads switch the printer off and say so.
TEST(CompleteSale, OfflineBluetoothPrinterIsDisconnectedByTheOneKeyRoadsOnly)
{
    for (const Road &road : roads()) {
        SCOPED_TRACE(road.name);
        SaleShop shop(true);
        FakeBleCentral ble(&shop.TestEnv::messenger());
        ble.connected = false;
        auto status = shop.container().read(printerStatusProvider);
        status->connectBluetooth(ble.device, u"Thermal58"_s);
        ASSERT_TRUE(status->state().isConnected);

        EXPECT_EQ(shop.sell(road.policy), SaleOutcome::stored);
        // The direct-print road waits for its receipt; the others hand it over.
        if (road.waitsForPrint)
            EXPECT_TRUE(shop.logged(road.printFailLog));
        ASSERT_TRUE(pollUntil([&] { return shop.logged(road.printFailLog); }));
        processEvents();
        EXPECT_EQ(shop.host->asked, 0);
        EXPECT_EQ(shop.bills().size(), 1);
        EXPECT_EQ(shop.container().read(printCountProvider)->state(), road.counts ? 1 : 0);
        EXPECT_EQ(status->state().isConnected, !road.disconnectsOffline);
        const QString offline =
            u"Print failed: Exception: Printer is offline. Please reconnect your Bluetooth printer."_s;
        EXPECT_EQ(shop.host->texts(), road.disconnectsOffline ? QStringList{offline} : QStringList());
        EXPECT_TRUE(ble.received.isEmpty());
    }
}
