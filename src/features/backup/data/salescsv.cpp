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

QByteArray build(Connection &c)
{
    QStringList rows;
    rows << u"Bill ID,Date,Amount,Tax,Discount,Payment Mode,Customer"_s;
    const auto addRow = [&rows](const Bill &bill) {
        rows << QStringList{QString::number(bill.id),
                            bill.billDateTime.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s),
                            money(bill.totalAmount),
                            money(bill.taxAmount),
                            money(bill.discountAmount),
                            field(bill.paymentMode),
                            field(bill.customerName.value_or(QString()))}
                    .join(u',');
    };
    for (const Bill &bill : c.bills().select().orderBy(u"bill_date_time"_s).get())
        addRow(bill);
    for (const ArchivedBill &archived : c.archivedBills().select().orderBy(u"bill_date_time"_s).get())
        addRow(billFromArchived(archived));
    return rows.join(u"\r\n"_s).toUtf8();
}

} // namespace SalesCsv
