#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

#include "core/database/records.h"

// What the bulk label dialog holds about its items: the loaded catalogue, the search and category
// filter over it, the chosen items and how many labels each gets. Built for whole catalogues: the
// lower-cased names and codes sit in one text each, so a search is one pass over memory; a search
// that only grew narrows a few previous matches instead; and the counts the dialog shows are kept
// as they change instead of being summed again. Plain data: it may be prepared on another thread.
class LabelSelection
{
public:
    void setCatalogue(QList<Item> items, const QList<Category> &categories);

    const QList<Item> &items() const { return m_items; }
    // The category's name, "—" when it is not among the loaded ones.
    QString categoryName(qint64 categoryId) const;

    // The search is matched in lower case against the name and, when there is one, the code.
    void setSearch(const QString &text);
    void setCategoryFilter(std::optional<qint64> categoryId);
    const QString &search() const { return m_search; }

    // Indexes into items() of the matching items, in list order.
    const std::vector<int> &filtered() const { return m_filtered; }
    // False when nothing matches, else whether every match is chosen.
    bool allFilteredSelected() const;

    // By index into items().
    bool isSelectedAt(int index) const { return m_selectedFlags[size_t(index)] != 0; }
    void setSelected(int index, bool selected);
    void toggle(int index) { setSelected(index, !isSelectedAt(index)); }
    // Deselects every match when all are chosen, else chooses every match; others stay as they are.
    void toggleAllFiltered();
    int selectedCount() const { return m_selectedCount; }
    qint64 totalLabels() const { return qint64(m_selectedWithoutOverride) * m_defaultQty + m_selectedOverrideSum; }
    // The chosen items in list order, whatever the filter.
    QList<Item> selectedItems() const;

    // Labels per item without an override: at least 1, no upper limit.
    int defaultQuantity() const { return m_defaultQty; }
    void incrementDefault() { ++m_defaultQty; }
    void decrementDefault();
    int quantityFor(qint64 itemId) const { return m_overrides.value(itemId, m_defaultQty); }
    void incrementItem(qint64 itemId) { setOverride(itemId, quantityFor(itemId) + 1); }
    void decrementItem(qint64 itemId);

private:
    void refilter(bool narrowOnly);
    bool matches(int index) const;
    bool isSelectedId(qint64 itemId) const;
    // Marks the items whose lower-cased text holds the search, in one pass over the joined texts.
    void scan(const QString &joined, const std::vector<int> &starts, std::vector<char> &hits) const;
    // Everything but the count of chosen matches.
    bool setFlag(int index, bool selected);
    void setOverride(qint64 itemId, int quantity);

    QList<Item> m_items;
    QHash<qint64, int> m_indexById;
    // Lower-cased names (codes) of every item joined without separators; item i's text runs from
    // starts[i] to starts[i + 1]. An item without a code has an empty one.
    QString m_names;
    std::vector<int> m_nameStarts;
    QString m_codes;
    std::vector<int> m_codeStarts;
    QHash<qint64, QString> m_categoryNames;
    QString m_search;
    std::optional<qint64> m_category;
    std::vector<int> m_filtered;
    int m_filteredSelected = 0;
    std::vector<char> m_selectedFlags;
    int m_selectedCount = 0;
    QHash<qint64, int> m_overrides;
    int m_defaultQty = 1;
    // The total labels of the chosen items, kept as selections and quantities change.
    int m_selectedWithoutOverride = 0;
    qint64 m_selectedOverrideSum = 0;
};
