#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "core/database/records.h"

// The whole catalogue in memory for searching while typing, built off the UI thread: the items in
// position order (position, then id) with their names and codes lower-cased once, the grouped
// order of the products table (category, position, id), and hashes by code and by id (a code
// several items share maps to the first by id). Immutable; a write gives a patched copy in which
// only the changed rows are folded again, and a change that leaves names, codes and places alone
// (a stock figure) shares the name index of the copy it came from.
class CatalogueIndex
{
public:
    CatalogueIndex();
    // `items` in position order.
    explicit CatalogueIndex(QList<Item> items);

    const QList<Item> &items() const { return m_items; }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }

    // The item whose code equals the trimmed text exactly, or none.
    std::optional<Item> findByCode(const QString &text) const;
    // The item whose code equals the trimmed text, else the one whose id it reads as, or none.
    std::optional<Item> findByCodeOrId(const QString &text) const;
    // Positions of the items whose lower-cased name or code contains `lowerQuery`, in catalogue
    // order, at most `limit` (no limit below 0).
    std::vector<int> match(const QString &lowerQuery, int limit = -1) const;
    // Those of `positions` whose item's lower-cased name or code contains `lowerQuery`, in the order
    // given, at most `limit` (no limit below 0). Over ascending positions it answers as `match` would
    // over those items alone.
    std::vector<int> matchAmong(const QString &lowerQuery, const std::vector<int> &positions, int limit = -1) const;

    // The items of one category (every item for none) whose name or code, lower-cased, contains
    // the text lower-cased (not trimmed), at most `limit`: in position order, or grouped by
    // category first for the products table.
    enum class Order { Position, Grouped };
    QList<Item> search(const QString &text, std::optional<qint64> categoryId, int limit,
                       Order order = Order::Position) const;

    // A copy in which the rows of `changedIds` are replaced by `rows` (their current state; an id
    // missing from `rows` was deleted, a new id is inserted at its place).
    CatalogueIndex patched(const QList<qint64> &changedIds, const QList<Item> &rows) const;
    // Whether both hold one and the same name index (nothing was folded or placed again).
    bool sharesNamesWith(const CatalogueIndex &other) const { return m_names == other.m_names; }

private:
    struct Names;
    CatalogueIndex(QList<Item> items, std::shared_ptr<const Names> names);
    static std::shared_ptr<const Names> fold(const QList<Item> &items, const CatalogueIndex *previous);
    bool matchesAt(int position, const QString &lowerQuery) const;

    QList<Item> m_items;
    std::shared_ptr<const Names> m_names;
};
