#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

#include "core/database/records.h"

// Every customer in memory for the search while typing, in the list's order: by name as SQLite's
// binary collation orders it (code point by code point), then id. A search matches as the list's SQL
// did: the text trimmed, "%" + text + "%" with LIKE on name or phone, "%" and "_" wildcards, letters
// A to Z alike in either case and no other letter folded. Immutable; a write gives a patched copy.
class CustomerIndex
{
public:
    CustomerIndex() = default;
    explicit CustomerIndex(QList<Customer> customers);

    qsizetype size() const { return m_customers.size(); }

    // How many customers match the search.
    qint64 count(const QString &search) const;
    // The matching customers from `offset` on, at most `limit` (both as given: no clamping).
    QList<Customer> page(const QString &search, int limit, int offset) const;

    // A copy in which the rows of `changedIds` are replaced by `rows` (an id missing from `rows`
    // was deleted).
    CustomerIndex patched(const QList<qint64> &changedIds, const QList<Customer> &rows) const;

private:
    // The places of the customers that match a search, in list order.
    struct Matches
    {
        QString needle; // trimmed, A to Z lower-cased
        bool plain = true;
        std::vector<qsizetype> places;
    };
    std::shared_ptr<const Matches> matches(const QString &search) const;

    // Whether `text` matches the LIKE pattern as SQLite matches it by default (both folded).
    static bool like(QStringView pattern, QStringView text);
    // Whether a's name comes before b's in the list.
    static bool before(const Customer &a, const Customer &b);
    QList<Customer> m_customers;
    // Names and phones with A to Z lower-cased, beside the customers.
    std::shared_ptr<const std::vector<std::pair<QString, QString>>> m_folded;
    // The last search's matches: the count and the pages of one text, and the keys that make a
    // plain text longer, scan only what matched before.
    struct Last
    {
        std::mutex mutex;
        std::shared_ptr<const Matches> matches;
    };
    std::shared_ptr<Last> m_last = std::make_shared<Last>();
};
