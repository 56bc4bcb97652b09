#include "features/inventory/domain/catalogueindex.h"

#include <QSet>
#include <QStringMatcher>

#include <algorithm>

struct CatalogueIndex::Names
{
    std::vector<QString> lowerNames;
    std::vector<QString> lowerCodes;
    QHash<QString, int> byCode;
    QHash<qint64, int> byId;
    // Positions in the products table's order: category, position, id.
    std::vector<int> grouped;
    // The folded names and codes one after the other (name, a line break, code, a line break for
    // each item), so that a search reads one block of memory instead of 400,000 small strings.
    // starts[i] is where item i's name begins (starts[n] is the end), codeStarts[i] its code.
    QString folded;
    std::vector<qsizetype> starts;
    std::vector<qsizetype> codeStarts;
};

namespace {

bool beforeInPosition(const Item &a, const Item &b)
{
    return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.id < b.id;
}

// Whether a change to the row leaves its folded name, code and both of its places as they were.
bool keepsNamesAndPlace(const Item &before, const Item &after)
{
    return before.name == after.name && before.code == after.code && before.categoryId == after.categoryId &&
           before.sortOrder == after.sortOrder;
}

} // namespace

CatalogueIndex::CatalogueIndex() : m_names(std::make_shared<const Names>())
{
}

CatalogueIndex::CatalogueIndex(QList<Item> items) : m_items(std::move(items)), m_names(fold(m_items, nullptr))
{
}

CatalogueIndex::CatalogueIndex(QList<Item> items, std::shared_ptr<const Names> names)
    : m_items(std::move(items)), m_names(std::move(names))
{
}

std::shared_ptr<const CatalogueIndex::Names> CatalogueIndex::fold(const QList<Item> &items,
                                                                   const CatalogueIndex *previous)
{
    auto names = std::make_shared<Names>();
    const int n = int(items.size());
    names->lowerNames.reserve(size_t(n));
    names->lowerCodes.reserve(size_t(n));
    names->byCode.reserve(n);
    names->byId.reserve(n);
    for (int i = 0; i < n; ++i) {
        const Item &item = items.at(i);
        // A row whose name or code did not change keeps the text folded before.
        const int old = previous ? previous->m_names->byId.value(item.id, -1) : -1;
        const Item *before = old >= 0 ? &previous->m_items.at(old) : nullptr;
        names->lowerNames.push_back(before && before->name == item.name ? previous->m_names->lowerNames[size_t(old)]
                                                                         : item.name.toLower());
        names->lowerCodes.push_back(before && before->code == item.code
                                        ? previous->m_names->lowerCodes[size_t(old)]
                                        : (item.code ? item.code->toLower() : QString()));
        names->byId.insert(item.id, i);
        if (item.code) {
            auto it = names->byCode.find(*item.code);
            if (it == names->byCode.end())
                names->byCode.insert(*item.code, i);
            else if (items.at(it.value()).id > item.id)
                it.value() = i;
        }
    }
    qsizetype length = 0;
    for (int i = 0; i < n; ++i)
        length += names->lowerNames[size_t(i)].size() + names->lowerCodes[size_t(i)].size() + 2;
    names->folded.reserve(length);
    names->starts.reserve(size_t(n) + 1);
    names->codeStarts.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        names->starts.push_back(names->folded.size());
        names->folded += names->lowerNames[size_t(i)];
        names->folded += QChar(u'\n');
        names->codeStarts.push_back(names->folded.size());
        names->folded += names->lowerCodes[size_t(i)];
        names->folded += QChar(u'\n');
    }
    names->starts.push_back(names->folded.size());
    names->grouped.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        names->grouped[size_t(i)] = i;
    std::stable_sort(names->grouped.begin(), names->grouped.end(), [&items](int a, int b) {
        return items.at(a).categoryId < items.at(b).categoryId;
    });
    return names;
}

std::optional<Item> CatalogueIndex::findByCode(const QString &text) const
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    if (auto it = m_names->byCode.constFind(code); it != m_names->byCode.constEnd())
        return m_items.at(it.value());
    return std::nullopt;
}

std::optional<Item> CatalogueIndex::findByCodeOrId(const QString &text) const
{
    if (auto byCode = findByCode(text))
        return byCode;
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (ok)
        if (auto it = m_names->byId.constFind(id); it != m_names->byId.constEnd())
            return m_items.at(it.value());
    return std::nullopt;
}

