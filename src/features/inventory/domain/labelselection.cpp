/*
 * Keeps the bulk label dialog's matches, choices and label totals in step with each change.
 * setCatalogue lowers and joins every item's name and code and clears all choices. It then runs
 * refilter, which the search and category setters also call, choosing between a narrow pass over
 * the previous matches and a fresh pass over the catalogue. Every change of a choice goes through
 * setFlag, which keeps the chosen count and the label total. setOverride moves a chosen item's
 * share of that total from the default quantity to its own quantity.
 */
#include "features/inventory/domain/labelselection.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Below this share of the catalogue, a narrowed search checks the previous matches one by one.
constexpr int narrowDivisor = 8;
} // namespace

// Must run before any per-index call, since m_selectedFlags is sized here. Example: items "Tea"
// (code "T1") and "Milk" (no code) give m_names "teamilk" with starts [0, 3, 7] and m_codes "t1"
// with starts [0, 2, 2].
void LabelSelection::setCatalogue(QList<Item> items, const QList<Category> &categories)
{
    m_items = std::move(items);
    const size_t n = size_t(m_items.size());
    m_indexById.clear();
    m_indexById.reserve(qsizetype(n));
    m_names.clear();
    m_codes.clear();
    m_nameStarts.assign(1, 0);
    m_codeStarts.assign(1, 0);
    m_nameStarts.reserve(n + 1);
    m_codeStarts.reserve(n + 1);
    for (int i = 0; i < int(n); ++i) {
        const Item &item = m_items.at(i);
        m_indexById.insert(item.id, i);
        // Each text is lowered on its own: lowering may change a text's length.
        m_names.append(item.name.toLower());
        m_nameStarts.push_back(int(m_names.size()));
        if (item.code)
            m_codes.append(item.code->toLower());
        m_codeStarts.push_back(int(m_codes.size()));
    }
    m_categoryNames.clear();
    for (const Category &c : categories)
        m_categoryNames.insert(c.id, c.name);
    // Choices and overrides belong to the old list's indexes and ids, so they are dropped together
    // with it.
    m_selectedFlags.assign(n, 0);
    m_selectedCount = 0;
    m_overrides.clear();
    m_selectedWithoutOverride = 0;
    m_selectedOverrideSum = 0;
    // A full pass, since m_filtered still holds indexes into the old list.
    refilter(false);
}

QString LabelSelection::categoryName(qint64 categoryId) const
{
    const auto it = m_categoryNames.constFind(categoryId);
    return it == m_categoryNames.constEnd() ? u"—"_s : *it;
}

void LabelSelection::setSearch(const QString &text)
{
    const QString lower = text.toLower();
    if (lower == m_search)
        return;
    // A longer search only drops matches, so the previous ones are the only candidates.
    const bool narrowOnly = lower.contains(m_search);
    m_search = lower;
    refilter(narrowOnly);
}

void LabelSelection::setCategoryFilter(std::optional<qint64> categoryId)
{
    if (categoryId == m_category)
        return;
    // Only going from no category to one can drop matches without adding any; switching from one
    // category to another can bring in items that were never matches, so that case rescans.
    const bool narrowOnly = !m_category.has_value();
    m_category = categoryId;
    refilter(narrowOnly);
}

bool LabelSelection::matches(int index) const
{
    if (m_category && m_items.at(index).categoryId != *m_category)
        return false;
    if (m_search.isEmpty())
        return true;
    const size_t i = size_t(index);
    // Each item's text is cut out of the joined text by its two start offsets; an item without a
    // code has an empty slice there and only its name can match.
    return QStringView(m_names).sliced(m_nameStarts[i], m_nameStarts[i + 1] - m_nameStarts[i]).contains(m_search) ||
           QStringView(m_codes).sliced(m_codeStarts[i], m_codeStarts[i + 1] - m_codeStarts[i]).contains(m_search);
}

// Example with m_names "teamilk", starts [0, 3, 7]: "am" is found at 2 in item 0, but 2 + 2 = 4
// passes item 0's end at 3, so it is skipped. "mil" is found at 3; item advances to 1, 3 + 3 = 6 ≤
// 7 marks it, and the search resumes at 7.
void LabelSelection::scan(const QString &joined, const std::vector<int> &starts, std::vector<char> &hits) const
{
    const QStringView text(joined);
    const qsizetype length = m_search.size();
    size_t item = 0;
    qsizetype pos = 0;
    while ((pos = text.indexOf(m_search, pos)) >= 0) {
        // Also steps over items with an empty text, whose two starts are equal.
        while (starts[item + 1] <= pos)
            ++item;
        if (pos + length <= starts[item + 1]) {
            hits[item] = 1;
            pos = starts[item + 1]; // the rest of this item cannot add anything
        } else {
            ++pos; // a match across two items' texts is none
        }
    }
}

