/*
 * Writes each custom report type as CSV rows read through ReportsRepository, and packages the
 * chosen reports as a single CSV file or as a ZIP archive. writeCsv sends each type to its writer.
 * Some writers read the rows first and then format them on the database worker through onWorker;
 * the bill-line and inventory writers stream rows through callbacks that run on the worker; the
 * rest format on the awaiting side. writeToTempFiles puts the selection into the order of
 * CustomReportTypes::all(), writes each report through an ExportFile, and commits a destination
 * only after its content has been written in full.
 */
#include "features/reports/domain/customreportexport.h"

#include <QFile>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "features/reports/data/reportsrepository.h"
#include "features/reports/domain/csvwriter.h"
#include "features/reports/domain/dailysales.h"
#include "features/reports/domain/exportfile.h"
#include "features/reports/domain/gsthsntable.h"
#include "features/reports/domain/reportdates.h"

namespace {

using T = CustomReportType;

const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm");
const QString kDate = QStringLiteral("yyyy-MM-dd");

// Writes one header row, with the column names given in order.
void header(CsvWriter &csv, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        csv.text(std::string_view(n));
    csv.endRow();
}

QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// Formatting the rows of a large report happens on the database worker, so the screen's thread
// stays free while a year of rows is written; `write` runs there with the rows already read.
template <class W> QCoro::Task<> writeOnWorker(ReportsRepository &reports, W write)
{
    // The write lambdas capture the caller's locals by reference; those locals live in the
    // caller's coroutine frame, which is suspended here until the work has finished.
    std::function<void()> work = std::move(write);
    co_await reports.onWorker(std::move(work));
}

QCoro::Task<> writeBills(ReportsRepository &reports, QDateTime from, QDateTime to, CsvWriter &csv)
{
    // An inclusive range, because billsInDateRange uses BETWEEN.
    const QList<Bill> bills = co_await reports.billsInDateRange(from, to);
    auto write = [&] {
        header(csv, {"Bill_ID", "Bill_Number", "Date", "Total", "Tax", "Discount", "Payment_Mode", "Customer", "Phone",
                     "Modified"});
        for (const Bill &b : bills) {
            // A bill with no stored bill number shows its id in the number column.
            csv.integer(b.id)
                .integer(b.billNumber.value_or(b.id))
                .text(b.billDateTime.toLocalTime().toString(kDateTime));
            csv.money(b.totalAmount).money(b.taxAmount).money(b.discountAmount).text(b.paymentMode);
            csv.text(orEmpty(b.customerName)).text(orEmpty(b.customerPhone)).yesNo(b.isModified).endRow();
        }
    };
    co_await writeOnWorker(reports, write);
}

QCoro::Task<> writeBillItems(ReportsRepository &reports, QDateTime from, QDateTime to, CsvWriter &csv)
{
    // The header is written before any rows are read, so an empty range still produces a file with
    // its header row.
    header(csv, {"Bill_ID", "Date", "Item", "Price", "Qty", "Tax_Pct", "Discount_Pct", "Discount_Amount", "HSN",
                 "Line_Total"});
    // The lines of one bill share its date-time: format it once per bill.
    qint64 lastSeconds = std::numeric_limits<qint64>::min();
    QByteArray lastDate;
    auto row = [&](const BillLineExportRow &r) {
        if (r.billDateTime != lastSeconds) {
            lastSeconds = r.billDateTime;
            // Lines arrive grouped by bill, newest bill first, so the cached date is reused for
            // every line of a bill and reformatted only when the bill changes.
            lastDate = QDateTime::fromSecsSinceEpoch(r.billDateTime).toString(kDateTime).toUtf8();
        }
        csv.integer(r.billId).text(std::string_view(lastDate.constData(), size_t(lastDate.size())));
        csv.text(r.itemName).money(r.itemPrice).integer(r.quantity).money(r.taxPercent).money(r.discountPercent);
        csv.money(r.discountAmount).text(r.hsnCode.value_or(std::string_view())).money(r.total).endRow();
    };
    co_await reports.forEachBillLine(from, to, row);
}

QCoro::Task<> writeDailySales(ReportsRepository &reports, QDateTime from, QDateTime to, CsvWriter &csv)
{
    const QList<DailyRevenue> days = co_await reports.dateWiseRevenue(from, to);
    header(csv, {"Date", "Revenue"});
    for (const DailyRevenue &d : days)
        csv.text(dateKey(d.date)).money(d.totalRevenue).endRow();
}

QCoro::Task<> writeCategorySales(ReportsRepository &reports, QDateTime from, QDateTime to, CsvWriter &csv)
{
    QList<CategorySalesRow> rows = co_await reports.categoryWiseSales(from, to);
    // The sort is stable, so categories with equal revenue keep the repository's order: live names
    // first, then names found only in the archive.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.totalRevenue > b.totalRevenue; });
    header(csv, {"Category", "Revenue"});
    for (const CategorySalesRow &r : rows)
        csv.text(r.categoryName).money(r.totalRevenue).endRow();
}

QCoro::Task<> writePayments(ReportsRepository &reports, QDateTime from, QDateTime to, CsvWriter &csv)
{
    QList<TenderEntry> rows = co_await reports.tenderBreakdown(from, to);
    // Modes with equal totals keep the order in which they first appeared.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.total > b.total; });
    header(csv, {"Payment_Mode", "Bill_Count", "Total"});
    for (const TenderEntry &r : rows)
        csv.text(r.paymentMode).integer(r.count).money(r.total).endRow();
}

QCoro::Task<> writeItemSales(ReportsRepository &reports, QDateTime from, QDateTime to, CsvWriter &csv)
{
    // 100000 works as a limit high enough to list every item in practice.
    const QList<TopItemSalesRow> rows = co_await reports.topItemsByRevenue(from, to, 100000);
    auto write = [&] {
        header(csv, {"Item", "Quantity_Sold", "Revenue"});
        for (const TopItemSalesRow &r : rows)
            csv.text(r.itemName).integer(r.totalQuantity).money(r.revenue).endRow();
    };
    co_await writeOnWorker(reports, write);
}

QCoro::Task<> writeHsn(ReportsRepository &reports, QDateTime from, QDateTime to, CsvWriter &csv)
{
    const QList<HsnSummaryRow> rows = co_await reports.hsnSummaryInRange(from, to);
    GstHsnTable::writeCsv(rows, csv);
}

QCoro::Task<> writeInventory(ReportsRepository &reports, CsvWriter &csv)
{
    header(csv, {"Name", "Code", "Category", "Price", "Stock", "Unlimited_Stock", "Tax_Pct", "HSN", "Discount_Pct",
                 "Discount_Amount"});
    auto row = [&csv](const Item &i, const std::optional<QString> &category) {
        // An item whose category could not be resolved is written as "Uncategorized".
        csv.text(i.name).text(orEmpty(i.code)).text(category.value_or(QStringLiteral("Uncategorized")));
        csv.money(i.price).integer(i.stockQty).yesNo(i.unlimitedStock).money(i.taxPercent).text(orEmpty(i.hsnCode));
        csv.money(i.discountPercent).money(i.discountAmount).endRow();
    };
    co_await reports.forEachActiveItem(row);
}

QCoro::Task<> writeCustomers(ReportsRepository &reports, CsvWriter &csv)
{
    const QList<Customer> rows = co_await reports.customersByName();
    auto write = [&] {
        header(csv, {"Name", "Phone", "Email", "Address", "Total_Spend", "Visit_Count", "Created", "Notes"});
        for (const Customer &c : rows) {
            csv.text(c.name).text(c.phone).text(orEmpty(c.email)).text(orEmpty(c.address)).money(c.totalSpend);
            csv.integer(c.visitCount).text(c.createdAt.toLocalTime().toString(kDate)).text(orEmpty(c.notes)).endRow();
        }
    };
    co_await writeOnWorker(reports, write);
}

QCoro::Task<> writeCategories(ReportsRepository &reports, CsvWriter &csv)
{
    const QList<Category> rows = co_await reports.categoriesByName();
    header(csv, {"ID", "Name", "Active", "Created"});
    for (const Category &c : rows)
        csv.integer(c.id).text(c.name).yesNo(c.isActive).text(c.createdAt.toLocalTime().toString(kDate)).endRow();
}

// One report written to its own file through an ExportFile.
QCoro::Task<> writeReportFile(ReportsRepository &reports, CustomReportType type, QDateTime from, QDateTime to,
                              ExportFile &file)
{
    // The file is opened before its device is handed to the writer.
    file.open();
    CsvWriter csv(file.device());
    co_await CustomReportExport::writeCsv(reports, type, from, to, csv);
    // endRow only flushes past the threshold, so the final block would stay in the buffer without
    // this call.
    csv.flush();
}

void zipCheck(bool ok, zip_t *archive, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + zip_strerror(archive));
}

} // namespace

