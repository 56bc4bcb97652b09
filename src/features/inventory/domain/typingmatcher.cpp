/*
 * Answers one typed search, reading only the previous matches when they are known to hold every
 * new match.
 */
#include "features/inventory/domain/typingmatcher.h"

std::vector<int> TypingMatcher::match(const std::shared_ptr<const CatalogueIndex> &index, const QString &lowerText,
                                      int limit)
{
    const bool narrows = m_complete && m_index.lock() == index && lowerText.contains(m_text);
    std::vector<int> found;
    if (narrows) {
        m_lastRead = qsizetype(m_found.size());
        found = index->matchAmong(lowerText, m_found, limit);
    } else {
        m_lastRead = index->size();
        found = index->match(lowerText, limit);
    }
    m_index = index;
    m_text = lowerText;
    m_found = found;
    // Example: with a limit of 50, an answer of 50 rows may have stopped early, so the next key
    // reads the whole index again.
    m_complete = int(found.size()) < limit;
    return found;
}
