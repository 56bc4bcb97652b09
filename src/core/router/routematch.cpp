/*
 * Splits a location into its path and query, and reads the typed route arguments from that query.
 */
#include "core/router/routematch.h"

using namespace Qt::Literals::StringLiterals;

RouteMatch RouteMatch::parse(const QString &location)
{
    RouteMatch m;
    m.location = location;
    // The split is at the first '?', so "/billing?a=1?b" gives the path "/billing" and the query
    // "a=1?b"; with no '?', the query stays empty.
    const qsizetype q = location.indexOf(u'?');
    m.path = q < 0 ? location : location.left(q);
    if (q >= 0)
        m.query = QUrlQuery(location.mid(q + 1));
    return m;
}

std::optional<QString> RouteMatch::queryValue(const QString &key) const
{
    if (!query.hasQueryItem(key))
        return std::nullopt;
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

namespace RouteArgs {

std::optional<qint64> quotationId(const RouteMatch &match)
{
    const auto value = match.queryValue(u"quotation"_s);
    if (!value)
        return std::nullopt;
    bool ok = false;
    // Spaces around the value are dropped first, so " 12 " gives 12, while "12a" or an empty value
    // fails and gives none.
    const qint64 id = value->trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return id;
}

bool fromCart(const RouteMatch &match)
{
    // An absent parameter is an empty optional, which never equals "1", so it reads as false.
    return match.queryValue(u"fromCart"_s) == u"1"_s;
}

bool settingsBackupCategory(const RouteMatch &match)
{
    return match.queryValue(u"category"_s) == u"backup"_s;
}

} // namespace RouteArgs
