#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

#include <sqlite3.h>

#include "backupworld.h"
#include "features/backup/domain/backupservice.h"
#include "features/backup/domain/localbackuparchive.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// SQLite's own verdict on a database file, and how many bills it holds.
std::pair<QString, qint64> checkFile(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const auto text = [db](const char *sql) {
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
        const QString value = sqlite3_step(q) == SQLITE_ROW
                                  ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)))
                                  : QString();
        sqlite3_finalize(q);
        return value;
    };
    const QString verdict = text("PRAGMA integrity_check");
    const qint64 bills = text("SELECT COUNT(*) FROM bills").toLongLong();
    sqlite3_close(db);
    return {verdict, bills};
}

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

    EXPECT_EQ(checkFile(shop.plugins().documentsDir + u"/pos_zembira.sqlite"_s),
              std::pair(u"ok"_s, qint64(history + 2)));
    // The copy holds the sale or not, depending on which step it fell between; never half of it.
    const ZipReadBack zip(target);
    const QString copy = shop.dataDir() + u"/copy.sqlite"_s;
    BackupWorld::writeFile(copy, zip.files.value(u"data/pos_zembira.sqlite"_s));
    const auto [verdict, copied] = checkFile(copy);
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
