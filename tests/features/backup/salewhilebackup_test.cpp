#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

#include <nlohmann/json.hpp>

#include "backupworld.h"
#include "features/backup/domain/databaserestore.h"
#include "features/backup/domain/localbackuparchive.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A shop whose database is the file the application keeps, where a backup looks for it.
struct ShopInDocuments : TestShop
{
    ShopInDocuments() : TestShop({.catalogue = Catalogue::none})
    {
        await(db->close());
        db = std::make_shared<AppDatabase>(plugins().documentsDir + u"/pos_zembira.sqlite"_s);
        container().overrideWith(appDatabaseProvider, db);
        category = addCategory(u"Drinks"_s);
    }
};

} // namespace

// A sale rung up while a full backup runs is stored, with the next number, between two of the
// backup's steps rather than after the whole backup; the shop and the archive both stay whole.
TEST(BackupWhileSelling, ASaleCompletesWhileTheBackupRuns)
{
    constexpr int history = 12000;
    ShopInDocuments shop;
    const Item tea = shop.addItem(u"Tea"_s, 10, {.unlimited = true});
    // A history the backup reads in several pages.
    auto seed = [](Connection &c) {
        for (int i = 1; i <= history; ++i) {
            BillsCompanion b;
            b.billDateTime = QDateTime(QDate(2025, 1, 1), QTime(9, 0)).addSecs(i * 60);
            b.totalAmount = 100.0 + i;
            b.paymentMode = u"Cash"_s;
            b.billNumber = i;
            c.bills().insert(b);
        }
    };
    await(shop.db->transaction(std::move(seed)));
    auto bill = shop.controller();
    const auto sell = [&] {
        shop.advanceMs(BillingController::repeatGuardMs);
        bill->clearCart();
        bill->addItem(tea);
        return await(bill->checkoutAndPrint(u"Cash"_s));
    };
    const auto before = sell();
    ASSERT_TRUE(before);

    const QString target = shop.dataDir() + u"/backup.zip"_s;
    LocalBackupArchive archive(backupArchiveDeps(shop.container()));
    QCoro::Task<> backup = archive.buildZipFile(target);
    const auto during = sell();
    EXPECT_FALSE(backup.isReady()) << "the sale waited for the whole backup";
    ASSERT_TRUE(during);
    EXPECT_EQ(during->bill.billNumber, *before->bill.billNumber + 1);
    await(std::move(backup));

    EXPECT_EQ(databaseVerdict(shop.plugins().documentsDir + u"/pos_zembira.sqlite"_s),
              std::pair(u"ok"_s, qint64(history + 2)));
    // The copy holds the sale or not, depending on which step it fell between; never half of it.
    const ZipReadBack zip(target);
    const QString copy = shop.dataDir() + u"/copy.sqlite"_s;
    BackupWorld::writeFile(copy, zip.files.value(u"data/pos_zembira.sqlite"_s));
    const auto [verdict, copied] = databaseVerdict(copy);
    EXPECT_EQ(verdict, u"ok"_s);
    EXPECT_TRUE(copied == history + 1 || copied == history + 2) << copied;
    // The sales CSV reads in pages by date and id: every bill once, none twice.
    const QStringList rows = QString::fromUtf8(zip.files.value(u"data/sales_export.csv"_s)).split(u"\r\n"_s);
    QSet<QString> ids;
    for (const QString &row : rows.mid(1))
        ids.insert(row.section(u',', 0, 0));
    EXPECT_EQ(ids.size(), rows.size() - 1);
    EXPECT_TRUE(ids.size() == history + 1 || ids.size() == history + 2) << ids.size();
}

namespace {

// The ids of every bill, live and archived, a database file holds, in order.
QStringList billIdsIn(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM bills UNION ALL SELECT id FROM archived_bills", -1, &q, nullptr);
    QStringList ids;
    while (sqlite3_step(q) == SQLITE_ROW)
        ids << QString::number(sqlite3_column_int64(q, 0));
    sqlite3_finalize(q);
    sqlite3_close(db);
    ids.sort();
    return ids;
}

} // namespace

// An archive agrees with itself: a sale saved while the backup runs is in its database copy, its
// sales CSV and its bill counts, or in none of them, wherever in the backup it falls.
TEST(BackupWhileSelling, ASaleDuringTheBackupIsInTheWholeArchiveOrInNoneOfIt)
{
    // The progress step at which the sale is rung up: before the database is copied, and after it
    // is copied but before the other members are written.
    const QList<std::pair<QString, bool>> steps = {{u"Copying the database"_s, true}, {u"Saving settings"_s, false}};
    for (const auto &[step, copied] : steps) {
        SCOPED_TRACE(step.toStdString());
        ShopInDocuments shop;
        const Item tea = shop.addItem(u"Tea"_s, 10, {.unlimited = true});
        auto archived = [](Connection &c) {
            ArchivedBillsCompanion a =
                ArchivedBillsCompanion::insert(QDateTime::fromSecsSinceEpoch(1700000000), 120.0, u"Card"_s);
            a.id = 500;
            a.billNumber = 1;
            c.archivedBills().insert(a);
        };
        await(shop.db->run(std::move(archived)));
        auto bill = shop.controller();
        shop.advanceMs(BillingController::repeatGuardMs);
        bill->addItem(tea);
        std::optional<QCoro::Task<std::optional<BillWithItems>>> sale;
        const QString target = shop.dataDir() + u"/backup.zip"_s;
        LocalBackupArchive archive(backupArchiveDeps(shop.container()), [&](const QString &reached, int) {
            if (reached == step && !sale)
                sale.emplace(bill->checkoutAndPrint(u"Cash"_s));
        });
        await(archive.buildZipFile(target));
        ASSERT_TRUE(sale);
        const std::optional<BillWithItems> sold = await(std::move(*sale));
        ASSERT_TRUE(sold);

        const ZipReadBack zip(target);
        const QString copy = shop.dataDir() + u"/copy.sqlite"_s;
        BackupWorld::writeFile(copy, zip.files.value(u"data/pos_zembira.sqlite"_s));
        const QStringList inCopy = billIdsIn(copy);
        EXPECT_EQ(inCopy.contains(QString::number(sold->bill.id)), copied);
        QStringList inCsv;
        for (const QString &row :
             QString::fromUtf8(zip.files.value(u"data/sales_export.csv"_s)).split(u"\r\n"_s).mid(1))
            inCsv << row.section(u',', 0, 0);
        inCsv.sort();
        EXPECT_EQ(inCsv.join(u' ').toStdString(), inCopy.join(u' ').toStdString());
        const auto manifest = nlohmann::ordered_json::parse(zip.files.value(u"manifest.json"_s).toStdString());
        EXPECT_EQ(manifest["billCounts"]["active"].get<qint64>() + manifest["billCounts"]["archived"].get<qint64>(),
                  inCopy.size());
        EXPECT_EQ(manifest["billCounts"]["archived"].get<qint64>(), 1);
    }
}
