/*
 * Builds and queries an immutable in-memory catalogue. CatalogueRows packs each item's figures
 * into a Row and its name, code, HSN code and image path into one text block. fold then derives
 * the Names index from them: lower-cased name and code text, code hashes, id order and grouped
 * order. Lookups by code or id binary-search those sorted vectors, searches scan the folded block,
 * and item rebuilds a whole Item only on demand. patched reuses the old Names when no text or
 * place changed; otherwise it merges kept and changed rows and lower-cases only the new ones.
 */
#include "features/inventory/domain/catalogueindex.h"

#include <QHash>
#include <QSet>
#include <QStringMatcher>

#include <algorithm>

struct CatalogueIndex::Names
{
    // Every row's name, code, HSN code and picture path as written, where its row says.
    QString text;
    // The folded names and codes one after the other in position order (name, a line break, code,
    // a line break for each item), so that a search reads one block of memory. starts[i] is where
    // item i's name begins (starts[n] is the end), codeStarts[i] its code.
    QString folded;
    std::vector<qsizetype> starts;
    std::vector<qsizetype> codeStarts;
    // Positions of the items with a code, by the code's hash and then by id.
    struct Code
    {
        // The hash is only a first sieve: findByCode compares the full code text of every entry
        // with an equal hash.
        quint32 hash;
        int position;
    };
    std::vector<Code> byCode;
    // Positions by id.
    std::vector<int> byId;
    // Positions in the products table's order: category, position, id.
    std::vector<int> grouped;
};

namespace {

quint32 hashOfCode(QStringView code)
{
    // A collision only costs an extra text comparison in findByCode.
    return quint32(qHash(code));
}

// A text of `length` units from `at`, or none when there is none.
QString textOf(const QString &text, qsizetype at, quint32 length)
{
    // A zero length gives a null QString, so absent and empty fields read alike here; the has
    // flags in Row tell them apart.
    return length == 0 ? QString() : text.sliced(at, length);
}

} // namespace

CatalogueRows::CatalogueRows(const QList<Item> &items)
{
    m_rows.reserve(items.size());
    for (const Item &item : items)
        append(item);
}

CatalogueRows::Row CatalogueRows::figuresOf(const Item &item)
{
    Row row;
    row.id = item.id;
    row.categoryId = item.categoryId;
    row.stockQty = item.stockQty;
    row.sortOrder = item.sortOrder;
    row.price = item.price;
    row.taxPercent = item.taxPercent;
    row.discountPercent = item.discountPercent;
    row.discountAmount = item.discountAmount;
    // textAt stays 0 here; append, appendRow and patched set it to where the texts really stand.
    row.nameLength = quint32(item.name.size());
    row.hasCode = item.code.has_value();
    // A present but empty code gives hasCode true and length 0, and item() still returns it as a
    // present code.
    row.codeLength = row.hasCode ? quint32(item.code->size()) : 0;
    row.hasHsn = item.hsnCode.has_value();
    row.hsnLength = row.hasHsn ? quint32(item.hsnCode->size()) : 0;
    row.hasImage = item.imagePath.has_value();
    row.imageLength = row.hasImage ? quint32(item.imagePath->size()) : 0;
    row.unlimitedStock = item.unlimitedStock;
    row.isActive = item.isActive;
    row.priceIncludesTax = item.priceIncludesTax;
    return row;
}

void CatalogueRows::append(const Item &item)
{
    Row row = figuresOf(item);
    // The texts go in the fixed order name, code, HSN code, image path, which item() and
    // keepsTextAndPlace read back by adding lengths.
    row.textAt = m_text.size();
    m_text += item.name;
    if (item.code)
        m_text += *item.code;
    if (item.hsnCode)
        m_text += *item.hsnCode;
    if (item.imagePath)
        m_text += *item.imagePath;
    m_rows.append(row);
}

void CatalogueRows::appendRow(const Row &row, const QString &text)
{
    // The figures stay, but the offset changes to the end of this block. For example, a row at
    // offset 40 with lengths 5, 3, 0 and 0 copies units 40 to 47 of the old block.
    Row copy = row;
    copy.textAt = m_text.size();
    m_text += QStringView(text).sliced(row.textAt, row.nameLength + row.codeLength + row.hsnLength + row.imageLength);
    m_rows.append(copy);
}

CatalogueIndex::CatalogueIndex() : m_names(std::make_shared<const Names>())
{
}

