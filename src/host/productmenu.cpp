/*
 * Adds a product menu to the menu bar with two actions that open web addresses through an opener
 * the caller supplies. Each address is checked when its action is triggered, not when the menu is
 * installed, so a bad address gives an item that does nothing.
 */
#include "host/productmenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace ProductMenu {

void openAddress(const QString &text, const UrlOpener &opener)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Strict parsing makes malformed text invalid, and the scheme is compared lower-cased;
    // "http:/x", which has no host, is refused.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return;
    if (opener)
        opener(url);
}

QMenu *install(QMenuBar *menuBar, const QString &websiteUrl, const QString &productsUrl, UrlOpener opener)
{
    if (!menuBar)
        return nullptr;

    auto *menu = new QMenu(u"Zembira"_s, menuBar);
    menu->setObjectName(u"productMenu"_s);
    struct Entry
    {
        QString title;
        Qt::Key key;
        QString address;
        QString objectName;
    };
    const Entry entries[] = {
        {u"Open Zembira Website"_s, Qt::Key_O, websiteUrl, u"openWebsiteAction"_s},
        {u"Buy POS Products"_s, Qt::Key_P, productsUrl, u"openProductsPageAction"_s},
    };
    for (const Entry &entry : entries) {
        QAction *action = menu->addAction(entry.title);
        action->setObjectName(entry.objectName);
        // Command+Shift on the desktop this menu was first made for; Control+Shift here.
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | entry.key));
        // The shortcut works from any window of the application, not only the one holding the menu
        // bar.
        action->setShortcutContext(Qt::ApplicationShortcut);
        QObject::connect(action, &QAction::triggered, menu,
                         [address = entry.address, opener] { openAddress(address, opener); });
    }

    const QList<QAction *> existing = menuBar->actions();
    // With fewer menus than that, the menu goes last: a bar of one menu gives index 1, before is
    // null, and insertMenu appends.
    const int index = std::min<int>(kPreferredIndex, existing.size());
    QAction *before = index < existing.size() ? existing.at(index) : nullptr;
    menuBar->insertMenu(before, menu);
    return menu;
}

} // namespace ProductMenu
