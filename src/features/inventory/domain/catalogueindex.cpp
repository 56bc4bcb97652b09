#include "features/inventory/domain/catalogueindex.h"

CatalogueIndex::CatalogueIndex(QList<Item> items) : m_items(std::move(items))
{
    m_lowerNames.reserve(m_items.size());
    m_lowerCodes.reserve(m_items.size());
    m_byCode.reserve(m_items.size());
    m_byId.reserve(m_items.size());
    for (int i = 0; i < int(m_items.size()); ++i) {
        const Item &item = m_items.at(i);
        m_lowerNames.push_back(item.name.toLower());
        m_lowerCodes.push_back(item.code ? item.code->toLower() : QString());
        m_byId.insert(item.id, i);
        if (item.code) {
            auto it = m_byCode.find(*item.code);
            if (it == m_byCode.end())
                m_byCode.insert(*item.code, i);
            else if (m_items.at(it.value()).id > item.id)
                it.value() = i;
        }
    }
}

std::optional<Item> CatalogueIndex::findByCode(const QString &text) const
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    if (auto it = m_byCode.constFind(code); it != m_byCode.constEnd())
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
        if (auto it = m_byId.constFind(id); it != m_byId.constEnd())
            return m_items.at(it.value());
    return std::nullopt;
}

std::vector<int> CatalogueIndex::match(const QString &lowerQuery, int limit) const
{
    std::vector<int> found;
    const int n = int(m_items.size());
    for (int i = 0; i < n; ++i) {
        if (m_lowerNames[size_t(i)].contains(lowerQuery) ||
            (!m_lowerCodes[size_t(i)].isEmpty() && m_lowerCodes[size_t(i)].contains(lowerQuery))) {
            found.push_back(i);
            if (limit >= 0 && int(found.size()) >= limit)
                break;
        }
    }
    return found;
}
