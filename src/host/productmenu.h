#pragma once

#include <QString>

#include <functional>

class QMenu;
class QMenuBar;
class QUrl;

// The product's own menu in the menu bar: its two items open the product web site and its
// products page in the user's browser.
namespace ProductMenu {

using UrlOpener = std::function<void(const QUrl &)>;

inline constexpr int kPreferredIndex = 2;

// Inserts the "Zembira" menu at min(2, number of menus) and returns it; without a menu bar nothing
// is created and nullptr is returned.
QMenu *install(QMenuBar *menuBar, const QString &websiteUrl, const QString &productsUrl, UrlOpener opener);

// Hands the address to the opener when it is an http or https address with a host; anything else
// is ignored without a message.
void openAddress(const QString &text, const UrlOpener &opener);

} // namespace ProductMenu
