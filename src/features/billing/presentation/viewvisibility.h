#pragma once

#include <QWidget>

// Shows or hides a view that may still wait for its parent: a view without a parent is never shown
// here (it would open as a window of its own); the layout it is put into shows it.
inline void setViewShown(QWidget *view, bool shown)
{
    if (shown && !view->parentWidget())
        return;
    view->setVisible(shown);
}
