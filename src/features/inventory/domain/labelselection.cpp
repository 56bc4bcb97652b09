#include "features/inventory/domain/labelselection.h"

using namespace Qt::Literals::StringLiterals;

void LabelSelection::setCatalogue(QList<Item> items, const QList<Category> &categories)
{
    m_items = std::move(items);
    m_lowerNames.clear();
    m_lowerCodes.clear();
    m_lowerNames.reserve(m_items.size());
    m_lowerCodes.reserve(m_items.size());
    for (const Item &item : std::as_const(m_items)) {
        m_lowerNames.push_back(item.name.toLower());
        m_lowerCodes.push_back(item.code ? item.code->toLower() : QString());
    }
    m_categoryNames.clear();
    for (const Category &c : categories)
        m_categoryNames.insert(c.id, c.name);
    m_selected.clear();
    m_overrides.clear();
    m_selectedWithoutOverride = 0;
    m_selectedOverrideSum = 0;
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
    return m_lowerNames[size_t(index)].contains(m_search) ||
           (m_items.at(index).code && m_lowerCodes[size_t(index)].contains(m_search));
}

void LabelSelection::refilter(bool narrowOnly)
{
    std::vector<int> next;
    int selected = 0;
    auto consider = [&](int i) {
        if (!matches(i))
            return;
        next.push_back(i);
        if (m_selected.contains(m_items.at(i).id))
            ++selected;
    };
    if (narrowOnly) {
        next.reserve(m_filtered.size());
        for (const int i : m_filtered)
            consider(i);
    } else {
        next.reserve(size_t(m_items.size()));
        for (int i = 0; i < int(m_items.size()); ++i)
            consider(i);
    }
    m_filtered = std::move(next);
    m_filteredSelected = selected;
}

bool LabelSelection::allFilteredSelected() const
{
    return !m_filtered.empty() && m_filteredSelected == int(m_filtered.size());
}

void LabelSelection::setSelected(int index, bool selected)
{
    const qint64 id = m_items.at(index).id;
    if (selected == m_selected.contains(id))
        return;
    const int sign = selected ? 1 : -1;
    if (selected)
        m_selected.insert(id);
    else
        m_selected.remove(id);
    const auto over = m_overrides.constFind(id);
    if (over == m_overrides.constEnd())
        m_selectedWithoutOverride += sign;
    else
        m_selectedOverrideSum += sign * *over;
    if (matches(index))
        m_filteredSelected += sign;
}

void LabelSelection::toggleAllFiltered()
{
    const bool select = !allFilteredSelected();
    for (const int i : m_filtered)
        setSelected(i, select);
}

QList<Item> LabelSelection::selectedItems() const
{
    QList<Item> chosen;
    if (m_selected.isEmpty())
        return chosen;
    chosen.reserve(m_selected.size());
    for (const Item &item : m_items)
        if (m_selected.contains(item.id))
            chosen.append(item);
    return chosen;
}

void LabelSelection::decrementDefault()
{
    if (m_defaultQty > 1)
        setDefault(m_defaultQty - 1);
}

void LabelSelection::setDefault(int quantity)
{
    m_defaultQty = quantity;
}

void LabelSelection::decrementItem(qint64 itemId)
{
    const int current = quantityFor(itemId);
    if (current > 1)
        setOverride(itemId, current - 1);
}

void LabelSelection::setOverride(qint64 itemId, int quantity)
{
    if (m_selected.contains(itemId)) {
        const auto over = m_overrides.constFind(itemId);
        if (over == m_overrides.constEnd())
            --m_selectedWithoutOverride;
        else
            m_selectedOverrideSum -= *over;
        m_selectedOverrideSum += quantity;
    }
    m_overrides.insert(itemId, quantity);
}
