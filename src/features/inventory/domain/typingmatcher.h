#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "features/inventory/domain/catalogueindex.h"

// Matches each key of a search being typed against the catalogue index. A row whose name or code
// contains the new text contains any part of it too, so when the new text contains the previous
// one, the previous answer held every match of it (it stopped below the limit) and the index is the
// same one, only that answer's rows are read; otherwise the whole index is. Either way the answer is
// the index's `match`.
class TypingMatcher
{
public:
    // Positions of the items whose lower-cased name or code contains `lowerText`, in catalogue order,
    // at most `limit` (at least 1).
    std::vector<int> match(const std::shared_ptr<const CatalogueIndex> &index, const QString &lowerText, int limit);
    // How many items the last match read: the whole index, or the previous answer's rows.
    qsizetype lastRead() const { return m_lastRead; }

private:
    // The previous answer, and the index it was read from (not kept alive by it).
    std::weak_ptr<const CatalogueIndex> m_index;
    QString m_text;
    std::vector<int> m_found;
    bool m_complete = false;
    qsizetype m_lastRead = 0;
};
