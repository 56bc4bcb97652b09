/*
 * Builds the Retail view of the reports page: a scroll area holding a heading, a short intro and
 * one untitled card of link buttons. Each button carries a fixed path, and clicking it hands that
 * path to `open`; nothing else is read or stored.
 */
#include "features/reports/presentation/retailview.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/widgets/plainlabel.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

QWidget *buildRetailView(QWidget *parent, std::function<void(const QString &path)> open)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(u"retailView"_s);
    // The content follows the viewport's width and only scrolls vertically once the card and
    // heading outgrow the height.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // No parent here: `setWidget` at the end makes the scroll area its owner.
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    auto *title = new QLabel(u"Retail operations"_s, content);
    title->setFont(AppTheme::font(TextStyle::titleLarge));
    col->addWidget(title);
    col->addWidget(new QLabel(u"Returns, purchasing, and supplier orders."_s, content));
    col->addSpacing(16);
    // An empty title, so its label is hidden and the card shows the hint first.
    auto *card = new ReportCard(QString(), content);
    card->titleLabel()->hide();
    auto *hint = new QLabel(
        u"Use these tools for day-to-day store operations. GST CSV and Z-report are under Export in the header above."_s,
        card);
    hint->setWordWrap(true);
    card->body()->addWidget(hint);
    const struct
    {
        const char16_t *title;
        const char16_t *subtitle;
        const char16_t *path;
        const char16_t *name;
    } rows[] = {{u"Returns & refunds", u"Restock items from a past sale", u"/returns", u"retailReturns"},
                {u"Purchase orders", u"Receive stock from suppliers", u"/purchase-orders", u"retailPurchaseOrders"}};
    // A rule goes between buttons, never above the first one, so two rows give one divider.
    bool firstRow = true;
    for (const auto &r : rows) {
        if (!firstRow) {
            auto *line = new QFrame(card);
            line->setFrameShape(QFrame::HLine);
            card->body()->addWidget(line);
        }
        firstRow = false;
        const QString t = QString::fromUtf16(r.title);
        // The button shows the title, then the subtitle with an arrow on a second line; its
        // accessible name is the title alone.
        auto *button = new QPushButton(plainLabel(t) + u"\n"_s + QString::fromUtf16(r.subtitle) + u"  ›"_s, card);
        button->setObjectName(QString::fromUtf16(r.name));
        button->setAccessibleName(t);
        button->setFlat(true);
        button->setStyleSheet(u"QPushButton { text-align: left; padding: 10px; border-radius: 8px; }"_s);
        const QString path = QString::fromUtf16(r.path);
        // The path is copied into the lambda. The scroll area is the connection's context, so
        // clicks stop reaching `open` once the view is gone.
        QObject::connect(button, &QPushButton::clicked, scroll, [open, path] { open(path); });
        card->body()->addWidget(button);
    }
    col->addWidget(card);
    // The stretch keeps the card at the top instead of spreading it over a tall page.
    col->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}