CatalogueIndex::CatalogueIndex(const QList<Item> &items) : CatalogueIndex(CatalogueRows(items))
{
}

// m_rows is declared before m_names, so it is already filled when fold reads it here. Reordering
// the members would hand fold an emptied list.
CatalogueIndex::CatalogueIndex(CatalogueRows rows)
    : m_rows(std::move(rows.m_rows)), m_names(fold(m_rows, std::move(rows.m_text), nullptr, {}))
{
}

CatalogueIndex::CatalogueIndex(QList<Row> rows, std::shared_ptr<const Names> names)
    : m_rows(std::move(rows)), m_names(std::move(names))
{
}

std::shared_ptr<const CatalogueIndex::Names> CatalogueIndex::fold(const QList<Row> &rows, QString text,
                                                                  const CatalogueIndex *previous,
                                                                  const std::vector<int> &before)
{
    auto names = std::make_shared<Names>();
    names->text = std::move(text);
    // squeeze drops the spare capacity left by the appends, since the shared Names keep this
    // block.
    names->text.squeeze();
    const int n = int(rows.size());
    qsizetype length = 0;
    for (const Row &row : rows)
        length += row.nameLength + row.codeLength + 2;
    names->folded.reserve(length);
    names->starts.reserve(size_t(n) + 1);
    names->codeStarts.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const Row &row = rows.at(i);
        names->starts.push_back(names->folded.size());
        // A row that was there before keeps what was folded for it.
        const int old = previous ? before[size_t(i)] : -1;
        if (old >= 0) {
            const Names &was = *previous->m_names;
            const qsizetype from = was.starts[size_t(old)];
            // Copies the old folded name and code with both line breaks. The code start shifts by
            // the same amount as the row start, so old start 100 and old code start 106 with new
            // start 40 give 46.
            names->folded += QStringView(was.folded).sliced(from, was.starts[size_t(old) + 1] - from);
            names->codeStarts.push_back(names->starts.back() + (was.codeStarts[size_t(old)] - from));
            continue;
        }
        names->folded += textOf(names->text, row.textAt, row.nameLength).toLower();
        names->folded += QChar(u'\n');
        names->codeStarts.push_back(names->folded.size());
        // An item without a code still gets an empty field, so its block reads "name\n\n" and
        // starts[i+1] stays one past the code's line break.
        names->folded += textOf(names->text, row.textAt + row.nameLength, row.codeLength).toLower();
        names->folded += QChar(u'\n');
    }
    names->starts.push_back(names->folded.size());

    auto idOf = [&rows](int position) { return rows.at(position).id; };
    names->byCode.reserve(size_t(n));
    names->byId.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        names->byId[size_t(i)] = i;
    // byId holds positions sorted by item id, for positionOf's binary search.
    std::sort(names->byId.begin(), names->byId.end(), [&](int a, int b) { return idOf(a) < idOf(b); });
    for (int i = 0; i < n; ++i) {
        const Row &row = rows.at(i);
        // Items with no code or an empty code are left out of byCode, so findByCode never finds
        // them.
        if (row.codeLength > 0)
            names->byCode.push_back(
                {hashOfCode(QStringView(names->text).sliced(row.textAt + row.nameLength, row.codeLength)), i});
    }
    std::sort(names->byCode.begin(), names->byCode.end(), [&](const Names::Code &a, const Names::Code &b) {
        // Equal hashes are ordered by id, so the first entry that matches in findByCode is the
        // lowest id among the items sharing that code.
        return a.hash != b.hash ? a.hash < b.hash : idOf(a.position) < idOf(b.position);
    });
    names->grouped.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        names->grouped[size_t(i)] = i;
    // A stable sort on category alone keeps position order inside each category, which gives the
    // products table's category, position, id order.
    std::stable_sort(names->grouped.begin(), names->grouped.end(),
                     [&rows](int a, int b) { return rows.at(a).categoryId < rows.at(b).categoryId; });
    return names;
}

Item CatalogueIndex::item(int position) const
{
    const Row &row = m_rows.at(position);
    const QString &text = m_names->text;
    Item item;
    item.id = row.id;
    // Each length is added whether or not its field is present, since an absent field has length
    // 0.
    qsizetype at = row.textAt;
    item.name = textOf(text, at, row.nameLength);
    at += row.nameLength;
    if (row.hasCode)
        item.code = textOf(text, at, row.codeLength);
    at += row.codeLength;
    item.categoryId = row.categoryId;
    item.price = row.price;
    item.taxPercent = row.taxPercent;
    item.discountPercent = row.discountPercent;
    item.discountAmount = row.discountAmount;
    if (row.hasHsn)
        item.hsnCode = textOf(text, at, row.hsnLength);
    at += row.hsnLength;
    if (row.hasImage)
        item.imagePath = textOf(text, at, row.imageLength);
    item.stockQty = row.stockQty;
    item.unlimitedStock = row.unlimitedStock;
    item.isActive = row.isActive;
    item.sortOrder = row.sortOrder;
    item.priceIncludesTax = row.priceIncludesTax;
    return item;
}

