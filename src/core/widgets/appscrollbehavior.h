#pragma once

#include <QObject>

class QAbstractItemView;

// The application's scrolling: a mouse drag scrolls lists as a touch would, and a list stops hard
// at its ends without bouncing. Lists that drag items or select by dragging keep their own drag.
class AppScrollBehavior : public QObject
{
    Q_OBJECT
public:
    // Watches the whole application; lists shown from now on scroll by drag.
    static void install();
    static void applyTo(QAbstractItemView *view);
    static bool appliesTo(const QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
