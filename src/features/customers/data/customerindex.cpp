/*
 * Holds the customers sorted by name in code-point order and then by id, beside a parallel vector
 * of their names and phones with A to Z lower-cased. matches turns a search into the sorted
 * positions that match and keeps the last result under a mutex. Because of that cache, count and
 * page for the same text share one scan, and a plain text that grew scans only the previous hits.
 * patched builds the next index after writes: it shares the folded vector when no name or phone
 * changed, and otherwise merges the changed rows into place.
 */
#include "features/customers/data/customerindex.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// LIKE folds letters A to Z only. A text without one (every phone) shares the text it came from
// rather than holding a second copy.
QString foldAscii(const QString &text)
{
    QString folded = text;
    for (qsizetype i = 0; i < folded.size(); ++i)
        if (const QChar c = folded.at(i); c >= u'A' && c <= u'Z')
            folded[i] = QChar(c.unicode() + 32);
    return folded;
}

// UTF-16 units mapped so that comparing them orders by code point, as SQLite's byte-wise
// comparison of UTF-8 does (surrogates sort above U+E000..U+FFFF).
char16_t codePointRank(char16_t u)
{
    // Worked values: U+E000 maps to 0xD800 and U+FFFF to 0xF7FF, while surrogates U+D800..U+DFFF
    // map to 0xF800..0xFFFF. So any surrogate, which stands for a code point above U+FFFF, ranks
    // above every other unit.
    if (u >= 0xE000)
        return char16_t(u - 0x800);
    if (u >= 0xD800)
        return char16_t(u + 0x2000);
    return u;
}

