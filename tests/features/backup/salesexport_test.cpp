#include <gtest/gtest.h>

#include <QDir>

#include <sys/stat.h>

#include "backupworld.h"
#include "cloudfakes.h"
#include "fakefilepicker.h"
#include "filesizelimit.h"
#include "features/backup/data/salescsv.h"
#include "features/backup/domain/datamanagementservice.h"

TEST(SalesExport, SavesTheSharedCsvWhereTheUserChoosesAndNothingWhenCancelled)
{
    BackupWorld w;
    w.seedShop();
    FakeFilePicker picker(w.plugins());
    auto service = w.container().read(dataManagementServiceProvider);
    const QString target = w.dataDir() + "/exports/sales.csv";
    QDir().mkpath(w.dataDir() + "/exports");
    BackupWorld::writeFile(target, "an older export");
    ::chmod(QFile::encodeName(target).constData(), 0644);

    auto ui = std::make_shared<RecordingBackupUi>();
    picker.queuePath(target);
    await(service->exportBills(ui));
    auto job = [](Connection &c) { return SalesCsv::build(c); };
    const QByteArray expected = await(w.db()->run(std::move(job)));
    EXPECT_EQ(BackupWorld::readFile(target), expected);
    // Every customer's name is in it: the user's alone, also where an earlier export was not.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(expected.startsWith("Bill ID,Date,Amount,Tax,Discount,Payment Mode,Customer\r\n"));
    EXPECT_TRUE(expected.contains("\"Rao, \"\"Anil\"\"\""));
    EXPECT_EQ(ui->messages, QStringList({"Sales report saved to " + target}));
    ASSERT_EQ(picker.calls().size(), 1u);
    EXPECT_EQ(picker.calls()[0].title, "Export Sales Report CSV");
    EXPECT_TRUE(
        QRegularExpression("^sales_report_\\d{8}_\\d{6}\\.csv$").match(picker.calls()[0].suggestedName).hasMatch());
    EXPECT_EQ(picker.calls()[0].allowedExtensions, QStringList({"csv"}));

    // Cancelled: nothing written, nothing shown.
    QFile::remove(target);
    picker.queueCancel();
    await(service->exportBills(ui));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(ui->messages.size(), 1);

    // A folder that cannot be written, and a failing dialog.
    picker.queuePath(w.dataDir() + "/missing/folder/sales.csv");
    await(service->exportBills(ui));
    EXPECT_TRUE(ui->messages.last().startsWith("Export failed: Exception: Could not write "))
        << ui->messages.last().toStdString();
    picker.queueError("panel broke");
    await(service->exportBills(ui));
    EXPECT_TRUE(ui->messages.last().startsWith("Export failed: ")) << ui->messages.last().toStdString();
    EXPECT_EQ(ui->messages.size(), 3);
}

// A disk that fills while the report is written: the report waits in the save file's buffer and
// only part of it reaches the disk. The earlier export stays as it was, no temporary file is left
// beside it, and nothing says the report was saved.
TEST(SalesExport, AReportTheDiskCannotHoldWhollyLeavesTheEarlierOne)
{
    BackupWorld w;
    w.seedShop();
    FakeFilePicker picker(w.plugins());
    auto service = w.container().read(dataManagementServiceProvider);
    const QString folder = w.dataDir() + "/exports";
    const QString target = folder + "/sales.csv";
    QDir().mkpath(folder);
    BackupWorld::writeFile(target, "an older export");
    auto ui = std::make_shared<RecordingBackupUi>();
    picker.queuePath(target);
    {
        FileSizeLimit full(64);
        ASSERT_TRUE(full.applied());
        await(service->exportBills(ui));
    }
    EXPECT_EQ(BackupWorld::readFile(target), "an older export");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"sales.csv"}));
    ASSERT_EQ(ui->messages.size(), 1);
    EXPECT_TRUE(ui->messages[0].startsWith("Export failed: Exception: Could not write " + target))
        << ui->messages[0].toStdString();
}
