/*
 * Reads and writes customers and their bills through jobs run on the app database. When a customer
 * search is present, listing and counting go through its in-memory CustomerIndex. That index is
 * loaded by allCustomers and customersWithIds of a repository made with the database alone;
 * otherwise listing and counting run LIKE queries. A customer's bills are gathered from the live
 * and archived bill tables by id or by normalized phone, and the top items are summed from those
 * bills' lines. recordPurchase adds to the totals inside a transaction.
 */
#include "features/customers/data/customerrepository.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

#include "core/database/appdatabase.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CustomerSearch> customerSearchProvider(u"customerSearchProvider"_s, [](ProviderContainer &c) {
    auto db = c.read(appDatabaseProvider);
    auto repo = std::make_shared<CustomerRepository>(db);
    // The search receives a loader for the whole table and a loader for given ids.
    return std::make_shared<CustomerSearch>(
        db, TableId::Customers, [repo] { return repo->allCustomers(); },
        [repo](QList<qint64> ids) { return repo->customersWithIds(std::move(ids)); });
});

const Provider<CustomerRepository>
    customerRepositoryProvider(u"customerRepositoryProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<CustomerRepository>(c.read(appDatabaseProvider), c.read(customerSearchProvider));
    });

namespace {

Where searchFilter(const QString &searchQuery)
{
    const QString trimmed = searchQuery.trimmed();
    // Blank or whitespace-only text adds no filter; "%" and "_" in the text stay wildcards, as
    // they do in CustomerIndex.
    if (trimmed.isEmpty())
        return Where();
    const QString pattern = u'%' + trimmed + u'%';
    return Where(u"name LIKE ? OR phone LIKE ?"_s, pattern, pattern);
}

std::optional<Customer> customerById(Connection &c, qint64 id)
{
    return c.customers().findById(id);
}

// The bills taken for one customer, in reading order, with the instant each row stores: working
// the instant out of a local date-time converts it again on every call. The groups hold positions
// into `bills`, each in table order.
struct FoundBills
{
    std::vector<Bill> bills;
    std::vector<qint64> at;
    std::vector<quint32> liveById, archivedById, liveByPhone, archivedByPhone;
};

// The bills of one table that carry the customer's id, and those without an id whose phone
// matches, in one pass; only the rows taken are turned into records. Archived rows have the live
// table's columns, so they are read as `Bill` straight away.
void scanBills(Connection &c, const QString &table, qint64 customerId, const QString &phone, FoundBills &found,
               std::vector<quint32> &byId, std::vector<quint32> &byPhone)
{
    // Every row with a customer id has this customer's id; rows without one but with a phone are
    // checked against the phone in the loop below.
    Statement q = c.query(u"SELECT * FROM "_s + table +
                              u" WHERE customer_id = ? OR (customer_id IS NULL AND customer_phone IS NOT NULL)"_s,
                          customerId);
    const int idColumn = q.columnIndex(u"customer_id");
    const int phoneColumn = q.columnIndex(u"customer_phone");
    const int atColumn = q.columnIndex(u"bill_date_time");
    while (q.executeStep()) {
        std::vector<quint32> *group = nullptr;
        // A row with an id belongs to this customer by the WHERE clause. When the customer's phone
        // is empty, no row is taken by phone.
        if (!q.isNull(idColumn))
            group = &byId;
        else if (!phone.isEmpty() && CustomerRepository::normalizePhoneForMatch(q.getText(phoneColumn)) == phone)
            group = &byPhone;
        if (!group)
            continue;
        // The position is read before the push, so each group entry and found.at refer to the bill
        // pushed next.
        group->push_back(quint32(found.bills.size()));
        found.at.push_back(q.getInt64(atColumn));
        found.bills.push_back(c.bills().map(q));
    }
}

QList<Bill> billsForCustomer(Connection &c, qint64 customerId)
{
    const auto customer = customerById(c, customerId);
    // An unknown customer has no bills.
    if (!customer)
        return {};
    const QString phone = CustomerRepository::normalizePhoneForMatch(customer->phone);
    FoundBills found;
    scanBills(c, c.bills().actualTableName(), customerId, phone, found, found.liveById, found.liveByPhone);
    scanBills(c, c.archivedBills().actualTableName(), customerId, phone, found, found.archivedById,
              found.archivedByPhone);

    // Bills by id before bills by phone, live before archived: a bill in both tables is taken once.
    // Then newest first, bills of the same instant in that order (so sorting each group by date
    // first would change nothing).
    const size_t total = found.bills.size();
    QSet<qint64> taken;
    taken.reserve(qsizetype(total));
    std::vector<std::pair<qint64, quint32>> picked;
    picked.reserve(total);
    // The group order decides which copy of a bill id is kept. For example, bill 7 found by id in
    // the live table and by phone in the archive is taken from the live-by-id group.
    for (const auto *group : {&found.liveById, &found.archivedById, &found.liveByPhone, &found.archivedByPhone}) {
        for (const quint32 i : *group) {
            const qint64 id = found.bills[i].id;
            if (!taken.contains(id)) {
                taken.insert(id);
                picked.emplace_back(found.at[i], i);
            }
        }
    }
    // Stable and newest first by the stored instant, so bills with the same instant keep the group
    // order set above.
    std::stable_sort(picked.begin(), picked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<Bill> out;
    out.reserve(qsizetype(picked.size()));
    for (const auto &[at, i] : picked)
        out.append(std::move(found.bills[i]));
    return out;
}

// "?, ?, ..." for an IN list of n values.
QString placeholders(qsizetype n)
{
    // For example, n = 3 gives "?, ?, ?", and n = 0 gives an empty string.
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << u"?"_s;
    return marks.join(u", "_s);
}

// SQLite limits the parameters of one statement, so long id lists go in slices.
template <class F> void forEachChunk(const QList<qint64> &ids, F &&fn)
{
    constexpr qsizetype chunkSize = 500;
    // For example, 1,200 ids call fn on slices of 500, 500 and 200; an empty list never calls it.
    for (qsizetype from = 0; from < ids.size(); from += chunkSize)
        fn(ids.mid(from, chunkSize));
}

std::vector<SqlValue> idValues(const QList<qint64> &ids)
{
    std::vector<SqlValue> values;
    for (qint64 id : ids)
        values.emplace_back(id);
    return values;
}

} // namespace

CustomerRepository::CustomerRepository(std::shared_ptr<AppDatabase> db, std::shared_ptr<CustomerSearch> search)
    : m_db(std::move(db)), m_search(std::move(search))
{
}

QCoro::Task<QList<Customer>> CustomerRepository::allCustomers()
{
    auto job = [](Connection &c) {
        // Sized from the count first and filled row by row, so that the list never grows by
        // copying the records it already holds (at 100,000 customers, many megabytes at once).
        QList<Customer> rows;
        {
            Statement count = c.prepare(u"SELECT COUNT(*) FROM customers"_s);
            if (count.executeStep())
                rows.reserve(qsizetype(count.getInt64(0)));
        }
        c.customers().select().each([&rows](Customer row) { rows.append(std::move(row)); });
        return rows;
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<QList<Customer>> CustomerRepository::customersWithIds(QList<qint64> ids)
{
    // Ids are looked up one by one, and an id with no row is left out of the result.
    auto job = [ids](Connection &c) {
        QList<Customer> rows;
        for (qint64 id : ids)
            if (auto row = customerById(c, id))
                rows.append(std::move(*row));
        return rows;
    };
    co_return co_await m_db->run(std::move(job));
}

QString CustomerRepository::normalizePhoneForMatch(const QString &phone)
{
    QString out;
    out.reserve(phone.size());
    // Only whitespace, "-", "(" and ")" are dropped: "(12) 34-56" becomes "123456", while "+" and
    // dots stay.
    for (const QChar ch : phone)
        if (!ch.isSpace() && ch != u'-' && ch != u'(' && ch != u')')
            out.append(ch);
    return out;
}

QCoro::Task<QList<Customer>> CustomerRepository::listCustomersPage(int limit, QString searchQuery, int offset)
{
    // For example, a limit of 0 becomes 1 and a limit of 1,000 becomes 500; a negative offset
    // becomes 0.
    const qint64 clamped = std::clamp(limit, 1, 500);
    const qint64 from = std::max(offset, 0);
    if (m_search) {
        auto search = m_search;
        std::shared_ptr<const CustomerIndex> index = co_await search->ready();
        // A null index gives an empty page.
        if (!index)
            co_return QList<Customer>();
        co_return index->page(searchQuery, int(clamped), int(from));
    }
    auto job = [clamped, from, filter = searchFilter(searchQuery)](Connection &c) {
        // Without the index, the filter, name order and paging all happen in SQL.
        return c.customers().select().where(filter).orderBy(u"name ASC"_s).limit(clamped, from).get();
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<qint64> CustomerRepository::countCustomers(QString searchQuery)
{
    // Trimmed the same way listCustomersPage's filter trims, so the count and the pages agree.
    const QString trimmed = searchQuery.trimmed();
    if (m_search) {
        auto search = m_search;
        std::shared_ptr<const CustomerIndex> index = co_await search->ready();
        if (!index)
            co_return 0;
        co_return index->count(trimmed);
    }
    auto job = [trimmed](Connection &c) -> qint64 {
        Statement q = trimmed.isEmpty()
                          ? c.prepare(u"SELECT COUNT(*) AS c FROM customers"_s)
                          : c.query(u"SELECT COUNT(*) AS c FROM customers WHERE name LIKE ? OR phone LIKE ?"_s,
                                    u'%' + trimmed + u'%', u'%' + trimmed + u'%');
        if (!q.executeStep())
            return 0;
        const int column = q.columnIndex(u"c");
        // A missing or null count column reads as 0.
        return column < 0 || q.isNull(column) ? 0 : q.getInt64(column);
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<std::optional<Customer>> CustomerRepository::getById(qint64 id)
{
    auto job = [id](Connection &c) { return customerById(c, id); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<std::optional<Customer>> CustomerRepository::findByPhone(QString phone)
{
    const QString wanted = normalizePhoneForMatch(phone);
    // A phone made only of spaces, dashes and brackets finds nothing.
    if (wanted.isEmpty())
        co_return std::nullopt;
    auto job = [wanted](Connection &c) -> std::optional<Customer> {
        // Only the phones are read for the comparison; the one match is read whole.
        Statement q = c.prepare(u"SELECT id, phone FROM customers"_s);
        // Each row's phone is normalized here before comparing, so stored formatting does not
        // matter; the first match in scan order wins.
        while (q.executeStep())
            if (normalizePhoneForMatch(q.getText(1)) == wanted)
                return customerById(c, q.getInt64(0));
        return std::nullopt;
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<qint64> CustomerRepository::create(QString name, QString phone, std::optional<QString> email,
                                               std::optional<QString> address, std::optional<QString> notes)
{
    CustomersCompanion row = CustomersCompanion::insert(std::move(name), std::move(phone));
    row.email = ColumnValue<QString>(std::move(email));
    row.address = ColumnValue<QString>(std::move(address));
    row.notes = ColumnValue<QString>(std::move(notes));
    auto job = [row](Connection &c) { return c.customers().insert(row); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<bool> CustomerRepository::update(Customer customer)
{
    auto job = [customer](Connection &c) { return c.customers().replace(customer); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<int> CustomerRepository::deleteCustomer(qint64 id)
{
    auto job = [id](Connection &c) { return c.customers().deleteById(id); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<> CustomerRepository::recordPurchase(qint64 customerId, double amount)
{
    auto job = [customerId, amount](Connection &c) { recordPurchase(c, customerId, amount); };
    // Runs the Connection overload inside a transaction, so the read and the write commit
    // together.
    co_await m_db->transaction(std::move(job));
}

void CustomerRepository::recordPurchase(Connection &c, qint64 customerId, double amount)
{
    // Read and write form one job, so no other write to the row can fall between them. Only the
    // two totals are read and written: the rest of the row is the customer's own, and a sale leaves
    // it as it stands.
    Statement totals = c.query(u"SELECT total_spend, visit_count FROM customers WHERE id = ?"_s, customerId);
    // A customer with no row is left alone: no update and no error.
    if (!totals.executeStep())
        return;
    for (int column : {0, 1}) {
        // A null total raises a DatabaseException naming the column instead of being read as 0.
        if (totals.isNull(column))
            throw DatabaseException(u"Null or missing value for the non-nullable column \""_s +
                                    (column == 0 ? u"total_spend"_s : u"visit_count"_s) + u"\" of customers"_s);
    }
    CustomersCompanion changes;
    changes.totalSpend = totals.getDouble(0) + amount;
    // For example, totals of 120.5 and 3 with an amount of 30 become 150.5 and 4.
    changes.visitCount = totals.getInt64(1) + 1;
    c.customers().update(changes, Where::byId(customerId));
}

QCoro::Task<QList<Bill>> CustomerRepository::getBillsForCustomer(qint64 customerId)
{
    auto job = [customerId](Connection &c) { return billsForCustomer(c, customerId); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<QList<FrequentPurchaseItem>> CustomerRepository::getTopItemsForCustomer(qint64 customerId)
{
    auto job = [customerId](Connection &c) -> QList<FrequentPurchaseItem> {
        // The bills come from billsForCustomer, so the same id-or-phone rules and deduplication
        // apply here.
        QList<qint64> ids;
        for (const Bill &b : billsForCustomer(c, customerId))
            ids.append(b.id);
        if (ids.isEmpty())
            return {};

        QSet<qint64> liveIds;
        // A bill id not found in the live table is treated as archived; the lookup runs in slices
        // so each statement stays within SQLite's parameter limit.
        forEachChunk(ids, [&](const QList<qint64> &chunk) {
            Statement q = c.prepare(u"SELECT id FROM bills WHERE id IN ("_s + placeholders(chunk.size()) + u")"_s);
            q.bindAll(idValues(chunk));
            while (q.executeStep())
                liveIds.insert(q.getInt64(0));
        });
        QList<qint64> live;
        QList<qint64> archived;
        for (qint64 id : ids)
            (liveIds.contains(id) ? live : archived).append(id);

        struct Accumulator
        {
            QString name;
            qint64 quantity = 0;
            double total = 0.0;
        };
        QList<qint64> order;
        QHash<qint64, Accumulator> byItem;
        auto add = [&](std::optional<qint64> itemId, const QString &name, qint64 quantity, double total) {
            // Lines without an item id are left out of the totals.
            if (!itemId)
                return;
            // An item's first appearance fixes its place in order; its name is the last one seen.
            if (!byItem.contains(*itemId))
                order.append(*itemId);
            Accumulator &acc = byItem[*itemId];
            acc.name = name;
            acc.quantity += quantity;
            acc.total += total;
        };
        forEachChunk(live, [&](const QList<qint64> &chunk) {
            Statement q =
                c.prepare(u"SELECT * FROM bill_items WHERE bill_id IN ("_s + placeholders(chunk.size()) + u")"_s);
            q.bindAll(idValues(chunk));
            while (q.executeStep()) {
                const BillItem line = c.billItems().map(q);
                add(line.itemId, line.itemName, line.quantity, line.total);
            }
        });
        forEachChunk(archived, [&](const QList<qint64> &chunk) {
            Statement q = c.prepare(u"SELECT * FROM archived_bill_items WHERE bill_id IN ("_s +
                                    placeholders(chunk.size()) + u")"_s);
            q.bindAll(idValues(chunk));
            while (q.executeStep()) {
                const ArchivedBillItem line = c.archivedBillItems().map(q);
                add(line.itemId, line.itemName, line.quantity, line.total);
            }
        });
        QList<FrequentPurchaseItem> out;
        for (qint64 id : order) {
            const Accumulator &acc = byItem[id];
            out.append(FrequentPurchaseItem{acc.name, acc.quantity, acc.total});
        }
        // The sort is stable, so items with equal quantity keep the order in which they first
        // appeared.
        std::stable_sort(out.begin(), out.end(), [](const FrequentPurchaseItem &a, const FrequentPurchaseItem &b) {
            return a.quantity > b.quantity;
        });
        // At most 40 items are returned.
        if (out.size() > 40)
            out.resize(40);
        return out;
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<std::optional<BillWithItems>> CustomerRepository::getBillWithLines(qint64 billId)
{
    // Not a coroutine: the task from BillStorageQueries is passed back unchanged.
    return BillStorageQueries::billWithItems(*m_db, billId);
}
