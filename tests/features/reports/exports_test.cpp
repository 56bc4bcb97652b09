/*
 * Exercises the report exports end to end: the CSV writer's quoting and number formats, the GST
 * HSN summary as CSV and as a one-sheet spreadsheet, the daily-sales CSV, the custom report files
 * and their zip, and the Z report figures. The Exports fixture fixes the zone to Asia/Kolkata and
 * builds an empty TestShop. It takes the ReportsRepository from the shop's container and writes
 * every export into the shop's temporary folder. Most cases call addMarchSales, await one export
 * and compare the file bytes exactly, so line endings, quoting and column order are all checked.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "features/reports/data/reportsrepository.h"
#include "features/reports/domain/csvwriter.h"
#include "features/reports/domain/customreportexport.h"
#include "features/reports/domain/exportfile.h"
#include "features/reports/domain/gstexcelexport.h"
#include "features/reports/domain/reportexports.h"
#include "features/reports/domain/zreportdata.h"
#include "localat.h"
#include "reportstestutil.h"
#include "testshop.h"
#include "ziptestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Exports : ::testing::Test
{
    ScopedTimeZone zone{"Asia/Kolkata"};
    TestShop shop{{.catalogue = TestShop::Catalogue::none, .standingClock = false, .fakePrinters = false}};
    QString folder = shop.plugins().temporaryDir;
    std::shared_ptr<ReportsRepository> reports = shop.container().read(reportsRepositoryProvider);
    // 1 to 7 March as the presets give it, and as the export menu turns it into a range.
    ReportDateRange march{localAt(2025, 3, 1), localAt(2025, 3, 7)};
    // from and to are the half-open bounds for the same week: the midnight that starts 1 March and
    // the one after 7 March. File names still stamp this as 20250301_20250307.
    QDateTime from = localAt(2025, 3, 1);
    QDateTime to = localAt(2025, 3, 8);

    // Adds a Drinks category with a Tea item, then three bills. The first is a Cash bill numbered
    // 7 with 18 tax, a comma-and-quote customer name and an HSN line tied to Tea. The second is an
    // archived UPI bill whose line has no HSN and no item. The third is a Card bill at the
    // exclusive end.
    void addMarchSales()
    {
        const qint64 drinks = shop.addCategory(u"Drinks"_s);
        const qint64 tea = shop.addItem(u"Tea"_s, 5.0, {.category = drinks, .stock = 5}).id;
        shop.addBill({localAt(2025, 3, 2, 9, 5),
                      118.0,
                      u"Cash"_s,
                      {{u"Tea, hot"_s, 100, 1, 118, 18, u"0902"_s, tea}},
                      false,
                      u"Asha \"A\", Rao"_s,
                      u"98765"_s,
                      false,
                      7,
                      18.0,
                      0.0});
        shop.addBill({localAt(2025, 3, 3, 18, 30), 50.0, u"UPI"_s, {{u"Biscuit"_s, 25, 2, 50, 0, std::nullopt}}, true});
        // Exactly at the midnight after the last day: only the inclusive reports count it.
        shop.addBill({localAt(2025, 3, 8), 30.0, u"Card"_s, {{u"Cake"_s, 30, 1, 30}}});
    }
    QList<CustomReportType> only(CustomReportType t) { return {t}; }
    // Writes one custom report type over from..to, with 9 March as the export day, and returns the
    // file's bytes.
    QByteArray customCsv(CustomReportType t)
    {
        const auto r =
            await(CustomReportExport::writeToTempFiles(*reports, only(t), from, to, folder, QDate(2025, 3, 9)));
        return readFile(r.path);
    }
};

// Fields holding a comma, a quote, LF or CR are quoted with inner quotes doubled, and all others
// stay bare. Rows end in CRLF except the last one, so flush leaves no trailing line end. Money
// always has two decimals, with 0.005 becoming 0.01, while integer has none and yesNo writes yes.
// Non-ASCII text is written unquoted.
TEST(CsvWriterRules, QuotesOnlyWhereNeededAndNoFinalLineEnd)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    CsvWriter csv(&buf);
    csv.text(u"plain"_s).text(u"a,b"_s).text(u"say \"hi\""_s).text(u"two\nlines"_s).text(u"cr\r"_s).endRow();
    csv.money(1234.5).money(0.005).money(-2).integer(-7).yesNo(true).text(u"नमस्ते"_s).endRow();
    csv.flush();
    EXPECT_EQ(buf.data(), "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\r\n1234.50,0.01,-2.00,-7,yes,"
                          "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87");
}

TEST_F(Exports, GstCsvAndSpreadsheet)
{
    addMarchSales();
    // The spaced code ' 1006 ' forms its own trimmed group, and the blank code joins the
    // UNASSIGNED group.
    shop.addBill({localAt(2025, 3, 4),
                  26,
                  u"Cash"_s,
                  {{u"Rice"_s, 20, 1, 21, 5, u" 1006 "_s}, {u"Salt"_s, 5, 1, 5, 0, u"  "_s}}});
    const QString csvPath = await(ReportExports::writeGstCsv(*reports, from, to, folder));
    EXPECT_EQ(QFileInfo(csvPath).fileName(), u"gst_hsn_20250301_20250307.csv"_s);
    // Rows group by code and rate. UNASSIGNED holds the Biscuit line (2 at 25) and the blank Salt
    // line, giving 3 units and 55. Tax for 1006 is 21 - 20 = 1, and the Cake bill at 8 March
    // midnight falls outside the range.
    EXPECT_EQ(readFile(csvPath).toStdString(),
              "HSN_SAC,Tax_Rate_Pct,Quantity,Taxable_Value,Tax_Amount_Calculated,Line_Total_Inclusive\r\n"
              "0902,18.00,1,100.00,18.00,118.00\r\n"
              "UNASSIGNED,0.00,3,55.00,0.00,55.00\r\n"
              "1006,5.00,1,20.00,1.00,21.00");
    EXPECT_EQ(QFileInfo(csvPath).permissions() & 0x0077, 0); // nobody but the owner

    const QString xlsx = await(ReportExports::writeGstXlsx(*reports, from, to, folder));
    EXPECT_EQ(QFileInfo(xlsx).fileName(), u"gst_hsn_20250301_20250307.xlsx"_s);
    const QString book = QString::fromUtf8(zipMember(xlsx, u"xl/workbook.xml"_s));
    EXPECT_TRUE(book.contains(u"name=\"GST_HSN\""_s)) << book.toStdString();
    EXPECT_EQ(book.count(u"<sheet "_s), 1);
    const QString strings = QString::fromUtf8(zipMember(xlsx, u"xl/sharedStrings.xml"_s));
    for (const char *text : {"HSN_SAC", "Line_Total_Inclusive", "0902", "UNASSIGNED", "1006"})
        EXPECT_EQ(strings.count(u"<t>"_s + QLatin1String(text) + u"</t>"_s), 1) << text;
    const QString sheet = QString::fromUtf8(zipMember(xlsx, u"xl/worksheets/sheet1.xml"_s));
    // The code is a shared-string cell; the figures are plain numbers, unrounded and unformatted.
    EXPECT_TRUE(sheet.contains(QRegularExpression(u"<c r=\"A2\" t=\"s\"><v>\\d+</v></c>"_s)));
    // D4 is the 1006 row's taxable value, 20, and C3 is the UNASSIGNED quantity, 3. No cell
    // carries a style attribute.
    EXPECT_TRUE(sheet.contains(u"<c r=\"D4\"><v>20</v></c>"_s)) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(u"<c r=\"C3\"><v>3</v></c>"_s));
    EXPECT_FALSE(sheet.contains(u" s=\""_s));
}

TEST_F(Exports, EmptyRangeGivesHeaderOnly)
{
    // With no sales the GST CSV is its header alone, but the daily CSV still lists all seven days
    // at 0.00. The daily CSV ends every line, the last one included, in a bare LF, unlike the
    // CsvWriter files.
    EXPECT_EQ(readFile(await(ReportExports::writeGstCsv(*reports, from, to, folder))),
              "HSN_SAC,Tax_Rate_Pct,Quantity,Taxable_Value,Tax_Amount_Calculated,Line_Total_Inclusive");
    const QString daily = await(ReportExports::writeDailySalesCsv(*reports, march, from, to, folder));
    EXPECT_EQ(QFileInfo(daily).fileName(), u"daily_sales_20250301_20250307.csv"_s);
    EXPECT_EQ(readFile(daily), "date,revenue\n2025-03-01,0.00\n2025-03-02,0.00\n2025-03-03,0.00\n"
                               "2025-03-04,0.00\n2025-03-05,0.00\n2025-03-06,0.00\n2025-03-07,0.00\n");
}

TEST_F(Exports, DailySalesCsvHasOneLfLinePerDay)
{
    addMarchSales();
    const QString daily = await(ReportExports::writeDailySalesCsv(*reports, march, from, to, folder));
    // The 8 March midnight bill is left out, while the archived UPI bill counts on the 3rd.
    EXPECT_EQ(readFile(daily), "date,revenue\n2025-03-01,0.00\n2025-03-02,118.00\n2025-03-03,50.00\n"
                               "2025-03-04,0.00\n2025-03-05,0.00\n2025-03-06,0.00\n2025-03-07,0.00\n");
}

TEST_F(Exports, CustomReportLayouts)
{
    addMarchSales();
    // Snacks is created inactive, Gone points at category 999, which was never added, and Hidden
    // is an inactive item.
    const qint64 snacks = shop.addCategory(u"Snacks"_s, false);
    shop.addItem(u"Chips"_s, 12.5, {.category = snacks, .stock = 3});
    shop.addItem(u"Gone"_s, 1, {.category = 999, .unlimited = true});
    shop.addItem(u"Hidden"_s, 5.0, {.category = snacks, .stock = 3, .active = false});
    await(shop.db->run([](Connection &c) {
        auto cu = CustomersCompanion::insert(u"Ravi, Jr"_s, u"555"_s);
        cu.createdAt = QDateTime(QDate(2025, 1, 5), QTime(8, 0));
        cu.notes = u"likes \"tea\""_s;
        c.customers().insert(cu);
    }));

    using T = CustomReportType;
    // Bills are listed by date, newest first, and include the 8 March midnight bill. Bill_ID and
    // Bill_Number differ where a number was given.
    EXPECT_EQ(customCsv(T::bills),
              "Bill_ID,Bill_Number,Date,Total,Tax,Discount,Payment_Mode,Customer,Phone,Modified\r\n"
              "2,2,2025-03-08 00:00,30.00,0.00,0.00,Card,,,no\r\n"
              "100001,100001,2025-03-03 18:30,50.00,0.00,0.00,UPI,,,no\r\n"
              "1,7,2025-03-02 09:05,118.00,18.00,0.00,Cash,\"Asha \"\"A\"\", Rao\",98765,no");
    // Of these reports, only the bills and daily sales reach the 8 March midnight bill; bill
    // items, category sales, payment breakdown and item sales all stop before it.
    EXPECT_EQ(customCsv(T::billItems),
              "Bill_ID,Date,Item,Price,Qty,Tax_Pct,Discount_Pct,Discount_Amount,HSN,Line_Total\r\n"
              "100001,2025-03-03 18:30,Biscuit,25.00,2,0.00,0.00,0.00,,50.00\r\n"
              "1,2025-03-02 09:05,\"Tea, hot\",100.00,1,18.00,0.00,0.00,0902,118.00");
    EXPECT_EQ(customCsv(T::dailySales), "Date,Revenue\r\n2025-03-02,118.00\r\n2025-03-03,50.00\r\n2025-03-08,30.00");
    // The Biscuit line, which names no item, adds to no category.
    EXPECT_EQ(customCsv(T::categorySales), "Category,Revenue\r\nDrinks,118.00");
    EXPECT_EQ(customCsv(T::paymentBreakdown), "Payment_Mode,Bill_Count,Total\r\nCash,1,118.00\r\nUPI,1,50.00");
    EXPECT_EQ(customCsv(T::itemSales), "Item,Quantity_Sold,Revenue\r\n\"Tea, hot\",1,118.00\r\nBiscuit,2,50.00");
    // Only active items are listed, including one in an inactive category. The unknown category
    // shows as Uncategorized, and Gone, added with no stock, shows 0.
    EXPECT_EQ(customCsv(T::inventory),
              "Name,Code,Category,Price,Stock,Unlimited_Stock,Tax_Pct,HSN,Discount_Pct,Discount_Amount\r\n"
              "Tea,,Drinks,5.00,5,no,0.00,,0.00,0.00\r\n"
              "Chips,,Snacks,12.50,3,no,0.00,,0.00,0.00\r\n"
              "Gone,,Uncategorized,1.00,0,yes,0.00,,0.00,0.00");
    // Created is written as a date alone, and the quotes inside the notes are doubled.
    EXPECT_EQ(customCsv(T::customers), "Name,Phone,Email,Address,Total_Spend,Visit_Count,Created,Notes\r\n"
                                       "\"Ravi, Jr\",555,,,0.00,0,2025-01-05,\"likes \"\"tea\"\"\"");
    // Categories include the inactive one, marked no.
    EXPECT_EQ(customCsv(T::categories), "ID,Name,Active,Created\r\n1,Drinks,yes,2025-01-02\r\n2,Snacks,no,2025-01-02");
}

// One type gives a bare CSV named by type and range. Several types give a zip whose members come
// bills first even when asked for after inventory, and the inventory member carries only the
// export day, 20250309. Members are stored deflated with mode 0644.
TEST_F(Exports, CustomExportNamesOneCsvOrAZipInMemberOrder)
{
    addMarchSales();
    // A Devanagari customer name makes the bills CSV's byte count differ from its character count.
    shop.addBill({localAt(2025, 3, 5), 10, u"Cash"_s, {}, false, u"राम"_s});
    using T = CustomReportType;
    const auto one =
        await(CustomReportExport::writeToTempFiles(*reports, {T::bills}, from, to, folder, QDate(2025, 3, 9)));
    EXPECT_EQ(one.count, 1);
    EXPECT_FALSE(one.isZip);
    EXPECT_EQ(QFileInfo(one.path).fileName(), u"bills_20250301_20250307.csv"_s);

    const auto zip = await(
        CustomReportExport::writeToTempFiles(*reports, {T::inventory, T::bills}, from, to, folder, QDate(2025, 3, 9)));
    EXPECT_EQ(zip.count, 2);
    EXPECT_TRUE(zip.isZip);
    EXPECT_EQ(QFileInfo(zip.path).fileName(), u"custom_reports_20250301_20250307.zip"_s);
    const QList<ZipEntry> entries = readZip(zip.path);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, u"bills_20250301_20250307.csv"_s);
    EXPECT_EQ(entries[1].name, u"inventory_20250309.csv"_s);
    EXPECT_EQ(entries[0].data, readFile(one.path));
    EXPECT_EQ(entries[0].size, entries[0].data.size()); // bytes, not characters: the name in Devanagari
    EXPECT_GT(entries[0].data.size(), QString::fromUtf8(entries[0].data).size());
    for (const ZipEntry &e : entries) {
        EXPECT_EQ(e.unixMode, 0644u) << e.name.toStdString();
        EXPECT_EQ(e.method, ZIP_CM_DEFLATE);
    }
    // Only the finished files are left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"bills_20250301_20250307.csv"_s, u"custom_reports_20250301_20250307.zip"_s}));

    // An empty list of types throws runtime_error.
    EXPECT_THROW(await(CustomReportExport::writeToTempFiles(*reports, {}, from, to, folder, QDate(2025, 3, 9))),
                 std::runtime_error);
}

// With the database closed, both exports throw. The earlier GST file keeps its bytes and stays the
// only file in the folder, so a failing export leaves no partial or temporary file behind.
TEST_F(Exports, FailedExportKeepsTheEarlierFile)
{
    addMarchSales();
    const QString path = await(ReportExports::writeGstCsv(*reports, from, to, folder));
    const QByteArray before = readFile(path);
    await(shop.db->close());
    EXPECT_ANY_THROW(await(ReportExports::writeGstCsv(*reports, from, to, folder)));
    EXPECT_ANY_THROW(await(CustomReportExport::writeToTempFiles(
        *reports, {CustomReportType::bills, CustomReportType::categories}, from, to, folder, QDate(2025, 3, 9))));
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

TEST_F(Exports, ZReportFigures)
{
    addMarchSales();
    // A modified 12 bill on 6 March whose payment mode is padded and lower-case.
    shop.addBill({localAt(2025, 3, 6), 12, u" cash "_s, {}, false, std::nullopt, std::nullopt, true});
    const ZReportData z = await(ZReportData::load(*reports, from, to));
    EXPECT_EQ(z.start, from);
    EXPECT_EQ(z.end, to);
    // Three bills count: Cash 118, archived UPI 50 and this 12, giving 180; the Card bill at to
    // falls outside. Three tenders means ' cash ' stays apart from Cash.
    EXPECT_EQ(z.billCount, 3);
    EXPECT_DOUBLE_EQ(z.grossSales, 180.0);
    EXPECT_EQ(z.modifiedBillCount, 1);
    ASSERT_EQ(z.tenderBreakdown.size(), 3);
}

} // namespace