namespace CustomReportTypes {

const QList<CustomReportType> &all()
{
    // This order sets the order in which reports are written and the order of the ZIP members. Any
    // selection is reordered to match it.
    static const QList<T> list{T::bills,     T::billItems, T::dailySales, T::categorySales, T::paymentBreakdown,
                               T::itemSales, T::hsnTax,    T::inventory,  T::customers,     T::categories};
    return list;
}

const QList<CustomReportType> &dateRangeTypes()
{
    static const QList<T> list = [] {
        QList<T> out;
        for (T t : all())
            if (info(t).usesDateRange)
                out.append(t);
        return out;
    }();
    return list;
}

const QList<CustomReportType> &masterDataTypes()
{
    static const QList<T> list = [] {
        QList<T> out;
        for (T t : all())
            if (!info(t).usesDateRange)
                out.append(t);
        return out;
    }();
    return list;
}

const CustomReportInfo &info(CustomReportType type)
{
    // Looked up by the enum's integer value, so the rows must follow the enum's order.
    static const CustomReportInfo table[] = {
        {"bills", "Bills summary", "Bill ID, date, totals, payment mode, customer", true, "receipt_long"},
        {"bill_items", "Bill line items", "Every sold line with qty, price, tax, and HSN", true, "list_alt"},
        {"daily_sales", "Daily sales", "Revenue per day in the selected range", true, "show_chart"},
        {"category_sales", "Category sales", "Revenue grouped by product category", true, "category"},
        {"payment_breakdown", "Payment breakdown", "Totals and bill counts by payment mode", true, "payments"},
        {"item_sales", "Item-wise sales", "Quantity sold and revenue per item", true, "inventory_2"},
        {"hsn_tax", "HSN / GST summary", "Taxable value and tax by HSN code", true, "account_balance"},
        {"inventory", "Inventory", "All active items with stock, price, and tax", false, "warehouse"},
        {"customers", "Customers", "Customer list with spend and visit counts", false, "people"},
        {"categories", "Categories", "Product category master list", false, "folder"},
    };
    return table[int(type)];
}

} // namespace CustomReportTypes

