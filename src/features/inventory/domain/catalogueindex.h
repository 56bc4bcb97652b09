#pragma once

#include <QList>
#include <QString>

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/records.h"

// The items as read for a catalogue index, added one by one in position order (position, then id)
// so that no list of whole records is ever held: each row's figures, and its texts one after the
// other in a single block.
class CatalogueRows
{
public:
    CatalogueRows() = default;
    explicit CatalogueRows(const QList<Item> &items);

    // Room for that many rows, so that reading them never grows the list by copying it.
    void reserve(qsizetype rows) { m_rows.reserve(rows); }
    void append(const Item &item);
    qsizetype size() const { return m_rows.size(); }

private:
    friend class CatalogueIndex;
    struct Row
    {
        qint64 id = 0;
        qint64 categoryId = 0;
        qint64 stockQty = 0;
        qint64 sortOrder = 0;
        double price = 0;
        double taxPercent = 0;
        double discountPercent = 0;
        double discountAmount = 0;
        // Where the name starts in the text block; the code, the HSN code and the picture's path
        // follow it.
        qsizetype textAt = 0;
        quint32 nameLength = 0;
        quint32 codeLength = 0;
        quint32 hsnLength = 0;
        quint32 imageLength = 0;
        bool hasCode = false;
        bool hasHsn = false;
        bool hasImage = false;
        bool unlimitedStock = false;
        bool isActive = false;
        bool priceIncludesTax = false;
    };
    // The row of `item` but where its texts stand.
    static Row figuresOf(const Item &item);
    // Adds the row with its texts from `text`, where they stand as `row` says.
    void appendRow(const Row &row, const QString &text);

    QList<Row> m_rows;
    QString m_text;
};

// The whole catalogue in memory for searching while typing, built off the UI thread: the items in
// position order (position, then id) with their names and codes lower-cased once into one block,
// the grouped order of the products table (category, position, id), and the places by code and by
// id (a code several items share finds the first by id). An item is kept as its figures and its
// texts in one block, and made whole only when asked for. Immutable; a write gives a patched copy in
// which only the changed rows are folded again, and a change that leaves every text and place alone
// (a stock figure, a price) shares the texts and the name index of the copy it came from.
class CatalogueIndex
{
public:
    CatalogueIndex();
    // `items` in position order.
    explicit CatalogueIndex(const QList<Item> &items);
    explicit CatalogueIndex(CatalogueRows rows);

    // The items in position order, each made when read: `at` copies one item, a loop or a QList
    // all of them.
    class Items
    {
    public:
        class Iterator
        {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = Item;
            using difference_type = qsizetype;
            using pointer = void;
            using reference = Item;
            Iterator(const CatalogueIndex *index, int position) : m_index(index), m_position(position) {}
            Item operator*() const { return m_index->item(m_position); }
            Iterator &operator++()
            {
                ++m_position;
                return *this;
            }
            bool operator==(const Iterator &other) const { return m_position == other.m_position; }

        private:
            const CatalogueIndex *m_index;
            int m_position;
        };
        explicit Items(const CatalogueIndex *index) : m_index(index) {}
        Item at(qsizetype position) const { return m_index->item(int(position)); }
        qsizetype size() const { return m_index->size(); }
        Iterator begin() const { return {m_index, 0}; }
        Iterator end() const { return {m_index, int(size())}; }
        operator QList<Item>() const { return QList<Item>(begin(), end()); }

    private:
        const CatalogueIndex *m_index;
    };
    Items items() const { return Items(this); }
    Item item(int position) const;
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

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
    using Row = CatalogueRows::Row;
    struct Names;
    CatalogueIndex(QList<Row> rows, std::shared_ptr<const Names> names);
    // The index of `rows`; a row whose place in `previous` is given in `before` keeps its folded
    // name and code from there.
    static std::shared_ptr<const Names> fold(const QList<Row> &rows, QString text, const CatalogueIndex *previous,
                                             const std::vector<int> &before);
    bool matchesAt(int position, const QString &lowerQuery) const;
    // The position of the item with that id, or -1.
    int positionOf(qint64 id) const;
    QStringView codeAt(int position) const;
    // Whether the row at `position` has the texts and the places of `item`.
    bool keepsTextAndPlace(int position, const Item &item) const;

    QList<Row> m_rows;
    std::shared_ptr<const Names> m_names;
};
