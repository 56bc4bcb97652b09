#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "features/inventory/domain/itemimagesuggestion.h"

// The sample-picture catalogue compiled into the application (472 entries in a fixed order), whose
// pictures are served as "assets/item_samples/<id>.jpg".
class ItemImageCatalog
{
public:
    static const QList<ItemImageSuggestion> &entries();
    static QString assetPathForId(const QString &id);
    static std::optional<ItemImageSuggestion> suggestionById(const QString &id);
    static QList<ItemImageSuggestion> suggestionsFor(const QString &name, const std::optional<QString> &category = {},
                                                     int limit = 8);
    // Each keyword → the id of the last entry that lists it.
    static const QHash<QString, QString> &aliases();
};

// Matches a product name (and category) against the catalogue, offline and without side effects.
class ItemImageNameMap
{
public:
    struct Scored
    {
        QString id;
        int score;
        friend bool operator==(const Scored &, const Scored &) = default;
    };

    static QString normalize(const QString &text);
    // Candidates scoring 40 or more among the first `limit` ranked, best first.
    static QList<ItemImageSuggestion> suggestionsFor(const QString &name, const std::optional<QString> &category,
                                                     int limit);
    static std::optional<QString> resolveImageId(const QString &name, const std::optional<QString> &category = {});

    static QList<Scored> rank(const QString &name, const std::optional<QString> &category, int limit);
    static int categoryBoost(const QString &id, const QString &normalizedCategory);
};
