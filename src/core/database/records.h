#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "core/database/columnvalue.h"
#include "core/database/sqlvalue.h"
#include "core/database/tabledefinitions.h"

// Row records (immutable values, one field per column) and companions (one ColumnValue per
// column, for inserts and partial updates) of the fourteen tables, generated from the table
// descriptions in tabledefinitions.h.

enum class ColumnKind : std::uint8_t { Int, Real, Text, Bool, DateTime };

// One column as the schema declares it.
struct ColumnDef
{
    const char *sqlName;
    const char *fieldName;
    ColumnKind kind;
    bool nullable;
    const char *defaultSql; // nullptr: no default
    const char *constraint; // nullptr: none (flags get their CHECK from the kind)
    int minLength;          // length limits of text, checked before a write; 0/0: none
    int maxLength;

    // An insert must give it: NOT NULL, no default, not the id.
    constexpr bool requiredOnInsert() const
    {
        return !nullable && defaultSql == nullptr && !(sqlName[0] == 'i' && sqlName[1] == 'd' && sqlName[2] == 0);
    }
};

template <ColumnKind K> struct KindType;
template <> struct KindType<ColumnKind::Int>
{
    using type = qint64;
};
template <> struct KindType<ColumnKind::Real>
{
    using type = double;
};
template <> struct KindType<ColumnKind::Text>
{
    using type = QString;
};
template <> struct KindType<ColumnKind::Bool>
{
    using type = bool;
};
template <> struct KindType<ColumnKind::DateTime>
{
    using type = QDateTime;
};

template <ColumnKind K, bool Nullable>
using FieldType = std::conditional_t<Nullable, std::optional<typename KindType<K>::type>, typename KindType<K>::type>;

// The tables of the schema, in schema order.
enum class TableId : std::uint8_t {
    Categories,
    Items,
    Customers,
    Bills,
    BillItems,
    ArchivedBills,
    ArchivedBillItems,
    Quotations,
    QuotationItems,
    SalesReturns,
    SalesReturnItems,
    Suppliers,
    PurchaseOrders,
    PurchaseOrderLines,
};
inline constexpr int tableCount = 14;
// The SQL name ("bill_items").
const char *tableName(TableId table);