QString CustomReportExport::fileBaseName(CustomReportType type, const QDateTime &from, const QDateTime &to, QDate today)
{
    const CustomReportInfo &i = CustomReportTypes::info(type);
    // A date-range report is stamped with its range; a master-data report is stamped with today's
    // date in yyyyMMdd.
    return i.fileStem + u'_' +
           (i.usesDateRange ? ReportDates::dateStamp(from, to) : today.toString(QStringLiteral("yyyyMMdd")));
}

QCoro::Task<> CustomReportExport::writeCsv(ReportsRepository &reports, CustomReportType type, QDateTime from,
                                           QDateTime to, CsvWriter &csv)
{
    switch (type) {
    case T::bills:
        co_await writeBills(reports, from, to, csv);
        break;
    case T::billItems:
        co_await writeBillItems(reports, from, to, csv);
        break;
    case T::dailySales:
        co_await writeDailySales(reports, from, to, csv);
        break;
    case T::categorySales:
        co_await writeCategorySales(reports, from, to, csv);
        break;
    case T::paymentBreakdown:
        co_await writePayments(reports, from, to, csv);
        break;
    case T::itemSales:
        co_await writeItemSales(reports, from, to, csv);
        break;
    case T::hsnTax:
        co_await writeHsn(reports, from, to, csv);
        break;
    case T::inventory:
        co_await writeInventory(reports, csv);
        break;
    case T::customers:
        co_await writeCustomers(reports, csv);
        break;
    case T::categories:
        co_await writeCategories(reports, csv);
        break;
    }
}

