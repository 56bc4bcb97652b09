/*
 * Builds the sales CSV in three ways. build makes it in one pass of whole-record selects.
 * buildPaged reads keyset-paged jobs on the database worker and formats each page on a pool
 * thread. readCopy reads from a database copy opened directly through SQLite. Each writes the
 * header, then live bills, then archived bills, each ordered by bill_date_time and then id, joined
 * by CRLF with no break at the end. The paged paths read bare SaleRow values with readPage,
 * continuing after the (time, id) of the previous page's last row. formatted puts a break before
 * every line, so pages join with no separator.
 */
#include "features/backup/data/salescsv.h"

#include <QDateTime>
#include <QFuture>
#include <QStringList>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <qcoro/qcorofuture.h>

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/database/appdatabase.h"
#include "core/database/archivedbillmappers.h"

using namespace Qt::Literals::StringLiterals;

namespace SalesCsv {

// std::to_chars in fixed form without a precision gives the shortest text that reads back as the
// same value, and ".0" is added when there is no point. Infinity and NaN fall back to
// QString::number. The 400-byte buffer holds the widest double written in fixed form.
QString money(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}

// Example: He said "hi" becomes "He said ""hi""", with the outer quotes added.
QString field(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

namespace {

// The column order must match both row and formatted.
const QString kHeader = u"Bill ID,Date,Amount,Tax,Discount,Payment Mode,Customer"_s;

// A missing customer becomes an empty field.
QString row(const Bill &bill)
{
    return QStringList{QString::number(bill.id),
                       bill.billDateTime.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s),
                       money(bill.totalAmount),
                       money(bill.taxAmount),
                       money(bill.discountAmount),
                       field(bill.paymentMode),
                       field(bill.customerName.value_or(QString()))}
        .join(u',');
}

// One bill as the CSV shows it, read without the rest of its record.
struct SaleRow
{
    qint64 id = 0;
    qint64 seconds = 0;
    double total = 0;
    double tax = 0;
    double discount = 0;
    QString paymentMode;
    QString customer;
};

// One page of bills after (time, id), in date order (ties by id), with where the page ended.
struct RawPage
{
    std::vector<SaleRow> rows;
    std::optional<std::pair<qint64, qint64>> last;
};

// The row-value comparison starts each page strictly after the last (time, id) pair, and ties in
// time are broken by id, so no bill is skipped or repeated. Example: after (1000, 7), the page
// holds (1000, 8) and then (1001, 2). Parameters are bound in order, with LIMIT always last.
RawPage readPage(Connection &c, bool archived, const std::optional<std::pair<qint64, qint64>> &after, int size)
{
    QString sql = u"SELECT id, bill_date_time, total_amount, tax_amount, discount_amount, payment_mode, "
                  u"customer_name FROM "_s +
                  (archived ? u"archived_bills"_s : u"bills"_s);
    if (after)
        sql += u" WHERE (bill_date_time, id) > (?, ?)"_s;
    sql += u" ORDER BY bill_date_time, id LIMIT ?"_s;
    Statement q = c.prepare(sql);
    int next = 1;
    if (after) {
        q.bind(next++, after->first);
        q.bind(next++, after->second);
    }
    q.bind(next, qint64(size));
    RawPage page;
    page.rows.reserve(size_t(size));
    while (q.executeStep()) {
        SaleRow &r = page.rows.emplace_back();
        r.id = q.getInt64(0);
        r.seconds = q.getInt64(1);
        r.total = q.getDouble(2);
        r.tax = q.getDouble(3);
        r.discount = q.getDouble(4);
        r.paymentMode = q.getText(5);
        // A NULL customer stays empty.
        if (!q.isNull(6))
            r.customer = q.getText(6);
    }
    // An empty page leaves last unset.
    if (!page.rows.empty())
        page.last = std::make_pair(page.rows.back().seconds, page.rows.back().id);
    return page;
}

// The page's lines, each after a line break.
QByteArray formatted(const std::vector<SaleRow> &rows)
{
    QString text;
    for (const SaleRow &r : rows) {
        text += u"\r\n"_s;
        text += QString::number(r.id) + u',' +
                QDateTime::fromSecsSinceEpoch(r.seconds).toString(u"yyyy-MM-dd HH:mm"_s) + u',' + money(r.total) +
                u',' + money(r.tax) + u',' + money(r.discount) + u',' + field(r.paymentMode) + u',' + field(r.customer);
    }
    return text.toUtf8();
}

} // namespace

QByteArray build(Connection &c)
{
    QStringList rows{kHeader};
    for (const Bill &bill : c.bills().select().orderBy(u"bill_date_time, id"_s).get())
        rows << row(bill);
    for (const ArchivedBill &archived : c.archivedBills().select().orderBy(u"bill_date_time, id"_s).get())
        rows << row(billFromArchived(archived));
    return rows.join(u"\r\n"_s).toUtf8();
}

// Each pass reads a page on the worker, then awaits the previous page's formatting, then starts
// this page's formatting. This keeps pages in order with one formatting job at a time. A page
// shorter than pageSize ends its table. When a table's count is an exact multiple of pageSize, one
// extra empty page is read.
QCoro::Task<QByteArray> buildPaged(AppDatabase &db, int pageSize)
{
    // The worker only reads a page's values. Turning them into text happens on one pool thread,
    // one page at a time while the worker reads the next: more threads would only take the
    // processor from the worker and the UI thread, which a sale needs.
    QList<QByteArray> pages{kHeader.toUtf8()};
    std::optional<QFuture<QByteArray>> formatting;
    for (const bool archived : {false, true}) {
        std::optional<std::pair<qint64, qint64>> after;
        for (;;) {
            auto job = [archived, after, pageSize](Connection &c) { return readPage(c, archived, after, pageSize); };
            RawPage page = co_await db.run(std::move(job));
            if (formatting) {
                const QFuture<QByteArray> previous = *formatting;
                pages << co_await previous;
            }
            const bool last = page.rows.size() < size_t(pageSize);
            after = page.last;
            auto format = [rows = std::move(page.rows)] { return formatted(rows); };
            formatting = QtConcurrent::run(std::move(format));
            if (last)
                break;
        }
    }
    // Each table's loop runs at least once, so formatting is always set by this point.
    const QFuture<QByteArray> previous = *formatting;
    pages << co_await previous;
    auto join = [pages = std::move(pages)] { return pages.join(); };
    // The final join also runs on the pool rather than the calling thread.
    co_return co_await QtConcurrent::run(std::move(join));
}

// The file path is encoded as a file URI so SQLite reads the query parameter.
CopyExport readCopy(const QString &path, int pageSize)
{
    // Nothing writes the copy any more: it is read as unchanging, without locks, and no journal or
    // write-ahead-log file is made beside it (the copy's folder may be being compressed meanwhile).
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &handle,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // On failure SQLite may still hand back a handle. Its message is preferred over the code's
    // generic text, and closing a null handle is harmless.
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        throw std::runtime_error(QString(u"Could not read the database copy: "_s + why).toStdString());
    }
    Connection c(handle);
    CopyExport out;
    QList<QByteArray> pages{kHeader.toUtf8()};
    for (const bool archived : {false, true}) {
        std::optional<std::pair<qint64, qint64>> after;
        for (;;) {
            const RawPage page = readPage(c, archived, after, pageSize);
            (archived ? out.archived : out.live) += qint64(page.rows.size());
            pages << formatted(page.rows);
            if (page.rows.size() < size_t(pageSize))
                break;
            // after moves only when another page follows.
            after = page.last;
        }
    }
    out.text = pages.join();
    return out;
}

} // namespace SalesCsv
