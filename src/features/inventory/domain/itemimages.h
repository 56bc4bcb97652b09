#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/inventory/domain/itemimagesuggestion.h"

class ItemImageRemoteApi;
class ItemImageStorage;

// Picture suggestions and installs that combine the item-image service with the offline catalogue.

// At most 10 suggestions for a product name: the service's first, then the catalogue's, each
// suggestion once. Empty for a blank name.
QCoro::Task<QList<ItemImageSuggestion>> loadItemImageSuggestions(ItemImageRemoteApi &api,
                                                                 std::optional<QString> categoryName, QString name);
// The service's catalogue id for the name, else the offline best match, else none.
QCoro::Task<std::optional<QString>> resolveBestCatalogImageId(ItemImageRemoteApi &api, QString name,
                                                              std::optional<QString> categoryName);
// Stores the picture of a catalogue id under the code: from the service when it is on and answers,
// else from the sample assets. The stored path, or none.
QCoro::Task<std::optional<QString>> installImageForCatalogId(ItemImageStorage &storage, QString id, QString code);
// The identity of a suggestion when lists are merged.
QString itemImageDedupeKey(const ItemImageSuggestion &s);