int CatalogueIndex::positionOf(qint64 id) const
{
    const std::vector<int> &byId = m_names->byId;
    // lower_bound only finds where the id would go, so the row's id is checked afterwards.
    const auto it = std::lower_bound(byId.begin(), byId.end(), id,
                                     [this](int position, qint64 wanted) { return m_rows.at(position).id < wanted; });
    return it != byId.end() && m_rows.at(*it).id == id ? *it : -1;
}

QStringView CatalogueIndex::codeAt(int position) const
{
    const Row &row = m_rows.at(position);
    return QStringView(m_names->text).sliced(row.textAt + row.nameLength, row.codeLength);
}

std::optional<Item> CatalogueIndex::findByCode(const QString &text) const
{
    // A code of only spaces trims to empty and finds nothing.
    const QString code = text.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    const std::vector<Names::Code> &byCode = m_names->byCode;
    const quint32 hash = hashOfCode(code);
    auto it = std::lower_bound(byCode.begin(), byCode.end(), hash,
                               [](const Names::Code &entry, quint32 hash) { return entry.hash < hash; });
    // Several items may share a code: they stand by id, so the first found is the lowest id.
    for (; it != byCode.end() && it->hash == hash; ++it)
        if (codeAt(it->position) == code)
            return item(it->position);
    return std::nullopt;
}

std::optional<Item> CatalogueIndex::findByCodeOrId(const QString &text) const
{
    if (auto byCode = findByCode(text))
        return byCode;
    bool ok = false;
    // An id is tried only after no code matched, so an item coded "42" wins over the item with id
    // 42.
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (const int position = ok ? positionOf(id) : -1; position >= 0)
        return item(position);
    return std::nullopt;
}

bool CatalogueIndex::matchesAt(int position, const QString &lowerQuery) const
{
    const Names &names = *m_names;
    const QStringView folded(names.folded);
    const qsizetype start = names.starts[size_t(position)];
    const qsizetype codeStart = names.codeStarts[size_t(position)];
    // The minus one drops the line break after each field. For "milk\n123\n" at 0, the code starts
    // at 5, so the name has 4 units and the code 3 (next start 9).
    const QStringView name = folded.sliced(start, codeStart - 1 - start);
    const QStringView code = folded.sliced(codeStart, names.starts[size_t(position) + 1] - 1 - codeStart);
    return name.contains(lowerQuery) || (!code.isEmpty() && code.contains(lowerQuery));
}

