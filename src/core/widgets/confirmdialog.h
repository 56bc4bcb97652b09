#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QPushButton;
class QWidget;

// A button whose action removes something: white on a red fill, which reads in both looks (red
// words on the look's accent do not).
void markDestructive(QPushButton *button);

// A modal question with a cancel and a confirm button (red when destructive), shown without a
// nested event loop; true only when the confirm button was chosen. Escape cancels.
QCoro::Task<bool> confirmDialog(QWidget *parent, QString objectName, QString title, QString text, QString cancelText,
                                QString confirmText, bool destructive = true);
