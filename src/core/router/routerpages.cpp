#include "core/router/routerpages.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/widgets/copyableappscope.h"
#include "core/widgets/turnqueue.h"

using namespace Qt::Literals::StringLiterals;

namespace RouterPages {

QWidget *wrapAboveShell(QWidget *page)
{
    auto *wrapper = new CopyableAppScope(page);
    wrapper->setAutoFillBackground(true);
    wrapper->setBackgroundRole(QPalette::Window);
    return wrapper;
}

QWidget *missingPage(const QString &location, QObject *context, std::function<void()> goHome)
{
    auto *page = new QWidget;
    page->setObjectName(u"routerErrorPage"_s);
    auto *column = new QVBoxLayout(page);
    column->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(u"Page not found"_s, page);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 26px; font-weight: 600;"_s);
    title->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(u"There is no page at %1."_s.arg(location), page);
    text->setObjectName(u"routerErrorText"_s);
    text->setAlignment(Qt::AlignCenter);
    text->setTextFormat(Qt::PlainText);
    auto *home = new QPushButton(u"Go to dashboard"_s, page);
    home->setObjectName(u"routerErrorHome"_s);
    QObject::connect(home, &QPushButton::clicked, context, std::move(goHome));
    column->addWidget(title);
    column->addWidget(text);
    column->addSpacing(16);
    column->addWidget(home, 0, Qt::AlignCenter);
    return page;
}

void takeDown(QWidget *wrapper)
{
    if (auto *stack = qobject_cast<QStackedWidget *>(wrapper->parentWidget()))
        stack->removeWidget(wrapper);
    wrapper->hide();
    // Its building steps would be work for nothing in the passes before it goes, and a step asked
    // for by an answer that lands meanwhile would build into a part whose making was dropped.
    for (TurnQueue *queue : wrapper->findChildren<TurnQueue *>())
        queue->close();
    // Taken down in the pass of posted events after the one that repaints the window with what shows
    // in its place: deleted in that pass, it would go before the repaint (which is posted at a low
    // priority) and hold the next page's first paint back by the milliseconds a page with charts and
    // lists takes to go, in one long turn.
    QMetaObject::invokeMethod(
        wrapper, [page = QPointer<QWidget>(wrapper)] { page->deleteLater(); }, Qt::QueuedConnection);
}

void giveFocusBack(QWidget *widget)
{
    // After the page below is shown again: a hidden widget cannot take the focus.
    QTimer::singleShot(0, widget, [w = QPointer<QWidget>(widget)] {
        if (w && w->isVisible())
            w->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace RouterPages
