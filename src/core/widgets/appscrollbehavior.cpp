#include "core/widgets/appscrollbehavior.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QScroller>
#include <QScrollerProperties>

using namespace Qt::Literals::StringLiterals;

namespace {
const char *kApplied = "zembiraDragScroll";
}

void AppScrollBehavior::install()
{
    static AppScrollBehavior *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new AppScrollBehavior(qApp);
    qApp->installEventFilter(filter);
}

bool AppScrollBehavior::appliesTo(const QAbstractItemView *view)
{
    // Dragging items (reordering) and rubber-band selection need the mouse drag themselves.
    return view->dragDropMode() == QAbstractItemView::NoDragDrop && !view->dragEnabled() &&
           view->selectionMode() != QAbstractItemView::ExtendedSelection &&
           view->selectionMode() != QAbstractItemView::MultiSelection;
}

void AppScrollBehavior::applyTo(QAbstractItemView *view)
{
    if (view->property(kApplied).toBool() || !appliesTo(view))
        return;
    view->setProperty(kApplied, true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(view->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(view->viewport());
    QScrollerProperties props = scroller->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(props);
}

bool AppScrollBehavior::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show)
        if (auto *view = qobject_cast<QAbstractItemView *>(watched))
            applyTo(view);
    return QObject::eventFilter(watched, event);
}
