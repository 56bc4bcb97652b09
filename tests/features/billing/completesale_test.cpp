#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

#include <limits>
#include <utility>

#include "core/database/databasefailure.h"
#include "core/logging/applog.h"
#include "damagedfile.h"
#include "failingdisk.h"
#include "fakeblecentral.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/domain/completesale.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/printerstatus.h"
#include "otherprogram.h"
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
    bool wantsReceiptFor(const BillWithItems &) override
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

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The shop as its next start finds it after a page of one table was damaged: a new database on
// the file, and the open bill (the same lines) made anew over it.
QString shopFile(SaleShop &shop)
{
    return shop.dataDir() + u"/shop.sqlite"_s;
}

bool reopenDamaged(SaleShop &shop, const QString &table, DamagedPart part)
{
    const QList<CartItem> lines = shop.controller()->state().items;
    processEvents();
    await(shop.db->close());
    if (!damageTablePage(shopFile(shop), table, part))
        return false;
    shop.db = std::make_shared<AppDatabase>(shopFile(shop));
    shop.container().overrideWith(appDatabaseProvider, shop.db);
    return shop.controller()->replaceCartContents(lines, 0);
}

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

// The host answers whether the stored bill gets a receipt before it is told the sale is stored (the
// payment page reads its switch, then closes): on every road, with a printer or without, and it is
// told even when it wants no receipt, which then does not print.
TEST(CompleteSale, TheHostAnswersTheReceiptQuestionBeforeItIsToldTheSaleIsStored)
{
    struct OrderedHost : RecordingSaleHost
    {
        bool wants = true;
        QStringList calls;
        bool wantsReceiptFor(const BillWithItems &) override
        {
            calls << u"receipt?"_s;
            return wants;
        }
        void saleStored() override { calls << u"stored"_s; }
    };
    for (const Road &road : roads()) {
        for (const bool printer : {false, true}) {
            for (const bool wants : {true, false}) {
                SCOPED_TRACE(std::string(road.name) + (printer ? ", printer" : ", no printer") +
                             (wants ? ", receipt wanted" : ", no receipt wanted"));
                SaleShop shop(false);
                const auto host = std::make_shared<OrderedHost>();
                host->wants = wants;
                shop.host = host;
                if (printer) {
                    PrinterStatus connected;
                    connected.type = PrinterConnectionType::bluetooth;
                    connected.isConnected = true;
                    shop.container().read(printerStatusProvider)->setState(connected);
                }
                EXPECT_EQ(shop.sell(road.policy), SaleOutcome::stored);
                processEvents();
                EXPECT_EQ(host->calls, (QStringList{u"receipt?"_s, u"stored"_s}));
                EXPECT_EQ(shop.receipts->printed.size(), printer && wants ? 1u : 0u);
            }
        }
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
        if (road.waitsForPrint) {
            EXPECT_TRUE(shop.logged(road.printFailLog));
        }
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

// A sale the database does not take names its cause in the same words on every road, without the
// "Error: " that leads other failures, and stores nothing.
TEST(CompleteSale, ASaleTheDatabaseRefusesSaysWhyOnEveryRoad)
{
    struct Cause
    {
        const char *name;
        FailingDisk::Fault fault;
        bool numbersUsedUp; // a stored bill holds the largest number there is
        QString message;
        const char *otherProgramHolds = nullptr; // the transaction another program has open on the file
    };
    const QString inUse = u"Checkout failed to save. The shop's database is in use by another program (for example a "
                          "second Zembira on the same data folder)."_s;
    const Cause causes[] = {
        {"disk full", FailingDisk::Fault::full, false, u"Checkout failed to save. The disk is full."_s},
        {"read-only", FailingDisk::Fault::journalRefused, false,
         u"Checkout failed to save. The database is read-only."_s},
        {"no bill number left", FailingDisk::Fault::none, true,
         u"Checkout failed to save. No bill number is left above the highest one stored."_s},
        {"another program writing", FailingDisk::Fault::none, false, inUse, "BEGIN IMMEDIATE;"},
        {"another program committing", FailingDisk::Fault::none, false, inUse, "BEGIN EXCLUSIVE;"},
    };
    for (const Road &road : roads()) {
        for (const Cause &cause : causes) {
            SCOPED_TRACE(std::string(road.name) + ", " + cause.name);
            FailingDisk disk;
            SaleShop shop(false);
            if (cause.numbersUsedUp)
                shop.addBill({.number = std::numeric_limits<qint64>::max()});
            const qint64 billsBefore = shop.count(u"bills"_s);
            OtherProgram other;
            if (cause.otherProgramHolds) {
                ASSERT_TRUE(other.lock(shopFile(shop), cause.otherProgramHolds));
            }
            disk.set(cause.fault);
            EXPECT_EQ(shop.sell(road.policy), SaleOutcome::failed);
            disk.set(FailingDisk::Fault::none);
            other.letGo();
            EXPECT_EQ(shop.host->texts(), QStringList{cause.message});
            EXPECT_EQ(shop.host->messages.back().second, SaleMessageKind::failure);
            EXPECT_EQ(shop.host->stored, 0);
            EXPECT_EQ(shop.count(u"bills"_s), billsBefore);
            EXPECT_EQ(shop.container().read(printCountProvider)->state(), 0);
            ASSERT_EQ(shop.controller()->state().items.size(), 1); // the bill stays open
            EXPECT_EQ(shop.stockOf(shop.controller()->state().items.first().item.id), 10);
        }
    }
}

// A damaged file takes no sale on any road, whether start-up's quick check has answered or the
// sale comes first: the cashier is told why, nothing is counted or printed, and the file is left
// as it was, whether SQLite can still read the damaged page (then an insert would go through) or
// not.
TEST(CompleteSale, NoRoadSellsIntoADamagedFile)
{
    struct Damage
    {
        const char *name;
        const char *table;
        DamagedPart part;
    };
    const Damage damages[] = {
        {"items, page header", "items", DamagedPart::pageHeader},
        {"bills, their rows", "bills", DamagedPart::rows},
    };
    for (const Road &road : roads()) {
        for (const Damage &damage : damages) {
            for (const bool checkedAtStart : {true, false}) {
                SCOPED_TRACE(std::string(road.name) + ", " + damage.name +
                             (checkedAtStart ? ", checked at start" : ", sold first"));
                SaleShop shop(false);
                for (qint64 n = 1; n <= 3; ++n)
                    shop.addBill({.lines = {TestShop::LineOptions{}}, .number = n});
                ASSERT_TRUE(reopenDamaged(shop, QString::fromLatin1(damage.table), damage.part));
                const QByteArray damaged = fileBytes(shopFile(shop));
                if (checkedAtStart) {
                    EXPECT_FALSE(await(DatabaseFailure::findDamage(*shop.db)).isEmpty());
                }

                EXPECT_EQ(shop.sell(road.policy), SaleOutcome::failed);
                EXPECT_EQ(shop.host->texts(), QStringList{u"Checkout failed to save. The database is damaged."_s});
                EXPECT_EQ(shop.host->stored, 0);
                EXPECT_EQ(shop.container().read(printCountProvider)->state(), 0);
                EXPECT_TRUE(shop.receipts->printed.empty());
                EXPECT_EQ(shop.controller()->state().items.size(), 1); // the bill stays open
                // A second try is refused the same way.
                EXPECT_EQ(shop.sell(road.policy), SaleOutcome::failed);
                processEvents();
                await(shop.db->close());
                EXPECT_EQ(fileBytes(shopFile(shop)), damaged);
            }
        }
    }
}
