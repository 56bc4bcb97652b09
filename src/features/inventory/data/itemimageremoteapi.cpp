/*
 * Talks to a remote image catalogue over a JSON API whose base address comes from an environment
 * variable. apiUri form-encodes parameters onto base plus "/api.php". fetchSuggestions and
 * resolveCatalogId fetch that address, okObject accepts only a 200 answer carrying "ok": true, and
 * suggestionsFromAnswer maps the list into ItemImageSuggestion values. With no base configured
 * both answer empty at once and send no request. Any exception inside their try is logged as a
 * warning and turned into an empty answer, so callers never receive one.
 */
#include "features/inventory/data/itemimageremoteapi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

#include "core/logging/applog.h"
#include "core/platform/http.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QByteArray formEncode(const QString &text)
{
    // Besides letters and digits, "-._*" and QUrl's unreserved "~" stay as they are. A literal "%"
    // becomes %25, so only spaces produce %20 here: "green tea" becomes "green+tea", and a literal
    // "+" stays %2B.
    QByteArray out = QUrl::toPercentEncoding(text, "-._*");
    out.replace("%20", "+");
    return out;
}

// The answer's JSON object when it says "ok": true, else none; throws when it is not JSON.
std::optional<QJsonObject> okObject(const HttpAnswer &answer)
{
    // Any status other than 200 is a plain "no", and the body is not read.
    if (answer.status != 200)
        return std::nullopt;
    // The body is decoded by its charset, then re-encoded as UTF-8 for the JSON parser.
    const QString text = decodeBody(answer.body, answer.contentType);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("answer is not a JSON object");
    const QJsonObject o = doc.object();
    // Only the JSON value true counts; 1 or "true" as a string do not.
    if (o.value(u"ok"_s) != QJsonValue(true))
        return std::nullopt;
    return o;
}

std::optional<QString> optionalText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // An absent key and null both mean none; any other value that is not a string throws.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw std::runtime_error(key.toStdString() + " is not a text");
    return v.toString();
}

std::optional<QStringList> optionalTexts(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isArray())
        throw std::runtime_error(key.toStdString() + " is not a list");
    QStringList out;
    // Numbers go through QString::number, so 3 becomes "3"; objects and arrays become "null", just
    // like null itself.
    for (const QJsonValue &e : v.toArray()) {
        if (e.isString())
            out << e.toString();
        else if (e.isDouble())
            out << QString::number(e.toDouble());
        else if (e.isBool())
            out << (e.toBool() ? u"true"_s : u"false"_s);
        else
            out << u"null"_s;
    }
    return out;
}
} // namespace

const Provider<ItemImageRemoteApi> itemImageRemoteApiProvider(u"itemImageRemoteApiProvider"_s, [](ProviderContainer &) {
    return std::make_shared<ItemImageRemoteApi>();
});

ItemImageRemoteApi::ItemImageRemoteApi() = default;

QString ItemImageRemoteApi::base()
{
    // The variable is read on every call. Trailing slashes are cut, so "base//" gives "base" and
    // the path is not doubled.
    QString b = qEnvironmentVariable("ZEMBIRA_ITEM_IMAGE_URL").trimmed();
    while (b.endsWith(u'/'))
        b.chop(1);
    return b;
}

bool ItemImageRemoteApi::isConfigured()
{
    return !base().isEmpty();
}