// A set of tables, as a watcher declares what it reads and a write reports what it touched.
class TableSet
{
public:
    constexpr TableSet() = default;
    constexpr TableSet(TableId t) : m_bits(std::uint16_t(1u << unsigned(t))) {}
    constexpr bool contains(TableId t) const { return m_bits & (1u << unsigned(t)); }
    constexpr bool intersects(TableSet o) const { return (m_bits & o.m_bits) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr TableSet &operator|=(TableSet o)
    {
        m_bits |= o.m_bits;
        return *this;
    }
    friend constexpr TableSet operator|(TableSet a, TableSet b)
    {
        a |= b;
        return a;
    }
    friend constexpr bool operator==(TableSet a, TableSet b) { return a.m_bits == b.m_bits; }
    QList<TableId> tables() const;

private:
    std::uint16_t m_bits = 0;
};
constexpr TableSet operator|(TableId a, TableId b)
{
    return TableSet(a) | TableSet(b);
}

#define ZEMBIRA_NULLABLE_Null true
#define ZEMBIRA_NULLABLE_NotNull false
#define ZEMBIRA_FIELD_RECORD(kind, field, sql, nullable, def, cons, minl, maxl)                                        \
    FieldType<ColumnKind::kind, ZEMBIRA_NULLABLE_##nullable> field{};
#define ZEMBIRA_FIELD_COMPANION(kind, field, sql, nullable, def, cons, minl, maxl)                                     \
    ColumnValue<typename KindType<ColumnKind::kind>::type> field{};
#define ZEMBIRA_COLUMN_DEF(kind, field, sql, nullable, def, cons, minl, maxl)                                          \
    ColumnDef{sql, #field, ColumnKind::kind, ZEMBIRA_NULLABLE_##nullable, def, cons, minl, maxl},
#define ZEMBIRA_VISIT_FIELD(kind, field, sql, nullable, def, cons, minl, maxl) f(i_++, field);

// The members every record has: its fields, its column list, a visitor over the fields in
// column order, value equality (same class, equal fields), toString and toJson.
#define ZEMBIRA_RECORD_BODY(Record, CompanionType, TABLE, sql, COLUMNS)                                                \
    COLUMNS(ZEMBIRA_FIELD_RECORD)                                                                                      \
    using Companion = CompanionType;                                                                                   \
    static constexpr TableId tableId = TableId::TABLE;                                                                 \
    static constexpr const char *sqlTableName = sql;                                                                   \
    static constexpr const char *className = #Record;                                                                  \
    static constexpr ColumnDef columnDefs[] = {COLUMNS(ZEMBIRA_COLUMN_DEF)};                                           \
    template <class F> void forEachField(F &&f) const                                                                  \
    {                                                                                                                  \
        int i_ = 0;                                                                                                    \
        COLUMNS(ZEMBIRA_VISIT_FIELD)                                                                                   \
    }                                                                                                                  \
    template <class F> void forEachField(F &&f)                                                                        \
    {                                                                                                                  \
        int i_ = 0;                                                                                                    \
        COLUMNS(ZEMBIRA_VISIT_FIELD)                                                                                   \
    }                                                                                                                  \
    friend bool operator==(const Record &, const Record &) = default;                                                  \
    QString toString() const;                                                                                          \
    QJsonObject toJson() const;

// The members every companion has: one ColumnValue per column, absent unless set; equality
// (the same columns present with equal values), toString and the column mapping.
#define ZEMBIRA_COMPANION_BODY(Companion, RecordType, COLUMNS)                                                         \
    COLUMNS(ZEMBIRA_FIELD_COMPANION)                                                                                   \
    using Record = RecordType;                                                                                         \
    static constexpr const char *className = #Companion;                                                               \
    template <class F> void forEachField(F &&f) const                                                                  \
    {                                                                                                                  \
        int i_ = 0;                                                                                                    \
        COLUMNS(ZEMBIRA_VISIT_FIELD)                                                                                   \
    }                                                                                                                  \
    template <class F> void forEachField(F &&f)                                                                        \
    {                                                                                                                  \
        int i_ = 0;                                                                                                    \
        COLUMNS(ZEMBIRA_VISIT_FIELD)                                                                                   \
    }                                                                                                                  \
    friend bool operator==(const Companion &a, const Companion &b)                                                     \
    {                                                                                                                  \
        return a.toColumns() == b.toColumns();                                                                         \
    }                                                                                                                  \
    QString toString() const;                                                                                          \
    /* SQL column name to value for each present column, in column order. The flag exists for */                       \
    /* symmetry with records and changes nothing for a companion. */                                                   \
    QList<std::pair<QString, SqlValue>> toColumns(bool nullToAbsent = false) const;

#define ZEMBIRA_FORWARD(Record, Companion, accessor, sql, COLUMNS)                                                     \
    struct Record;                                                                                                     \
    struct Companion;
ZEMBIRA_TABLES(ZEMBIRA_FORWARD)
#undef ZEMBIRA_FORWARD

struct Category
{
    ZEMBIRA_RECORD_BODY(Category, CategoriesCompanion, Categories, "categories", ZEMBIRA_CATEGORIES_COLUMNS)
};

struct Item
{
    ZEMBIRA_RECORD_BODY(Item, ItemsCompanion, Items, "items", ZEMBIRA_ITEMS_COLUMNS)
};

struct Customer
{
    ZEMBIRA_RECORD_BODY(Customer, CustomersCompanion, Customers, "customers", ZEMBIRA_CUSTOMERS_COLUMNS)

    // Plain members replace when given; the ColumnValue members replace when present (also with
    // NULL) and keep when absent. id and createdAt are always kept.
    struct Changes
    {
        std::optional<QString> name{};
        std::optional<QString> phone{};
        ColumnValue<QString> email{};
        ColumnValue<QString> address{};
        ColumnValue<QString> notes{};
        std::optional<double> totalSpend{};
        std::optional<qint64> visitCount{};
    };
    Customer copyWith(const Changes &changes) const;
    // Every column with its value; with nullToAbsent a NULL optional column is left out.
    QList<std::pair<QString, SqlValue>> toColumns(bool nullToAbsent = false) const;
};

struct Bill
{
    ZEMBIRA_RECORD_BODY(Bill, BillsCompanion, Bills, "bills", ZEMBIRA_BILLS_COLUMNS)

    // Absent keeps a field, present replaces it (also with NULL); isModified replaces when given.
    struct Changes
    {
        ColumnValue<qint64> customerId{};
        ColumnValue<QString> customerName{};
        ColumnValue<QString> customerPhone{};
        ColumnValue<QDateTime> modifiedAt{};
        std::optional<bool> isModified{};
    };
    Bill copyWith(const Changes &changes) const;
};

struct BillItem
{
    ZEMBIRA_RECORD_BODY(BillItem, BillItemsCompanion, BillItems, "bill_items", ZEMBIRA_BILL_ITEMS_COLUMNS)
};

struct ArchivedBill
{
    ZEMBIRA_RECORD_BODY(ArchivedBill, ArchivedBillsCompanion, ArchivedBills, "archived_bills",
                        ZEMBIRA_ARCHIVED_BILLS_COLUMNS)
};

struct ArchivedBillItem
{
    ZEMBIRA_RECORD_BODY(ArchivedBillItem, ArchivedBillItemsCompanion, ArchivedBillItems, "archived_bill_items",
                        ZEMBIRA_ARCHIVED_BILL_ITEMS_COLUMNS)
};

struct Quotation
{
    ZEMBIRA_RECORD_BODY(Quotation, QuotationsCompanion, Quotations, "quotations", ZEMBIRA_QUOTATIONS_COLUMNS)
};

struct QuotationItem
{
    ZEMBIRA_RECORD_BODY(QuotationItem, QuotationItemsCompanion, QuotationItems, "quotation_items",
                        ZEMBIRA_QUOTATION_ITEMS_COLUMNS)
};

struct SalesReturn
{
    ZEMBIRA_RECORD_BODY(SalesReturn, SalesReturnsCompanion, SalesReturns, "sales_returns",
                        ZEMBIRA_SALES_RETURNS_COLUMNS)
};

struct SalesReturnItem
{
    ZEMBIRA_RECORD_BODY(SalesReturnItem, SalesReturnItemsCompanion, SalesReturnItems, "sales_return_items",
                        ZEMBIRA_SALES_RETURN_ITEMS_COLUMNS)
};

struct Supplier
{
    ZEMBIRA_RECORD_BODY(Supplier, SuppliersCompanion, Suppliers, "suppliers", ZEMBIRA_SUPPLIERS_COLUMNS)
};

struct PurchaseOrder
{
    ZEMBIRA_RECORD_BODY(PurchaseOrder, PurchaseOrdersCompanion, PurchaseOrders, "purchase_orders",
                        ZEMBIRA_PURCHASE_ORDERS_COLUMNS)
};

struct PurchaseOrderLine
{
    ZEMBIRA_RECORD_BODY(PurchaseOrderLine, PurchaseOrderLinesCompanion, PurchaseOrderLines, "purchase_order_lines",
                        ZEMBIRA_PURCHASE_ORDER_LINES_COLUMNS)
};

// Companions. Build one with designated initialisers or by setting members; the insert forms
// take exactly the columns an insert must give and leave the rest absent:
//     auto c = ItemsCompanion::insert(u"Tea"_s, categoryId, 3.0);
//     c.stockQty = 90;

struct CategoriesCompanion
{
    ZEMBIRA_COMPANION_BODY(CategoriesCompanion, Category, ZEMBIRA_CATEGORIES_COLUMNS)
    static CategoriesCompanion insert(QString name);
};

struct ItemsCompanion
{
    ZEMBIRA_COMPANION_BODY(ItemsCompanion, Item, ZEMBIRA_ITEMS_COLUMNS)
    static ItemsCompanion insert(QString name, qint64 categoryId, double price);
};

struct CustomersCompanion
{
    ZEMBIRA_COMPANION_BODY(CustomersCompanion, Customer, ZEMBIRA_CUSTOMERS_COLUMNS)
    static CustomersCompanion insert(QString name, QString phone);
};

// Inserts into bills and bill_items use the general form and give at least the required columns.
struct BillsCompanion
{
    ZEMBIRA_COMPANION_BODY(BillsCompanion, Bill, ZEMBIRA_BILLS_COLUMNS)
};

struct BillItemsCompanion
{
    ZEMBIRA_COMPANION_BODY(BillItemsCompanion, BillItem, ZEMBIRA_BILL_ITEMS_COLUMNS)
};

struct ArchivedBillsCompanion
{
    ZEMBIRA_COMPANION_BODY(ArchivedBillsCompanion, ArchivedBill, ZEMBIRA_ARCHIVED_BILLS_COLUMNS)
    static ArchivedBillsCompanion insert(QDateTime billDateTime, double totalAmount, QString paymentMode);
};

struct ArchivedBillItemsCompanion
{
    ZEMBIRA_COMPANION_BODY(ArchivedBillItemsCompanion, ArchivedBillItem, ZEMBIRA_ARCHIVED_BILL_ITEMS_COLUMNS)
    static ArchivedBillItemsCompanion insert(qint64 billId, QString itemName, double itemPrice, double taxPercent,
                                             qint64 quantity, double total);
};

struct QuotationsCompanion
{
    ZEMBIRA_COMPANION_BODY(QuotationsCompanion, Quotation, ZEMBIRA_QUOTATIONS_COLUMNS)
    static QuotationsCompanion insert(QString title, double totalAmount);
};

struct QuotationItemsCompanion
{
    ZEMBIRA_COMPANION_BODY(QuotationItemsCompanion, QuotationItem, ZEMBIRA_QUOTATION_ITEMS_COLUMNS)
};

struct SalesReturnsCompanion
{
    ZEMBIRA_COMPANION_BODY(SalesReturnsCompanion, SalesReturn, ZEMBIRA_SALES_RETURNS_COLUMNS)
    static SalesReturnsCompanion insert(double refundTotal);
};

struct SalesReturnItemsCompanion
{
    ZEMBIRA_COMPANION_BODY(SalesReturnItemsCompanion, SalesReturnItem, ZEMBIRA_SALES_RETURN_ITEMS_COLUMNS)
};

struct SuppliersCompanion
{
    ZEMBIRA_COMPANION_BODY(SuppliersCompanion, Supplier, ZEMBIRA_SUPPLIERS_COLUMNS)
    static SuppliersCompanion insert(QString name);
};

struct PurchaseOrdersCompanion
{
    ZEMBIRA_COMPANION_BODY(PurchaseOrdersCompanion, PurchaseOrder, ZEMBIRA_PURCHASE_ORDERS_COLUMNS)
    static PurchaseOrdersCompanion insert(qint64 supplierId);
};

struct PurchaseOrderLinesCompanion
{
    ZEMBIRA_COMPANION_BODY(PurchaseOrderLinesCompanion, PurchaseOrderLine, ZEMBIRA_PURCHASE_ORDER_LINES_COLUMNS)
    static PurchaseOrderLinesCompanion insert(qint64 purchaseOrderId, qint64 itemId, qint64 quantity);
};

// The table list and TableId are one order: the n-th table of ZEMBIRA_TABLES has id n, and there
// are tableCount of them (a table added to one and not the other would shift every id after it).
namespace detail {
constexpr bool tablesInSchemaOrder()
{
    int position = 0;
    bool inOrder = true;
#define ZEMBIRA_ORDER(Record, Companion, accessor, sql, COLUMNS)                                                       \
    inOrder = inOrder && int(Record::tableId) == position++;
    ZEMBIRA_TABLES(ZEMBIRA_ORDER)
#undef ZEMBIRA_ORDER
    return inOrder && position == tableCount;
}
} // namespace detail
static_assert(detail::tablesInSchemaOrder(), "ZEMBIRA_TABLES, TableId and tableCount disagree");
static_assert(tableCount <= 16, "TableSet keeps one bit per table in 16 bits");

// Records and companions hash over their fields / present columns in column order.
#define ZEMBIRA_HASH_DECL(Record, Companion, accessor, sql, COLUMNS)                                                   \
    size_t qHash(const Record &r, size_t seed = 0);                                                                    \
    size_t qHash(const Companion &c, size_t seed = 0);
ZEMBIRA_TABLES(ZEMBIRA_HASH_DECL)
#undef ZEMBIRA_HASH_DECL

template <class R>
concept RowRecord = requires
{
    typename R::Companion;
    R::tableId;
};
