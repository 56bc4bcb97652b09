#include "features/backup/data/salescsv.h"

#include <QStringList>

#include <charconv>
#include <cmath>

#include "core/database/appdatabase.h"
#include "core/database/archivedbillmappers.h"

using namespace Qt::Literals::StringLiterals;

namespace SalesCsv {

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

QString field(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

namespace {

const QString kHeader = u"Bill ID,Date,Amount,Tax,Discount,Payment Mode,Customer"_s;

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

// One page of rows after (time, id), in date order (ties by id), with where the page ended.
struct Page
{
    QStringList rows;
    std::optional<std::pair<qint64, qint64>> last;
};

template <class R> Page readPage(Table<R> &table, std::optional<std::pair<qint64, qint64>> after, int size)
{
    auto query = table.select();
    if (after)
        query.where(Where(u"(bill_date_time, id) > (?, ?)"_s, after->first, after->second));
    Page page;
    for (const R &record : query.orderBy(u"bill_date_time, id"_s).limit(size).get()) {
        if constexpr (std::is_same_v<R, Bill>)
            page.rows << row(record);
        else
            page.rows << row(billFromArchived(record));
        page.last = std::make_pair(record.billDateTime.toSecsSinceEpoch(), record.id);
    }
    return page;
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

QCoro::Task<QByteArray> buildPaged(AppDatabase &db, int pageSize)
{
    QStringList rows{kHeader};
    for (const bool archived : {false, true}) {
        std::optional<std::pair<qint64, qint64>> after;
        for (;;) {
            auto job = [archived, after, pageSize](Connection &c) {
                return archived ? readPage(c.archivedBills(), after, pageSize) : readPage(c.bills(), after, pageSize);
            };
            Page page = co_await db.run(std::move(job));
            rows += page.rows;
            if (page.rows.size() < pageSize)
                break;
            after = page.last;
        }
    }
    co_return rows.join(u"\r\n"_s).toUtf8();
}

} // namespace SalesCsv