QUrl ItemImageRemoteApi::apiUri(const QList<QPair<QString, QString>> &parameters)
{
    QByteArray query;
    for (const auto &[name, value] : parameters) {
        if (!query.isEmpty())
            query += '&';
        query += formEncode(name) + '=' + formEncode(value);
    }
    QByteArray address = base().toUtf8() + "/api.php";
    if (!query.isEmpty())
        address += '?' + query;
    // StrictMode rejects a malformed address, which leaves the returned QUrl invalid.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString ItemImageRemoteApi::imageUrlForCatalogId(const QString &id)
{
    // Only builds the address for action=image; nothing is fetched.
    return QString::fromUtf8(apiUri({{u"action"_s, u"image"_s}, {u"id"_s, id}}).toEncoded());
}

QString ItemImageRemoteApi::remoteIdForLabel(const QString &label)
{
    // A 31-based hash over the UTF-16 units, wrapped to 32 bits: the same label gives the same id
    // in every run and on every machine.
    qint32 h = 0;
    for (const QChar c : label)
        h = qint32(quint32(h) * 31u + c.unicode());
    return u"remote_"_s + QString::number(h);
}

QList<ItemImageSuggestion> ItemImageRemoteApi::suggestionsFromAnswer(const QJsonObject &answer)
{
    const QJsonValue list = answer.value(u"suggestions"_s);
    if (list.isUndefined() || list.isNull())
        return {};
    if (!list.isArray())
        throw std::runtime_error("suggestions is not a list");
    QList<ItemImageSuggestion> out;
    for (const QJsonValue &v : list.toArray()) {
        if (!v.isObject())
            throw std::runtime_error("a suggestion is not an object");
        const QJsonObject e = v.toObject();
        const QJsonValue score = e.value(u"score"_s);
        // A score below 40 drops the entry only when it is a number; a missing or non-numeric
        // score keeps it.
        if (score.isDouble() && score.toDouble() < 40)
            continue;
        ItemImageSuggestion s;
        s.id = optionalText(e, u"id"_s).value_or(QString());
        // The label falls back to the id, which may itself be empty.
        s.label = optionalText(e, u"label"_s).value_or(s.id);
        // An image_url that is present but empty leaves imageUrl unset, without the id fallback;
        // an absent one uses the id's catalogue address when there is an id.
        if (const auto url = optionalText(e, u"image_url"_s)) {
            if (!url->isEmpty())
                s.imageUrl = *url;
        } else if (!s.id.isEmpty()) {
            s.imageUrl = imageUrlForCatalogId(s.id);
        }
        // names wins over keywords; with neither, the single keyword is the lower-cased label.
        if (auto names = optionalTexts(e, u"names"_s))
            s.keywords = *names;
        else if (auto keywords = optionalTexts(e, u"keywords"_s))
            s.keywords = *keywords;
        else
            s.keywords = {s.label.toLower()};
        // The hashed id is filled in after the image URL is chosen, so it never yields a catalogue
        // image address.
        if (s.id.isEmpty())
            s.id = remoteIdForLabel(s.label);
        out << s;
    }
    return out;
}

QCoro::Task<QList<ItemImageSuggestion>> ItemImageRemoteApi::fetchSuggestions(std::optional<QString> categoryName,
                                                                             QString query)
{
    if (!isConfigured())
        co_return {};
    try {
        // At most 10 suggestions are asked for; an empty category name is left out of the request.
        QList<QPair<QString, QString>> params{{u"action"_s, u"suggest"_s}, {u"query"_s, query}};
        if (categoryName && !categoryName->isEmpty())
            params.append({u"category"_s, *categoryName});
        params.append({u"limit"_s, u"10"_s});
        const HttpAnswer answer =
            co_await httpGet(m_network, apiUri(params), HttpDeadline::idle, std::chrono::seconds(10));
        // An error text means no HTTP answer came; throwing it sends it to the warning log below.
        if (!answer.error.isEmpty())
            throw std::runtime_error(answer.error.toStdString());
        const auto o = okObject(answer);
        // A non-200 answer or one without "ok": true gives an empty list without a log entry.
        if (!o)
            co_return {};
        co_return suggestionsFromAnswer(*o);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::inventory, u"ItemImageRemoteApi.fetchSuggestions"_s, QString::fromUtf8(e.what()));
        co_return {};
    }
}

QCoro::Task<std::optional<QString>> ItemImageRemoteApi::resolveCatalogId(QString name,
                                                                         std::optional<QString> categoryName)
{
    const QString trimmed = name.trimmed();
    // A blank name sends no request.
    if (!isConfigured() || trimmed.isEmpty())
        co_return std::nullopt;
    try {
        QList<QPair<QString, QString>> params{{u"action"_s, u"resolve"_s}, {u"name"_s, trimmed}};
        if (categoryName && !categoryName->isEmpty())
            params.append({u"category"_s, *categoryName});
        const HttpAnswer answer =
            co_await httpGet(m_network, apiUri(params), HttpDeadline::idle, std::chrono::seconds(10));
        if (!answer.error.isEmpty())
            throw std::runtime_error(answer.error.toStdString());
        const auto o = okObject(answer);
        if (!o)
            co_return std::nullopt;
        const auto id = optionalText(*o, u"image_id"_s);
        // image_id must be a string when present; an empty one counts as not found.
        if (!id || id->isEmpty())
            co_return std::nullopt;
        co_return id;
    } catch (const std::exception &e) {
        AppLog::w(LogTag::inventory, u"ItemImageRemoteApi.resolveCatalogId"_s, QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}
