#pragma once

#include <QObject>

class QAbstractItemView;
class QWidget;
class QWheelEvent;

// The application's scrolling: a mouse drag scrolls lists as a touch would, and a list stops hard
// at its ends without bouncing. Lists that drag items or select by dragging keep their own drag.
// Inside a scrolling page, sliders, spin boxes and drop-downs take the wheel only while they have
// the keyboard focus; otherwise the wheel scrolls the page, so passing over them changes nothing.
class AppScrollBehavior : public QObject
{
    Q_OBJECT
public:
    // Watches the whole application; lists shown from now on scroll by drag, and value controls
    // inside scrolling pages leave the wheel to the page unless focused.
    static void install();
    static void applyTo(QAbstractItemView *view);
    static bool appliesTo(const QAbstractItemView *view);
    // Whether the wheel over this control scrolls its page rather than changing the control.
    static bool leavesWheelToPage(const QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    // Sends the wheel to the scrolling pages around the control, innermost first, until one
    // scrolls.
    static void scrollPageInstead(QWidget *control, QWheelEvent *event);
};