int compareByCodePoint(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = codePointRank(a[i].unicode());
        const char16_t y = codePointRank(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the texts agree up to the shorter length, the shorter one comes first, so "Ann" sorts
    // before "Anna".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Units of the code point that starts at i.
qsizetype codePointLength(QStringView s, qsizetype i)
{
    // Lets "_" and the retry after "%" step over a surrogate pair as one code point; a lone
    // surrogate counts as one unit.
    return s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

std::pair<QString, QString> foldedOf(const Customer &c)
{
    return {foldAscii(c.name), foldAscii(c.phone)};
}

} // namespace

CustomerIndex::CustomerIndex(QList<Customer> customers) : m_customers(std::move(customers))
{
    // m_folded is built after sorting, so each of its entries stands at the same position as its
    // customer.
    std::sort(m_customers.begin(), m_customers.end(), &CustomerIndex::before);
    auto folded = std::make_shared<std::vector<std::pair<QString, QString>>>();
    folded->reserve(size_t(m_customers.size()));
    for (const Customer &c : std::as_const(m_customers))
        folded->push_back(foldedOf(c));
    m_folded = std::move(folded);
}

bool CustomerIndex::before(const Customer &a, const Customer &b)
{
    const int byName = compareByCodePoint(a.name, b.name);
    // Equal names fall back to id, so the order is total and two customers with the same name keep
    // a fixed order.
    return byName != 0 ? byName < 0 : a.id < b.id;
}

bool CustomerIndex::like(QStringView pattern, QStringView text)
{
    // Greedy wildcard matching with one point to return to: the last "%" seen and the place in
    // the text it was tried from.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        // "_" consumes a whole code point of the text; every other pattern unit must equal one
        // text unit exactly.
        if (p < pattern.size() && pattern[p] == u'_') {
            t += codePointLength(text, t);
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++t;
            ++p;
        } else if (starP >= 0) {
            // On a mismatch after a "%", that "%" takes one more code point and matching restarts
            // just after it. For example, with pattern "%b" on "ab", "%" first takes nothing and
            // 'b' fails on 'a'; the retry from t = 1 then matches.
            p = starP + 1;
            starT += codePointLength(text, starT);
            t = starT;
        } else {
            return false;
        }
    }
    // Once the text is used up, only trailing "%" can still match the empty rest.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

std::shared_ptr<const CustomerIndex::Matches> CustomerIndex::matches(const QString &search) const
{
    auto found = std::make_shared<Matches>();
    found->needle = foldAscii(search.trimmed());
    found->plain = !found->needle.contains(u'%') && !found->needle.contains(u'_');
    std::shared_ptr<const Matches> last;
    {
        const std::lock_guard lock(m_last->mutex);
        last = m_last->matches;
    }
    // If the folded needle is the same as last time, the stored result is returned without a scan.
    if (last && last->needle == found->needle)
        return last;
    const auto &folded = *m_folded;
    if (found->needle.isEmpty()) {
        // An empty search matches every customer, as the SQL without a filter did.
        found->places.resize(size_t(m_customers.size()));
        for (qsizetype i = 0; i < m_customers.size(); ++i)
            found->places[size_t(i)] = i;
    } else if (found->plain) {
        // A plain text that grew from the last one can only match where that one did.
        auto hit = [&](qsizetype i) {
            const auto &[name, phone] = folded[size_t(i)];
            return name.contains(found->needle) || phone.contains(found->needle);
        };
        // For example, after "ab" comes "abc": every text that contains "abc" also contains "ab",
        // so only the old places are checked. This holds only for plain texts.
        if (last && last->plain && !last->needle.isEmpty() && found->needle.contains(last->needle)) {
            for (qsizetype i : last->places)
                if (hit(i))
                    found->places.push_back(i);
        } else {
            for (qsizetype i = 0; i < m_customers.size(); ++i)
                if (hit(i))
                    found->places.push_back(i);
        }
    } else {
        // Wrapped in "%" as the SQL pattern was, so the search may match anywhere in the name or
        // phone.
        const QString pattern = u'%' + found->needle + u'%';
        for (qsizetype i = 0; i < m_customers.size(); ++i) {
            const auto &[name, phone] = folded[size_t(i)];
            if (like(pattern, name) || like(pattern, phone))
                found->places.push_back(i);
        }
    }
    // Stored for the next call; calls that overlap each compute their own result, and the one
    // stored last is kept.
    const std::lock_guard lock(m_last->mutex);
    m_last->matches = found;
    return found;
}

qint64 CustomerIndex::count(const QString &search) const
{
    // A default-constructed index has no folded data and matches nothing.
    if (!m_folded)
        return 0;
    return qint64(matches(search)->places.size());
}

QList<Customer> CustomerIndex::page(const QString &search, int limit, int offset) const
{
    QList<Customer> rows;
    if (!m_folded || limit <= 0)
        return rows;
    const auto found = matches(search);
    // A negative offset starts at 0; an offset past the end gives an empty page.
    for (size_t k = size_t(std::max(offset, 0)); k < found->places.size() && rows.size() < limit; ++k)
        rows.append(m_customers.at(found->places[k]));
    return rows;
}

CustomerIndex CustomerIndex::patched(const QList<qint64> &changedIds, const QList<Customer> &rows) const
{
    const QSet<qint64> changed(changedIds.begin(), changedIds.end());
    QHash<qint64, const Customer *> current;
    for (const Customer &row : rows)
        current.insert(row.id, &row);
    CustomerIndex next;
    // A purchase changes the totals only: the rows are replaced where they stand.
    QList<Customer> customers = m_customers;
    qsizetype replaced = 0;
    for (Customer &c : customers) {
        if (!changed.contains(c.id))
            continue;
        const Customer *now = current.value(c.id);
        // A changed name or phone may move the row, so the in-place path is given up and the rows
        // are merged below instead.
        if (!now || now->name != c.name || now->phone != c.phone)
            break;
        c = *now;
        ++replaced;
    }
    // Every changed id was found with its old name and phone, so the order and folded texts still
    // hold and are shared. An id not yet in the list leaves replaced short and falls through to
    // the merge; an empty change list also takes this path.
    if (replaced == changed.size()) {
        next.m_customers = std::move(customers);
        next.m_folded = m_folded;
        return next;
    }
    QList<Customer> added;
    // Changed ids that are missing from rows are neither kept nor added.
    for (const Customer &row : rows)
        if (changed.contains(row.id))
            added.append(row);
    std::sort(added.begin(), added.end(), &CustomerIndex::before);
    auto folded = std::make_shared<std::vector<std::pair<QString, QString>>>();
    folded->reserve(size_t(m_customers.size() + added.size()));
    qsizetype a = 0;
    auto takeAdded = [&] {
        next.m_customers.append(added.at(a));
        folded->push_back(foldedOf(added.at(a++)));
    };
    for (qsizetype i = 0; i < m_customers.size(); ++i) {
        const Customer &c = m_customers.at(i);
        if (changed.contains(c.id))
            continue;
        // Each sorted changed row goes in just before the first unchanged customer it precedes,
        // which keeps the result in before order; unchanged rows reuse their folded texts.
        while (a < added.size() && before(added.at(a), c))
            takeAdded();
        next.m_customers.append(c);
        folded->push_back((*m_folded)[size_t(i)]);
    }
    while (a < added.size())
        takeAdded();
    next.m_folded = std::move(folded);
    return next;
}
