/*
 * Builds a plain page that shows only a title. Above the shell it paints an opaque background and
 * adds a Back button that pops the router found from the page.
 */
#include "app/routepages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "core/router/approuter.h"
#include "core/widgets/responsivelayout.h"

using namespace Qt::Literals::StringLiterals;

QWidget *makePlaceholderPage(const QString &title, bool aboveShell)
{
    auto *page = new QWidget;
    page->setObjectName(u"placeholderPage"_s);
    page->setAccessibleName(title);
    if (aboveShell) {
        // The page fills its own window background so whatever lies under it does not show
        // through.
        page->setAutoFillBackground(true);
        page->setBackgroundRole(QPalette::Window);
    }
    auto *column = new QVBoxLayout(page);
    // Padding is whatever ResponsiveLayout gives for a 1200-pixel width, not for the page's real
    // width.
    column->setContentsMargins(ResponsiveLayout::screenPaddingForWidth(1200));
    auto *header = new QHBoxLayout;
    if (aboveShell) {
        auto *back = new QPushButton(u"Back"_s, page);
        back->setObjectName(u"pageBack"_s);
        back->setProperty("textButton", true);
        QObject::connect(back, &QPushButton::clicked, page, [page] {
            // The router is looked up at click time; with none found, the click does nothing.
            if (AppRouter *router = AppRouter::of(page))
                router->pop();
        });
        header->addWidget(back);
    }
    auto *label = new QLabel(title, page);
    label->setObjectName(u"pageTitle"_s);
    label->setStyleSheet(u"font-size: 26px; font-weight: 600; background: transparent;"_s);
    header->addWidget(label, 1);
    column->addLayout(header);
    // The stretch keeps the header pinned to the top.
    column->addStretch(1);
    return page;
}
