#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "core/database/records.h"

// The whole catalogue in memory for the register's keyboard views, built once off the UI thread:
// the items in position order with their names and codes lower-cased, and hashes by code and by id
// (a code several items share maps to the first by id). Immutable once built.
class CatalogueIndex
{
public:
    CatalogueIndex() = default;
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

private:
    QList<Item> m_items;
    std::vector<QString> m_lowerNames;
    std::vector<QString> m_lowerCodes;
    QHash<QString, int> m_byCode;
    QHash<qint64, int> m_byId;
};
