#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/platform/http.h"
#include "core/providers/providercontainer.h"
#include "features/inventory/domain/itemimagesuggestion.h"

class QJsonObject;

// Client of the optional item-image service (GET <base>/api.php with the actions suggest, resolve
// and image). The base address is read at every call from ZEMBIRA_ITEM_IMAGE_URL; empty means the
// service is off and nothing is asked. Never throws: failures give an empty list or none.
class ItemImageRemoteApi
{
public:
    ItemImageRemoteApi();
    virtual ~ItemImageRemoteApi() = default;

    static bool isConfigured();
    // The base address without trailing "/".
    static QString base();
    // <base>/api.php with the parameters form-encoded in the given order.
    static QUrl apiUri(const QList<QPair<QString, QString>> &parameters);
    static QString imageUrlForCatalogId(const QString &id);
    // The id a service answer without one gets: "remote_" and a hash of the label, stable across runs.
    static QString remoteIdForLabel(const QString &label);

    virtual QCoro::Task<QList<ItemImageSuggestion>> fetchSuggestions(std::optional<QString> categoryName,
                                                                     QString query);
    virtual QCoro::Task<std::optional<QString>> resolveCatalogId(QString name,
                                                                 std::optional<QString> categoryName = {});

    // The suggestions of a decoded answer; throws on a value of the wrong type.
    static QList<ItemImageSuggestion> suggestionsFromAnswer(const QJsonObject &answer);

private:
    HttpClient m_network;
};

extern const Provider<ItemImageRemoteApi> itemImageRemoteApiProvider;