bool CatalogueIndex::matchesAt(int position, const QString &lowerQuery) const
{
    const QString &code = m_names->lowerCodes[size_t(position)];
    return m_names->lowerNames[size_t(position)].contains(lowerQuery) ||
           (!code.isEmpty() && code.contains(lowerQuery));
}

std::vector<int> CatalogueIndex::match(const QString &lowerQuery, int limit) const
{
    std::vector<int> found;
    const int n = int(m_items.size());
    if (lowerQuery.isEmpty()) {
        for (int i = 0; i < n && (limit < 0 || int(found.size()) < limit); ++i)
            found.push_back(i);
        return found;
    }
    const Names &names = *m_names;
    const QStringView text(names.folded);
    // A longer text is sought with one skip table for the whole search; a short one needs none.
    const QStringMatcher matcher(lowerQuery);
    const bool skipTable = lowerQuery.size() > 5;
    qsizetype from = 0;
    int item = 0;
    while (limit < 0 || int(found.size()) < limit) {
        const qsizetype hit = skipTable ? matcher.indexIn(text, from) : text.indexOf(lowerQuery, from);
        if (hit < 0)
            break;
        item = int(std::upper_bound(names.starts.begin() + item, names.starts.end(), hit) - names.starts.begin()) - 1;
        const qsizetype end = hit + lowerQuery.size();
        const qsizetype codeAt = names.codeStarts[size_t(item)];
        // Within the name, or within the code; a hit that runs on into the next field is none.
        if (end < codeAt || (hit >= codeAt && end < names.starts[size_t(item) + 1])) {
            found.push_back(item);
            from = names.starts[size_t(item) + 1];
        } else {
            from = hit + 1;
        }
    }
    return found;
}

std::vector<int> CatalogueIndex::matchAmong(const QString &lowerQuery, const std::vector<int> &positions,
                                            int limit) const
{
    std::vector<int> found;
    for (int position : positions) {
        if (limit >= 0 && int(found.size()) >= limit)
            break;
        if (matchesAt(position, lowerQuery))
            found.push_back(position);
    }
    return found;
}

QList<Item> CatalogueIndex::search(const QString &text, std::optional<qint64> categoryId, int limit,
                                   Order order) const
{
    const QString needle = text.toLower();
    QList<Item> found;
    if (limit <= 0)
        return found;
    if (order == Order::Position && !categoryId) {
        for (int position : match(needle, limit))
            found.append(m_items.at(position));
        return found;
    }
    const int n = int(m_items.size());
    for (int k = 0; k < n && found.size() < limit; ++k) {
        const int i = order == Order::Grouped ? m_names->grouped[size_t(k)] : k;
        const Item &item = m_items.at(i);
        if ((!categoryId || item.categoryId == *categoryId) && matchesAt(i, needle))
            found.append(item);
    }
    return found;
}

CatalogueIndex CatalogueIndex::patched(const QList<qint64> &changedIds, const QList<Item> &rows) const
{
    QHash<qint64, const Item *> current;
    for (const Item &row : rows)
        current.insert(row.id, &row);
    // Most writes (a sale lowering stock) change no name, code or place: the rows are replaced
    // where they stand and the name index is kept as it is.
    bool inPlace = true;
    for (qint64 id : changedIds) {
        const int at = m_names->byId.value(id, -1);
        const Item *now = current.value(id);
        if (at < 0 || !now || !keepsNamesAndPlace(m_items.at(at), *now)) {
            inPlace = false;
            break;
        }
    }
    if (inPlace) {
        QList<Item> items = m_items;
        for (qint64 id : changedIds)
            items[m_names->byId.value(id)] = *current.value(id);
        return CatalogueIndex(std::move(items), m_names);
    }
    const QSet<qint64> changed(changedIds.begin(), changedIds.end());
    QList<Item> kept;
    kept.reserve(m_items.size() + rows.size());
    for (const Item &item : m_items)
        if (!changed.contains(item.id))
            kept.append(item);
    QList<Item> added;
    for (const Item &row : rows)
        if (changed.contains(row.id))
            added.append(row);
    std::sort(added.begin(), added.end(), beforeInPosition);
    QList<Item> items;
    items.reserve(kept.size() + added.size());
    std::merge(kept.begin(), kept.end(), added.begin(), added.end(), std::back_inserter(items), beforeInPosition);
    auto names = fold(items, this);
    return CatalogueIndex(std::move(items), std::move(names));
}
