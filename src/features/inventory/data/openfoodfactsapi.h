#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>
#include <vector>

#include "core/platform/http.h"
#include "core/providers/providercontainer.h"

// A product found by barcode in the public product database. Texts are trimmed; an empty one is
// absent. The name is never empty.
struct OffProduct
{
    QString barcode;
    QString name;
    std::optional<QString> brands;
    std::optional<QString> quantity;
    std::optional<QString> imageUrl;

    // The brands and quantity that are present, joined by " · ".
    QString displaySubtitle() const;
    friend bool operator==(const OffProduct &, const OffProduct &) = default;
};

// Looks products up by barcode in the public product database (GET <base>/api/v2/product/<code>.json,
// 12-second time-out). The base address is read at every call from ZEMBIRA_PRODUCT_LOOKUP_URL, with
// the public service as default. Never throws: every failure gives none (exceptions are logged).
// Callers reach it through openFoodFactsApiProvider, which tests override with a fake.
class OpenFoodFactsApi
{
public:
    OpenFoodFactsApi();
    virtual ~OpenFoodFactsApi() = default;

    virtual QCoro::Task<std::optional<OffProduct>> fetchByBarcode(QString barcode);

    static QString baseUrl();
    // The headers of every request: a User-Agent naming the application and its web address.
    static const std::vector<std::pair<QByteArray, QByteArray>> &headers();
    // The value turned into text and trimmed, or none when absent, null or empty.
    static std::optional<QString> stringField(const QJsonObject &product, const QString &key);
    // The product's name by the first usable name field, else brands (and quantity); may be empty.
    static QString resolveName(const QJsonObject &product);
    // The product of a decoded answer body, or none.
    static std::optional<OffProduct> productFromAnswer(const QString &barcode, const QJsonObject &answer);

private:
    HttpClient m_network;
};

extern const Provider<OpenFoodFactsApi> openFoodFactsApiProvider;
