/*
 * Gathers picture suggestions for a product and picks and installs a single best picture for a
 * product code. In each function the remote service is used only while it is configured, and the
 * offline catalogue is the fallback. Suggestions from both sources are merged, deduplicated and
 * capped at ten.
 */
#include "features/inventory/domain/itemimages.h"

#include <QSet>

#include "features/inventory/data/itemimageremoteapi.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/domain/itemimagecatalog.h"

using namespace Qt::Literals::StringLiterals;

// A catalogue id identifies its picture, so a service suggestion carrying a catalogue id and the
// same offline entry count once. Ids starting with "remote_" and empty ids fall back to the
// selection key.
QString itemImageDedupeKey(const ItemImageSuggestion &s)
{
    if (!s.id.isEmpty() && !s.id.startsWith(u"remote_"_s))
        return s.id;
    return s.selectionKey();
}

QCoro::Task<QList<ItemImageSuggestion>> loadItemImageSuggestions(ItemImageRemoteApi &api,
                                                                 std::optional<QString> categoryName, QString name)
{
    constexpr int limit = 10;
    if (name.trimmed().isEmpty())
        co_return {};
    QList<ItemImageSuggestion> service;
    if (ItemImageRemoteApi::isConfigured())
        service = co_await api.fetchSuggestions(categoryName, name);
    const QList<ItemImageSuggestion> offline = ItemImageNameMap::suggestionsFor(name, categoryName, limit);
    QList<ItemImageSuggestion> out;
    QSet<QString> seen;
    // Service suggestions come first, so for a duplicate key the service's entry is the one kept.
    // The loop stops once ten are gathered.
    for (const QList<ItemImageSuggestion> *list : {&std::as_const(service), &offline}) {
        for (const ItemImageSuggestion &s : *list) {
            if (out.size() >= limit)
                co_return out;
            const QString key = itemImageDedupeKey(s);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            out << s;
        }
    }
    co_return out;
}

QCoro::Task<std::optional<QString>> resolveBestCatalogImageId(ItemImageRemoteApi &api, QString name,
                                                              std::optional<QString> categoryName)
{
    if (ItemImageRemoteApi::isConfigured()) {
        // A service answer wins, and no answer falls through to offline matching.
        const std::optional<QString> id = co_await api.resolveCatalogId(name, categoryName);
        if (id)
            co_return id;
    }
    co_return ItemImageNameMap::resolveImageId(name, categoryName);
}

QCoro::Task<std::optional<QString>> installImageForCatalogId(ItemImageStorage &storage, QString id, QString code)
{
    // The download is tried first; when it gives no path, the bundled asset for the same id is
    // installed instead.
    if (ItemImageRemoteApi::isConfigured()) {
        const std::optional<QString> path =
            co_await storage.installFromUrl(ItemImageRemoteApi::imageUrlForCatalogId(id), code);
        if (path)
            co_return path;
    }
    co_return co_await storage.installFromAsset(ItemImageCatalog::assetPathForId(id), code);
}
