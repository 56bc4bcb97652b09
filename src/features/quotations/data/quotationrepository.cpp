/*
 * Stores and reads estimates through the shared AppDatabase. Each call wraps its statements in a
 * job that the database runs, either alone or as one transaction, and the coroutine resumes with
 * the job's result. An insert writes the head row first so that its new id can key each line.
 * Listing and the lookups are single reads, and getQuotationWithItems chains two of them.
 * markConverted is the one member that works on a Connection it is given, so a checkout's own
 * transaction can include it; deleteOpen does its check and its deletes inside a single
 * transaction.
 */
#include "features/quotations/data/quotationrepository.h"

#include "core/database/appdatabase.h"

using namespace Qt::Literals::StringLiterals;

// Each repository this builds holds the database read from the container at the moment it is
// built.
const Provider<QuotationRepository> quotationRepositoryProvider(
    u"quotationRepositoryProvider"_s,
    [](ProviderContainer &c) { return std::make_shared<QuotationRepository>(c.read(appDatabaseProvider)); }, true);

QuotationRepository::QuotationRepository(std::shared_ptr<AppDatabase> db) : m_db(std::move(db))
{
}

QCoro::Task<qint64> QuotationRepository::insertQuotation(QString title, std::optional<QDateTime> validUntil,
                                                         std::optional<QString> customerName,
                                                         std::optional<QString> customerPhone, double totalAmount,
                                                         double taxAmount, double discountAmount,
                                                         QList<QuotationItemRow> lines)
{
    // The head starts from the title and total alone; the remaining columns are filled in below
    // before the job runs.
    QuotationsCompanion head = QuotationsCompanion::insert(std::move(title), totalAmount);
    // An expiry is written only when one was chosen; otherwise the companion's field stays as
    // insert() left it.
    if (validUntil)
        head.validUntil = *validUntil;
    head.taxAmount = taxAmount;
    head.discountAmount = discountAmount;
    // The optional name and phone go straight into ColumnValue, so a missing value is passed on as
    // the empty optional.
    head.customerName = ColumnValue<QString>(std::move(customerName));
    head.customerPhone = ColumnValue<QString>(std::move(customerPhone));
    // Estimates stored through this path are never linked to a customer record.
    head.customerId = ColumnValue<qint64>::null();
    // The job captures the head and the lines by value, so it carries everything it needs whenever
    // the database runs it.
    auto job = [head, lines](Connection &c) {
        // The head's new id becomes the quotation_id of every line inserted after it.
        const qint64 id = c.quotations().insert(head);
        for (const QuotationItemRow &line : lines) {
            QuotationItemsCompanion row;
            row.quotationId = id;
            // A line with no catalogue item (itemId empty) is stored without an item id.
            row.itemId = ColumnValue<qint64>(line.itemId);
            row.itemName = line.itemName;
            row.itemPrice = line.itemPrice;
            row.taxPercent = line.taxPercent;
            row.discountPercent = line.discountPercent;
            row.discountAmount = line.discountAmount;
            row.hsnCode = ColumnValue<QString>(line.hsnCode);
            row.quantity = line.quantity;
            row.total = line.total;
            c.quotationItems().insert(row);
        }
        return id;
    };
    // Running the head and all its lines as one transaction stores the estimate with its lines
    // together.
    co_return co_await m_db->transaction(std::move(job));
}

QCoro::Task<QList<Quotation>> QuotationRepository::listOpenQuotations()
{
    auto job = [](Connection &c) {
        // An estimate counts as open while converted_bill_id is NULL; the newest created_at comes
        // first.
        return c.quotations().select().where(Where(u"converted_bill_id IS NULL"_s)).orderBy(u"created_at DESC"_s).get();
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<std::optional<Quotation>> QuotationRepository::getById(qint64 id)
{
    auto job = [id](Connection &c) { return c.quotations().findById(id); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<QList<QuotationItem>> QuotationRepository::itemsFor(qint64 quotationId)
{
    auto job = [quotationId](Connection &c) {
        return c.quotationItems().select().where(Where(u"quotation_id = ?"_s, quotationId)).get();
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<std::optional<QuotationWithItems>> QuotationRepository::getQuotationWithItems(qint64 id)
{
    // The two reads are separate jobs, not one transaction. A missing head returns nullopt without
    // reading any lines.
    auto quotation = co_await getById(id);
    if (!quotation)
        co_return std::nullopt;
    QList<QuotationItem> items = co_await itemsFor(id);
    co_return QuotationWithItems{std::move(*quotation), std::move(items)};
}

// This runs on the caller's connection with no job of its own; the return value is the update's
// count of changed rows.
int QuotationRepository::markConverted(Connection &c, qint64 quotationId, qint64 billId)
{
    QuotationsCompanion change;
    change.convertedBillId = billId;
    return c.quotations().update(change, Where::byId(quotationId));
}

QCoro::Task<> QuotationRepository::deleteOpen(qint64 id)
{
    // The check and the deletes form one job, so a checkout cannot convert the estimate between them.
    // The connection does not enforce the lines' ON DELETE CASCADE, so they go explicitly.
    auto job = [id](Connection &c) {
        const auto quotation = c.quotations().findById(id);
        // A missing or already-converted estimate returns quietly, with no error.
        if (!quotation || quotation->convertedBillId)
            return;
        // The lines are deleted before their head.
        c.quotationItems().deleteWhere(Where(u"quotation_id = ?"_s, id));
        c.quotations().deleteById(id);
    };
    co_await m_db->transaction(std::move(job));
}