std::vector<int> CatalogueIndex::match(const QString &lowerQuery, int limit) const
{
    std::vector<int> found;
    const int n = int(m_rows.size());
    // An empty query matches every item, so the first `limit` positions return without scanning.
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
        // Hits only move forward, so the upper_bound starts from the last item found. It yields
        // the item whose block holds the hit.
        item = int(std::upper_bound(names.starts.begin() + item, names.starts.end(), hit) - names.starts.begin()) - 1;
        const qsizetype end = hit + lowerQuery.size();
        const qsizetype codeAt = names.codeStarts[size_t(item)];
        // Within the name, or within the code; a hit that runs on into the next field is none.
        if (end < codeAt || (hit >= codeAt && end < names.starts[size_t(item) + 1])) {
            found.push_back(item);
            // After an accepted hit the search jumps to the next item's block, so each item is
            // reported once.
            from = names.starts[size_t(item) + 1];
        } else {
            // A rejected hit moves on by one unit, so a later hit inside the same item can still
            // count.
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
    // Here a limit of zero or below returns nothing, unlike match, where a limit below zero means
    // no limit.
    if (limit <= 0)
        return found;
    // Only position order over all categories can use the single scan of the folded block. A
    // category filter or grouped order tests the rows one by one.
    if (order == Order::Position && !categoryId) {
        for (int position : match(needle, limit))
            found.append(item(position));
        return found;
    }
    const int n = int(m_rows.size());
    for (int k = 0; k < n && found.size() < limit; ++k) {
        const int i = order == Order::Grouped ? m_names->grouped[size_t(k)] : k;
        if ((!categoryId || m_rows.at(i).categoryId == *categoryId) && matchesAt(i, needle))
            found.append(item(i));
    }
    return found;
}

bool CatalogueIndex::keepsTextAndPlace(int position, const Item &item) const
{
    const Row &row = m_rows.at(position);
    const QStringView text(m_names->text);
    qsizetype at = row.textAt;
    // same moves the offset past each field in the order append wrote them. The && chain stops at
    // the first difference, after which the offset no longer matters.
    auto same = [&](bool has, quint32 length, const std::optional<QString> &now) {
        const bool equal = has == now.has_value() && (!has || text.sliced(at, length) == *now);
        at += length;
        return equal;
    };
    // These are exactly the inputs of the folded block and of the code, position and grouped
    // orders.
    return row.categoryId == item.categoryId && row.sortOrder == item.sortOrder &&
           same(true, row.nameLength, item.name) && same(row.hasCode, row.codeLength, item.code) &&
           same(row.hasHsn, row.hsnLength, item.hsnCode) && same(row.hasImage, row.imageLength, item.imagePath);
}

CatalogueIndex CatalogueIndex::patched(const QList<qint64> &changedIds, const QList<Item> &rows) const
{
    QHash<qint64, const Item *> current;
    // The pointers point into `rows`, which is not modified while `current` is in use.
    for (const Item &row : rows)
        current.insert(row.id, &row);
    // Most writes (a sale lowering stock) change no text or place: the rows' figures are replaced
    // where they stand and the texts and the name index are kept as they are.
    bool inPlace = true;
    for (qint64 id : changedIds) {
        const int at = positionOf(id);
        const Item *now = current.value(id);
        // A new id, a deleted id, or a changed text or place forces the full rebuild below.
        if (at < 0 || !now || !keepsTextAndPlace(at, *now)) {
            inPlace = false;
            break;
        }
    }
    if (inPlace) {
        QList<Row> figures = m_rows;
        for (qint64 id : changedIds) {
            // figuresOf leaves textAt at 0, so the old offset is put back; the shared block still
            // holds the texts there.
            Row &row = figures[positionOf(id)];
            const qsizetype textAt = row.textAt;
            row = CatalogueRows::figuresOf(*current.value(id));
            row.textAt = textAt;
        }
        // Sharing m_names means sharesNamesWith reports true for this result.
        return CatalogueIndex(std::move(figures), m_names);
    }
    const QSet<qint64> changed(changedIds.begin(), changedIds.end());
    QList<Item> added;
    // Only changed ids present in `rows` come back; a changed id absent from `rows` is dropped,
    // which deletes it.
    for (const Item &row : rows)
        if (changed.contains(row.id))
            added.append(row);
    // The added items use the same position-then-id key as the kept rows, so a single merge pass
    // places them.
    std::sort(added.begin(), added.end(), [](const Item &a, const Item &b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.id < b.id;
    });
    // The rows kept and the rows added, merged in position order; a kept row brings its texts.
    CatalogueRows next;
    next.m_rows.reserve(m_rows.size() + added.size());
    next.m_text.reserve(m_names->text.size());
    std::vector<int> before;
    before.reserve(size_t(m_rows.size() + added.size()));
    qsizetype a = 0;
    // Appends pending added items until the next one belongs after the given kept row, or all of
    // them for nullptr. With kept rows at sort orders 1 and 3, an added item at 2 goes just before
    // the row at 3.
    auto addUpTo = [&](const Row *row) {
        for (; a < added.size(); ++a) {
            const Item &item = added.at(a);
            if (row && (row->sortOrder != item.sortOrder ? row->sortOrder < item.sortOrder : row->id < item.id))
                return;
            next.append(item);
            // -1 tells fold to lower-case this row afresh.
            before.push_back(-1);
        }
    };
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        if (changed.contains(row.id))
            continue;
        addUpTo(&row);
        next.appendRow(row, m_names->text);
        // This is the kept row's old position, so fold can copy its folded text instead of
        // lowering it again.
        before.push_back(i);
    }
    addUpTo(nullptr);
    // fold reads the old folded block through `this`, so the old Names must stay alive until it
    // returns.
    auto names = fold(next.m_rows, std::move(next.m_text), this, before);
    return CatalogueIndex(std::move(next.m_rows), std::move(names));
}
