#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// Closes a window as the window system does when its title bar's close is pressed: the close event
// comes from outside the application. A dialog's own accept or reject closes it without that mark.
inline void closeFromTheWindowSystem(QWidget *window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // Not sendEvent, which clears the mark.
    qApp->notify(window, &close);
}
