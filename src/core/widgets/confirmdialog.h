#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

// A modal question with a cancel and a confirm button (red when destructive), shown without a
// nested event loop; true only when the confirm button was chosen. Escape cancels.
QCoro::Task<bool> confirmDialog(QWidget *parent, QString objectName, QString title, QString text, QString cancelText,
                                QString confirmText, bool destructive = true);
