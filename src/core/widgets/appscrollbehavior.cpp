/*
 * Installs one application-wide event filter that reacts to two events. On Show, it gives item
 * views that pass appliesTo per-pixel scrolling and a left-button drag scroller without overshoot.
 * A property marks each view so this setup runs once per view. Also on Show, value controls inside
 * a scroll area lose their wheel focus. On Wheel, it takes the event from an unfocused value
 * control inside a scroll area and resends it to the enclosing scroll areas' viewports, innermost
 * first. The helpers in the anonymous namespace hold the tests both paths share.
 */
#include "core/widgets/appscrollbehavior.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;

namespace {
// Dynamic property set on a view once applyTo has set it up, so later Show events leave the view
// alone.
const char *kApplied = "zembiraDragScroll";

// The controls whose value a wheel notch changes: sliders (not the scroll bars the wheel is meant
// for), spin boxes and drop-downs.
bool isValueControl(const QWidget *w)
{
    // A scroll bar is a QAbstractSlider too, so it is ruled out before the slider test.
    if (qobject_cast<const QScrollBar *>(w))
        return false;
    return qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w);
}

bool insideScrollingPage(const QWidget *w)
{
    // Walks up from the parent and stops once the widget just left is a window, so a scroll area
    // in the window beneath a dialog does not count.
    for (const QWidget *p = w->parentWidget(); p && !w->isWindow(); w = p, p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

bool hasFocusWithin(const QWidget *w)
{
    const QWidget *focus = QApplication::focusWidget();
    // Focus on any descendant counts as well as focus on the control itself.
    return w->hasFocus() || (focus && w->isAncestorOf(focus));
}
} // namespace

void AppScrollBehavior::install()
{
    static AppScrollBehavior *filter = nullptr;
    // The static pointer makes every later call do nothing; without an application there is
    // nothing to watch.
    if (filter || !qApp)
        return;
    // Parented to the application, which deletes it.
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
    // Per-pixel modes let the scroller move the content smoothly instead of jumping a whole item
    // at a time.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The gesture is grabbed on the viewport, where the view's mouse events arrive.
    QScroller::grabGesture(view->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(view->viewport());
    QScrollerProperties props = scroller->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(props);
}

bool AppScrollBehavior::leavesWheelToPage(const QWidget *control)
{
    return isValueControl(control) && insideScrollingPage(control) && !hasFocusWithin(control);
}

void AppScrollBehavior::scrollPageInstead(QWidget *control, QWheelEvent *event)
{
    // Taken here whatever happens: an unfocused control never changes by the wheel.
    event->accept();
    // Kept global so it can be mapped into each enclosing page's viewport in turn.
    const QPointF global = control->mapToGlobal(event->position());
    for (QWidget *p = control->parentWidget(); p && !control->isWindow(); control = p, p = p->parentWidget()) {
        auto *page = qobject_cast<QAbstractScrollArea *>(p);
        if (!page)
            continue;
        QWidget *viewport = page->viewport();
        QWheelEvent forwarded(viewport->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(),
                              event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source(),
                              event->pointingDevice());
        forwarded.setTimestamp(event->timestamp());
        // Cleared before sending, so acceptance afterwards shows that this page used the wheel.
        forwarded.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &forwarded);
        // A page already at its end leaves the wheel to the page around it.
        if (forwarded.isAccepted())
            return;
    }
}

bool AppScrollBehavior::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Show arrives for every widget in the application, and a view shows again after each hide;
    // the property checked in applyTo keeps the setup to the first time.
    case QEvent::Show:
        if (auto *view = qobject_cast<QAbstractItemView *>(watched)) {
            applyTo(view);
        } else if (auto *w = qobject_cast<QWidget *>(watched); w && isValueControl(w) && insideScrollingPage(w) &&
                                                               (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
            // A wheel notch would first give such a control the focus, and then the value.
            w->setFocusPolicy(Qt::StrongFocus);
        }
        break;
    case QEvent::Wheel:
        if (auto *w = qobject_cast<QWidget *>(watched); w && leavesWheelToPage(w)) {
            // Returning true keeps the control itself from also seeing the wheel.
            scrollPageInstead(w, static_cast<QWheelEvent *>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
