#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/billstoragequeries.h"
#include "core/database/liveindex.h"
#include "core/database/records.h"
#include "core/providers/providercontainer.h"
#include "features/customers/data/customerindex.h"

class AppDatabase;
class Connection;

// One catalogue item as a customer usually buys it: the last name read, summed units and totals.
struct FrequentPurchaseItem
{
    QString name;
    qint64 quantity = 0;
    double total = 0.0;
    bool operator==(const FrequentPurchaseItem &) const = default;
};

// The customers in memory for the searches while typing: read whole once, then patched by the rows
// each write changed.
using CustomerSearch = LiveIndex<CustomerIndex, Customer>;

// The one place that reads and writes the customers table. Nothing is caught: a failing statement
// reaches the caller.
class CustomerRepository
{
public:
    // With a search index, the list and its count are answered from it (never a query per key);
    // without one, from SQL.
    explicit CustomerRepository(std::shared_ptr<AppDatabase> db, std::shared_ptr<CustomerSearch> search = {});

    // By name ascending; a non-blank search keeps names or phones containing it (SQL LIKE, so "%"
    // and "_" act as wildcards). The limit is held to 1..500, a negative offset counts as 0.
    QCoro::Task<QList<Customer>> listCustomersPage(int limit, QString searchQuery = {}, int offset = 0);
    QCoro::Task<qint64> countCustomers(QString searchQuery);
    QCoro::Task<std::optional<Customer>> getById(qint64 id);
    // The first customer, in table order, whose phone matches once blanks, "-", "(" and ")" are
    // dropped from both; none for a phone that is empty so cleaned.
    QCoro::Task<std::optional<Customer>> findByPhone(QString phone);
    static QString normalizePhoneForMatch(const QString &phone);

    QCoro::Task<qint64> create(QString name, QString phone, std::optional<QString> email = std::nullopt,
                               std::optional<QString> address = std::nullopt,
                               std::optional<QString> notes = std::nullopt);
    // Replaces every column of the row with the record's id; false when no row has it.
    QCoro::Task<bool> update(Customer customer);
    QCoro::Task<int> deleteCustomer(qint64 id);
    // Adds the amount to the total spend and one visit; a missing customer changes nothing.
    QCoro::Task<> recordPurchase(qint64 customerId, double amount);
    // The same inside a job of the caller's (which holds it in one transaction).
    static void recordPurchase(Connection &c, qint64 customerId, double amount);

    // Bills of the customer, live and archived, by id and (for bills without a customer id) by
    // phone; newest first, each bill once.
    QCoro::Task<QList<Bill>> getBillsForCustomer(qint64 customerId);
    // The items on those bills grouped by item id, most units first, at most 40.
    QCoro::Task<QList<FrequentPurchaseItem>> getTopItemsForCustomer(qint64 customerId);
    // One of those bills with its lines, live or archived; none when neither table has it.
    QCoro::Task<std::optional<BillWithItems>> getBillWithLines(qint64 billId);

    // Every customer, in table order; the customers with these ids as they are now.
    QCoro::Task<QList<Customer>> allCustomers();
    QCoro::Task<QList<Customer>> customersWithIds(QList<qint64> ids);

private:
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<CustomerSearch> m_search;
};

// The customers' search index over the app database, kept for the life of the process and rebuilt
// when the database is replaced.
extern const Provider<CustomerSearch> customerSearchProvider;

// The repository over the app database and the search index, rebuilt when the database is replaced.
extern const Provider<CustomerRepository> customerRepositoryProvider;
