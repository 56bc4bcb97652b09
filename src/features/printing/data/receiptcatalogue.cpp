/*
 * Gathers the distinct catalogue item ids on a bill, then in one database job looks up each item
 * and its category, remembering each category's name so items sharing a category fetch it once.
 */
#include "features/printing/data/receiptcatalogue.h"

#include <QSet>

#include "core/database/appdatabase.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<QHash<qint64, QString>> categoryNamesForBillItems(AppDatabase &db, QList<BillItem> lines)
{
    QSet<qint64> ids;
    for (const BillItem &line : lines)
        if (line.itemId)
            ids.insert(*line.itemId);
    // No database job runs when no line refers to a catalogue item.
    if (ids.isEmpty())
        co_return QHash<qint64, QString>();
    auto job = [ids](Connection &c) {
        QHash<qint64, QString> names;
        QHash<qint64, std::optional<QString>> categories;
        for (qint64 id : ids) {
            const auto item = c.items().findById(id);
            if (!item)
                continue;
            if (!categories.contains(item->categoryId)) {
                const auto category = c.categories().findById(item->categoryId);
                categories.insert(item->categoryId, category ? std::optional<QString>(category->name) : std::nullopt);
            }
            // A missing category is remembered as none, so value_or gives "Other"; a missing item
            // was skipped above and gets no entry.
            names.insert(id, categories.value(item->categoryId).value_or(u"Other"_s));
        }
        return names;
    };
    co_return co_await db.run(std::move(job));
}