QCoro::Task<CustomExportResult> CustomReportExport::writeToTempFiles(ReportsRepository &reports,
                                                                     QList<CustomReportType> selected, QDateTime from,
                                                                     QDateTime to, QString folder, QDate today)
{
    // Building the list from all() drops duplicates in `selected` and ignores any value not in the
    // list.
    QList<T> ordered;
    for (T t : CustomReportTypes::all())
        if (selected.contains(t))
            ordered.append(t);
    if (ordered.isEmpty())
        throw std::runtime_error("No reports selected");

    if (ordered.size() == 1) {
        // With one report, the CSV is written straight to its final name and committed; if writing
        // throws, commit is never reached.
        const QString path = folder + u'/' + fileBaseName(ordered.first(), from, to, today) + QStringLiteral(".csv");
        ExportFile file(path);
        co_await writeReportFile(reports, ordered.first(), from, to, file);
        file.commit();
        co_return CustomExportResult{1, false, path};
    }

    // Each member is written to its own private file first; the archive compresses them when it closes.
    std::vector<std::unique_ptr<ExportFile>> members;
    for (T t : ordered) {
        // Member files are named by stem only, so each report in one export gets its own path in
        // the folder.
        auto member = std::make_unique<ExportFile>(folder + QStringLiteral("/.member-") +
                                                   CustomReportTypes::info(t).fileStem + QStringLiteral(".csv"));
        co_await writeReportFile(reports, t, from, to, *member);
        // The member is closed here so that its content is complete on disk before libzip reads
        // its temporary path.
        member->close();
        members.push_back(std::move(member));
    }

    const QString path =
        folder + QStringLiteral("/custom_reports_") + ReportDates::dateStamp(from, to) + QStringLiteral(".zip");
    ExportFile zipFile(path);
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the temporary path already holds a file.
    zip_t *archive =
        zip_open(QFile::encodeName(zipFile.reserveTemporaryPath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t ze;
        // zip_open reports failure only as an error code, which is turned into text here.
        zip_error_init_with_code(&ze, error);
        const std::string text = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw std::runtime_error("Could not create the ZIP file: " + text);
    }
    try {
        // One timestamp is taken once and used for every entry, so all members carry the same
        // modification time.
        const time_t now = std::time(nullptr);
        for (size_t i = 0; i < members.size(); ++i) {
            const QByteArray source = QFile::encodeName(members[i]->reserveTemporaryPath());
            // Offset 0 and length -1 take the whole member file; libzip reads it only at
            // zip_close, which is why the member files are kept in `members` until then.
            zip_source_t *src = zip_source_file(archive, source.constData(), 0, -1);
            zipCheck(src != nullptr, archive, "Could not add a report to the ZIP file");
            const QByteArray name =
                (fileBaseName(ordered[qsizetype(i)], from, to, today) + QStringLiteral(".csv")).toUtf8();
            const zip_int64_t index = zip_file_add(archive, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                // When zip_file_add fails, the archive does not take over the source, so it is
                // freed here.
                zip_source_free(src);
                zipCheck(false, archive, "Could not add a report to the ZIP file");
            }
            const auto idx = zip_uint64_t(index);
            // Deflate at level 1 favours speed over size.
            zipCheck(zip_set_file_compression(archive, idx, ZIP_CM_DEFLATE, 1) == 0, archive, "ZIP compression");
            // The high 16 bits of the external attributes carry the Unix mode: a regular file with
            // permissions 0644.
            zipCheck(zip_file_set_external_attributes(archive, idx, 0, ZIP_OPSYS_UNIX, zip_uint32_t(0100644) << 16) ==
                         0,
                     archive, "ZIP entry mode");
            zipCheck(zip_file_set_mtime(archive, idx, now, 0) == 0, archive, "ZIP entry time");
        }
        zipCheck(zip_close(archive) == 0, archive, "Could not write the ZIP file");
    } catch (...) {
        // After any failure the partly built archive is discarded without being written, and the
        // error is rethrown.
        zip_discard(archive);
        throw;
    }
    // The ZIP is committed only after zip_close has succeeded.
    zipFile.commit();
    co_return CustomExportResult{int(ordered.size()), true, path};
}
