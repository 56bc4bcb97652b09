#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QDialog;
class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Pieces the catalogue's dialogs share.
namespace DialogParts {

// Shows the dialog window-modal and completes when it has closed. The dialog is deleted after the
// wait resumes, not on close: the wait hears "finished" through a queued call on the dialog, which
// a dialog deleted on close never delivers.
QCoro::Task<> showUntilClosed(QDialog *dialog);

// The "✕" in a dialog's title row; it rejects the dialog.
QToolButton *closeButton(const QString &objectName, QDialog *dialog, QWidget *parent);

// Fills the frame with a row of the error icon and a red text, and answers the text.
QLabel *errorRow(QFrame *frame, const QString &textObjectName);

// Makes the frame (named) a light red box around an error row whose text wraps, in place of what
// could not be shown; answers the text.
QLabel *errorBox(QFrame *frame, const QString &textObjectName);

// A bold heading, its font scaled from the default.
QLabel *heading(const QString &text, QWidget *parent, double scale = 1.0);

// Makes the frame a titled section of the product dialog: a panel with a bold heading in capitals.
// Answers the layout the section's content goes into.
QVBoxLayout *fillSection(QFrame *frame, const QString &title);

} // namespace DialogParts
