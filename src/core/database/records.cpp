/*
 * Defines, for every table, the text, JSON, column-list and hash members that records.h declares,
 * by expanding ZEMBIRA_TABLES with one macro. It also defines the name lookup, TableSet listing
 * and the per-table extras. The helpers walk a record or companion through forEachField, which
 * passes each field with its column index; that index picks the ColumnDef whose field or SQL name
 * is written. Companions give only their present columns to toColumns and the hash. A compile-time
 * check keeps the table list in TableId order, so tableName can index an array by TableId.
 */
#include "core/database/records.h"

#include <QHashFunctions>
#include <QJsonValue>

#include <cmath>

namespace {

// Doubles always show a decimal point (12 reads 12.0); the shortest text that reads back exactly.
QString doubleText(double v)
{
    // NaN and the infinities get fixed words first: the shortest form of infinity has no '.' or
    // 'e', so without this branch it would gain ".0".
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // FloatingPointShortest gives the fewest digits that read back to the same double: 0.1 gives
    // "0.1", 12.0 gives "12".
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // Only a plain integer form gains ".0": "12" becomes "12.0", while "2.5" and "1e+20" stay as
    // they are.
    if (!s.contains(u'.') && !s.contains(u'e'))
        s += QStringLiteral(".0");
    return s;
}

QString valueText(qint64 v)
{
    return QString::number(v);
}
QString valueText(double v)
{
    return doubleText(v);
}
QString valueText(const QString &v)
{
    return v;
}
QString valueText(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
QString valueText(const QDateTime &v)
{
    // Milliseconds are kept and no zone is written, so two date-times differing only in
    // milliseconds print differently.
    return v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
template <class T> QString valueText(const std::optional<T> &v)
{
    // An empty optional prints as null, so a nullable column with no value reads "field: null" in
    // toString.
    return v ? valueText(*v) : QStringLiteral("null");
}

QJsonValue jsonValue(qint64 v)
{
    return QJsonValue(v);
}
QJsonValue jsonValue(double v)
{
    return QJsonValue(v);
}
QJsonValue jsonValue(const QString &v)
{
    return QJsonValue(v);
}
QJsonValue jsonValue(bool v)
{
    return QJsonValue(v);
}
QJsonValue jsonValue(const QDateTime &v)
{
    // In JSON a date-time is an integer of milliseconds since the epoch, not the text form
    // toString uses.
    return QJsonValue(v.toMSecsSinceEpoch());
}
template <class T> QJsonValue jsonValue(const std::optional<T> &v)
{
    return v ? jsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// Output reads "ClassName(field: value, field: value)", using the C++ field names, not the SQL
// names.
template <class R> QString recordToString(const R &r)
{
    QString out = QString::fromLatin1(R::className) + u'(';
    bool first = true;
    // i is the column index; columnDefs and forEachField come from the same COLUMNS list, so index
    // i always names field i.
    r.forEachField([&](int i, const auto &field) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        out += QString::fromLatin1(R::columnDefs[i].fieldName) + QStringLiteral(": ") + valueText(field);
    });
    return out + u')';
}

template <class R> QJsonObject recordToJson(const R &r)
{
    QJsonObject out;
    r.forEachField([&](int i, const auto &field) {
        out.insert(QString::fromLatin1(R::columnDefs[i].fieldName), jsonValue(field));
    });
    return out;
}

template <class C> QString companionToString(const C &c)
{
    QString out = QString::fromLatin1(C::className) + u'(';
    bool first = true;
    // Companions print each column, present or absent, and tell "absent" apart from a present
    // NULL, which prints as "Value(null)".
    c.forEachField([&](int i, const auto &cv) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        out += QString::fromLatin1(C::Record::columnDefs[i].fieldName) + QStringLiteral(": ");
        if (cv.isAbsent())
            out += QStringLiteral("Value.absent()");
        else
            out += QStringLiteral("Value(") + valueText(cv.value()) + u')';
    });
    return out + u')';
}

// Absent columns are left out entirely, so an insert or update built from this list touches only
// the columns that were set; a present NULL becomes a NULL SqlValue. Companion equality compares
// these lists.
template <class C> QList<std::pair<QString, SqlValue>> companionToColumns(const C &c)
{
    QList<std::pair<QString, SqlValue>> out;
    c.forEachField([&](int i, const auto &cv) {
        if (cv.isPresent())
            out.append({QString::fromLatin1(C::Record::columnDefs[i].sqlName), SqlValue(cv.value())});
    });
    return out;
}

// Dispatches on the stored SQL type so that SqlValues built from equal fields hash alike.
size_t hashValue(const SqlValue &v, size_t seed)
{
    switch (v.type()) {
    case SqlValue::Type::Null:
        // NULL hashes like the integer 0; that only makes a collision, since equality still tells
        // them apart.
        return qHash(0, seed);
    case SqlValue::Type::Integer:
        return qHash(v.toInt(), seed);
    case SqlValue::Type::Real:
        return qHash(v.toDouble(), seed);
    case SqlValue::Type::Text:
        return qHash(v.toText(), seed);
    case SqlValue::Type::Blob:
        return qHash(v.toBlob(), seed);
    }
    // Reached only for a type value outside the listed cases; the seed is returned unchanged.
    return seed;
}

// Each field is hashed through its SqlValue form and combined in column order, so swapping the
// values of two columns changes the hash.
template <class R> size_t recordHash(const R &r, size_t seed)
{
    QtPrivate::QHashCombine combine;
    r.forEachField([&](int, const auto &field) { seed = combine(seed, hashValue(SqlValue(field), 0)); });
    return seed;
}

// Both the SQL name and the value of each present column go in, so the same value set in different
// columns hashes differently, matching equality through toColumns.
template <class C> size_t companionHash(const C &c, size_t seed)
{
    QtPrivate::QHashCombine combine;
    for (const auto &[name, value] : companionToColumns(c)) {
        seed = combine(seed, qHash(name));
        seed = combine(seed, hashValue(value, 0));
    }
    return seed;
}

} // namespace

// ZEMBIRA_TABLES invokes this once per table with its record, companion, accessor, SQL name and
// column list, emitting six definitions each. The companion's toColumns ignores its flag.
#define ZEMBIRA_DEFINE_COMMON(Record, Companion, accessor, sql, COLUMNS)                                               \
    QString Record::toString() const                                                                                   \
    {                                                                                                                  \
        return recordToString(*this);                                                                                  \
    }                                                                                                                  \
    QJsonObject Record::toJson() const                                                                                 \
    {                                                                                                                  \
        return recordToJson(*this);                                                                                    \
    }                                                                                                                  \
    QString Companion::toString() const                                                                                \
    {                                                                                                                  \
        return companionToString(*this);                                                                               \
    }                                                                                                                  \
    QList<std::pair<QString, SqlValue>> Companion::toColumns(bool) const                                               \
    {                                                                                                                  \
        return companionToColumns(*this);                                                                              \
    }                                                                                                                  \
    size_t qHash(const Record &r, size_t seed)                                                                         \
    {                                                                                                                  \
        return recordHash(r, seed);                                                                                    \
    }                                                                                                                  \
    size_t qHash(const Companion &c, size_t seed)                                                                      \
    {                                                                                                                  \
        return companionHash(c, seed);                                                                                 \
    }
ZEMBIRA_TABLES(ZEMBIRA_DEFINE_COMMON)
#undef ZEMBIRA_DEFINE_COMMON

namespace {
// Names and table objects are looked up by TableId: the table list must run in the enum's order,
// and tableCount must count both.
constexpr bool tableListMatchesTableIds()
{
    int i = 0;
    bool ordered = true;
// Each expansion compares a record's tableId with its position and then advances i: the first
// listed table must be 0, the second 1, and so on.
#define ZEMBIRA_CHECK_ORDER(Record, Companion, accessor, sql, COLUMNS) ordered = ordered && int(Record::tableId) == i++;
    ZEMBIRA_TABLES(ZEMBIRA_CHECK_ORDER)
#undef ZEMBIRA_CHECK_ORDER
    return ordered && i == tableCount && int(TableId::PurchaseOrderLines) + 1 == tableCount;
}
// Besides the order, this ties tableCount to the last enumerator, so a table added to TableId but
// not counted fails to compile.
static_assert(tableListMatchesTableIds(), "ZEMBIRA_TABLES, TableId and tableCount disagree");
} // namespace

const char *tableName(TableId table)
{
    // Built from the SQL names in list order; indexing by int(table) is right only because of the
    // order check, and table must be below tableCount.
    static const char *const names[] = {
#define ZEMBIRA_NAME(Record, Companion, accessor, sql, COLUMNS) sql,
        ZEMBIRA_TABLES(ZEMBIRA_NAME)
#undef ZEMBIRA_NAME
    };
    return names[int(table)];
}

// Tables come out in ascending TableId order; an empty set gives an empty list.
QList<TableId> TableSet::tables() const
{
    QList<TableId> out;
    for (int i = 0; i < tableCount; ++i)
        if (contains(TableId(i)))
            out.append(TableId(i));
    return out;
}

// ---- per-table extras ----

Customer Customer::copyWith(const Changes &c) const
{
    // Starting from a copy keeps id and createdAt. The optional members replace only when set;
    // valueOr keeps the old value when absent and takes a present value, NULL included, so email
    // given as NULL clears it.
    Customer r = *this;
    if (c.name)
        r.name = *c.name;
    if (c.phone)
        r.phone = *c.phone;
    r.email = c.email.valueOr(email);
    r.address = c.address.valueOr(address);
    r.notes = c.notes.valueOr(notes);
    if (c.totalSpend)
        r.totalSpend = *c.totalSpend;
    if (c.visitCount)
        r.visitCount = *c.visitCount;
    return r;
}

// Unlike a companion, every field is listed; with nullToAbsent only the nullable columns holding
// NULL drop out, as a NOT NULL column always has a value.
QList<std::pair<QString, SqlValue>> Customer::toColumns(bool nullToAbsent) const
{
    QList<std::pair<QString, SqlValue>> out;
    forEachField([&](int i, const auto &field) {
        SqlValue v(field);
        if (nullToAbsent && v.isNull())
            return;
        out.append({QString::fromLatin1(columnDefs[i].sqlName), std::move(v)});
    });
    return out;
}

// Same rules as Customer::copyWith: the four ColumnValue members follow present/absent, isModified
// replaces only when given, and every other field is kept.
Bill Bill::copyWith(const Changes &c) const
{
    Bill r = *this;
    r.customerId = c.customerId.valueOr(customerId);
    r.customerName = c.customerName.valueOr(customerName);
    r.customerPhone = c.customerPhone.valueOr(customerPhone);
    r.modifiedAt = c.modifiedAt.valueOr(modifiedAt);
    if (c.isModified)
        r.isModified = *c.isModified;
    return r;
}

// Each insert form sets exactly the parameters it takes and leaves every other column absent, so
// those columns stay out of toColumns.
CategoriesCompanion CategoriesCompanion::insert(QString name)
{
    CategoriesCompanion c;
    c.name = std::move(name);
    return c;
}

// Three columns are set; a caller may set more members, such as a stock quantity, before
// inserting.
ItemsCompanion ItemsCompanion::insert(QString name, qint64 categoryId, double price)
{
    ItemsCompanion c;
    c.name = std::move(name);
    c.categoryId = categoryId;
    c.price = price;
    return c;
}

CustomersCompanion CustomersCompanion::insert(QString name, QString phone)
{
    CustomersCompanion c;
    c.name = std::move(name);
    c.phone = std::move(phone);
    return c;
}

ArchivedBillsCompanion ArchivedBillsCompanion::insert(QDateTime billDateTime, double totalAmount, QString paymentMode)
{
    ArchivedBillsCompanion c;
    c.billDateTime = std::move(billDateTime);
    c.totalAmount = totalAmount;
    c.paymentMode = std::move(paymentMode);
    return c;
}

ArchivedBillItemsCompanion ArchivedBillItemsCompanion::insert(qint64 billId, QString itemName, double itemPrice,
                                                              double taxPercent, qint64 quantity, double total)
{
    ArchivedBillItemsCompanion c;
    c.billId = billId;
    c.itemName = std::move(itemName);
    c.itemPrice = itemPrice;
    c.taxPercent = taxPercent;
    c.quantity = quantity;
    c.total = total;
    return c;
}

QuotationsCompanion QuotationsCompanion::insert(QString title, double totalAmount)
{
    QuotationsCompanion c;
    c.title = std::move(title);
    c.totalAmount = totalAmount;
    return c;
}

SalesReturnsCompanion SalesReturnsCompanion::insert(double refundTotal)
{
    SalesReturnsCompanion c;
    c.refundTotal = refundTotal;
    return c;
}

SuppliersCompanion SuppliersCompanion::insert(QString name)
{
    SuppliersCompanion c;
    c.name = std::move(name);
    return c;
}

PurchaseOrdersCompanion PurchaseOrdersCompanion::insert(qint64 supplierId)
{
    PurchaseOrdersCompanion c;
    c.supplierId = supplierId;
    return c;
}

// Both ids are stored as given; nothing here checks that the purchase order or item exists.
PurchaseOrderLinesCompanion PurchaseOrderLinesCompanion::insert(qint64 purchaseOrderId, qint64 itemId, qint64 quantity)
{
    PurchaseOrderLinesCompanion c;
    c.purchaseOrderId = purchaseOrderId;
    c.itemId = itemId;
    c.quantity = quantity;
    return c;
}
