#pragma once

#include <QString>
#include <QUrlQuery>

#include <optional>

// A location ("/billing?quotation=12") split into its path and query.
struct RouteMatch
{
    QString location;
    QString path;
    QUrlQuery query;

    static RouteMatch parse(const QString &location);
    // The value of a query parameter, decoded; none when absent.
    std::optional<QString> queryValue(const QString &key) const;
};

// The arguments the route table reads from query parameters.
namespace RouteArgs {
// "quotation" read as a whole number; none when absent or not a number.
std::optional<qint64> quotationId(const RouteMatch &match);
// True exactly when "fromCart" equals "1".
bool fromCart(const RouteMatch &match);
// True exactly when "category" equals "backup": open the settings on the Backup & Sync tab.
bool settingsBackupCategory(const RouteMatch &match);
} // namespace RouteArgs

// A page that can take a new location of its own route in place (only the query changed), keeping
// its state. Pages that do not implement it are built afresh.
class RoutedPage
{
public:
    virtual ~RoutedPage() = default;
    // Returns false to be replaced by a new page instead.
    virtual bool updateRoute(const RouteMatch &match) = 0;
};
