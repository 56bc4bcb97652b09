/*
 * Looks up a product by barcode on a product-data service and maps the JSON answer to an
 * OffProduct. fetchByBarcode requests <base>/api/v2/product/<code>.json with a fixed User-Agent,
 * parses the body and hands the object to productFromAnswer. productFromAnswer checks the status,
 * picks a name through resolveName and copies the optional fields through stringField. Transport
 * and parse failures are logged and give none; non-200 answers and products without a usable name
 * also give none.
 */
#include "features/inventory/data/openfoodfactsapi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "core/logging/applog.h"
#include "core/platform/http.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Renders any JSON value as text, so a field sent as a number or an array still reads. 0.5 gives
// "0.5" with up to 17 significant digits, arrays and objects become compact JSON, and null or
// undefined give empty.
QString valueText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // A whole number prints without a decimal point, so 330.0 gives "330".
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return v.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Array:
    case QJsonValue::Object: {
        const QJsonDocument doc = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
        return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
    }
    default:
        return {};
    }
}
} // namespace

const Provider<OpenFoodFactsApi> openFoodFactsApiProvider(u"openFoodFactsApiProvider"_s, [](ProviderContainer &) {
    return std::make_shared<OpenFoodFactsApi>();
});

QString OffProduct::displaySubtitle() const
{
    QStringList parts;
    if (brands && !brands->isEmpty())
        parts << *brands;
    if (quantity && !quantity->isEmpty())
        parts << *quantity;
    // Brands "Acme" and quantity "500 g" give "Acme · 500 g". A missing or empty part is left out,
    // and both missing give an empty string.
    return parts.join(u" · "_s);
}

OpenFoodFactsApi::OpenFoodFactsApi() = default;

QString OpenFoodFactsApi::baseUrl()
{
    // The environment variable overrides the default address. Trailing slashes are stripped so the
    // path joins with a single "/".
    QString base = qEnvironmentVariable("ZEMBIRA_PRODUCT_LOOKUP_URL").trimmed();
    if (base.isEmpty())
        base = u"https://world.openfoodfacts.org"_s;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

const std::vector<std::pair<QByteArray, QByteArray>> &OpenFoodFactsApi::headers()
{
    static const std::vector<std::pair<QByteArray, QByteArray>> h{
        {"User-Agent", "Zembira/1.0 (point-of-sale desktop application; " ZEMBIRA_WEBSITE_URL ")"}};
    return h;
}

std::optional<QString> OpenFoodFactsApi::stringField(const QJsonObject &product, const QString &key)
{
    const auto it = product.constFind(key);
    // A missing key, a null or undefined value, and text that trims to empty all give none, so
    // callers only test for presence.
    if (it == product.constEnd() || it->isNull() || it->isUndefined())
        return std::nullopt;
    const QString text = valueText(*it).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString OpenFoodFactsApi::resolveName(const QJsonObject &product)
{
    // The name keys are tried in this order and the first non-empty one wins. Failing all of them,
    // brands gets quantity appended ("Acme 500 g") or stands alone; with no brands the result is
    // empty.
    for (const QString &key :
         {u"product_name"_s, u"product_name_en"_s, u"generic_name"_s, u"abbreviated_product_name"_s}) {
        if (const auto name = stringField(product, key))
            return *name;
    }
    const auto brands = stringField(product, u"brands"_s);
    if (!brands)
        return {};
    const auto quantity = stringField(product, u"quantity"_s);
    return quantity ? *brands + u' ' + *quantity : *brands;
}

std::optional<OffProduct> OpenFoodFactsApi::productFromAnswer(const QString &barcode, const QJsonObject &answer)
{
    const QJsonValue status = answer.value(u"status"_s);
    // Only a numeric status of exactly 1 counts as found; a missing or non-numeric status gives
    // none.
    if (!status.isDouble() || status.toDouble() != 1.0)
        return std::nullopt;
    const QJsonValue product = answer.value(u"product"_s);
    if (product.isNull() || product.isUndefined())
        return std::nullopt;
    // A product that is present but not an object throws; fetchByBarcode logs it and gives none.
    if (!product.isObject())
        throw std::runtime_error("product is not an object");
    const QJsonObject p = product.toObject();
    const QString name = resolveName(p);
    if (name.isEmpty())
        return std::nullopt;
    OffProduct result;
    result.barcode = barcode;
    result.name = name;
    result.brands = stringField(p, u"brands"_s);
    result.quantity = stringField(p, u"quantity"_s);
    result.imageUrl = stringField(p, u"image_front_url"_s);
    // The front image is preferred, and image_url is the fallback.
    if (!result.imageUrl)
        result.imageUrl = stringField(p, u"image_url"_s);
    return result;
}

QCoro::Task<std::optional<OffProduct>> OpenFoodFactsApi::fetchByBarcode(QString barcode)
{
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        co_return std::nullopt;
    try {
        // The trimmed code is percent-encoded, so characters such as "/" stay inside one path
        // segment.
        const QUrl url(baseUrl() + u"/api/v2/product/"_s + QString::fromLatin1(QUrl::toPercentEncoding(code)) +
                       u".json"_s);
        const HttpAnswer answer =
            co_await httpGet(m_network, url, HttpDeadline::idle, std::chrono::seconds(12), headers());
        if (!answer.error.isEmpty())
            throw std::runtime_error(answer.error.toStdString());
        // A non-200 status gives none without a log entry, unlike transport and parse failures.
        if (answer.status != 200)
            co_return std::nullopt;
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(answer.body, &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            throw std::runtime_error("answer is not a JSON object");
        co_return productFromAnswer(code, doc.object());
    } catch (const std::exception &e) {
        AppLog::w(LogTag::inventory, u"OpenFoodFactsApi.fetchByBarcode"_s, QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}