void LabelSelection::refilter(bool narrowOnly)
{
    const int n = int(m_items.size());
    std::vector<int> next;
    int selected = 0;
    auto keep = [&](int i) {
        next.push_back(i);
        selected += m_selectedFlags[size_t(i)];
    };
    // Checking the previous matches one by one is cheaper only when they are few. Example: with
    // 8,000 items the divisor gives 1,000, so 900 previous matches are rechecked and 1,200 trigger
    // a full scan. An empty search always takes this path when narrowing, since it only re-applies
    // the category.
    if (narrowOnly && (m_search.isEmpty() || int(m_filtered.size()) < n / narrowDivisor)) {
        next.reserve(m_filtered.size());
        for (const int i : m_filtered)
            if (matches(i))
                keep(i);
    } else if (m_search.isEmpty()) {
        next.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            if (!m_category || m_items.at(i).categoryId == *m_category)
                keep(i);
    } else {
        // Names and codes are scanned separately into the same marks, so a hit in either one keeps
        // the item.
        std::vector<char> hits(size_t(n), 0);
        scan(m_names, m_nameStarts, hits);
        scan(m_codes, m_codeStarts, hits);
        for (int i = 0; i < n; ++i)
            if (hits[size_t(i)] && (!m_category || m_items.at(i).categoryId == *m_category))
                keep(i);
    }
    m_filtered = std::move(next);
    // Recounted here from the kept items, so it never carries over from the previous filter.
    m_filteredSelected = selected;
}

bool LabelSelection::allFilteredSelected() const
{
    return !m_filtered.empty() && m_filteredSelected == int(m_filtered.size());
}

bool LabelSelection::isSelectedId(qint64 itemId) const
{
    const auto it = m_indexById.constFind(itemId);
    return it != m_indexById.constEnd() && isSelectedAt(*it);
}

void LabelSelection::setSelected(int index, bool selected)
{
    // A choice counts toward the matches' count only when the item passes the current filter.
    if (setFlag(index, selected) && matches(index))
        m_filteredSelected += selected ? 1 : -1;
}

// Returns false when nothing changes, so a repeated call cannot move the counts twice. A chosen
// item adds to exactly one bucket: the items using the default quantity, or the override sum by
// its own quantity.
bool LabelSelection::setFlag(int index, bool selected)
{
    if (selected == isSelectedAt(index))
        return false;
    const int sign = selected ? 1 : -1;
    m_selectedFlags[size_t(index)] = selected ? 1 : 0;
    m_selectedCount += sign;
    const auto over = m_overrides.constFind(m_items.at(index).id);
    if (over == m_overrides.constEnd())
        m_selectedWithoutOverride += sign;
    else
        m_selectedOverrideSum += sign * *over;
    return true;
}

void LabelSelection::toggleAllFiltered()
{
    const bool select = !allFilteredSelected();
    for (const int i : m_filtered)
        setFlag(i, select);
    // Set directly, since every match now carries the same choice.
    m_filteredSelected = select ? int(m_filtered.size()) : 0;
}

QList<Item> LabelSelection::selectedItems() const
{
    QList<Item> chosen;
    chosen.reserve(m_selectedCount);
    // Stops as soon as all chosen items are found, so choices near the top of a long list end the
    // loop early.
    for (size_t i = 0; i < m_selectedFlags.size() && chosen.size() < m_selectedCount; ++i)
        if (m_selectedFlags[i])
            chosen.append(m_items.at(qsizetype(i)));
    return chosen;
}

void LabelSelection::decrementDefault()
{
    if (m_defaultQty > 1)
        --m_defaultQty;
}

void LabelSelection::decrementItem(qint64 itemId)
{
    const int current = quantityFor(itemId);
    // Never goes below 1. The first change of an item turns its default quantity into an override.
    if (current > 1)
        setOverride(itemId, current - 1);
}

// Only a chosen item's quantity is in the total. Example: with default 2 and item A chosen without
// an override, the total is 2. setOverride(A, 5) takes A out of the default bucket and adds 5 to
// the sum, giving 5. An unchosen item only records the override, which setFlag counts once the
// item is chosen.
void LabelSelection::setOverride(qint64 itemId, int quantity)
{
    if (isSelectedId(itemId)) {
        const auto over = m_overrides.constFind(itemId);
        if (over == m_overrides.constEnd())
            --m_selectedWithoutOverride;
        else
            m_selectedOverrideSum -= *over;
        m_selectedOverrideSum += quantity;
    }
    m_overrides.insert(itemId, quantity);
}
