/*
 * Builds the widgets the catalogue's dialogs share: a wait for a dialog to close, a close button,
 * red error rows and boxes, bold headings and titled panel sections. Each builder creates its
 * widgets on the given parent or frame and returns the piece the caller fills or updates.
 */
#include "features/inventory/presentation/dialogparts.h"

#include "core/look/apptheme.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/look/messagecolors.h"
#include "core/widgets/appicons.h"

using namespace Qt::Literals::StringLiterals;

namespace DialogParts {

// QDialog::open shows the dialog window-modal and returns at once; the wait then resumes on
// finished.
QCoro::Task<> showUntilClosed(QDialog *dialog)
{
    // The dialog may be deleted by its parent while the wait is pending, so it is only scheduled
    // for deletion if it still exists.
    QPointer<QDialog> guard(dialog);
    dialog->open();
    auto finished = qCoro(dialog, &QDialog::finished);
    co_await std::move(finished);
    if (guard)
        guard->deleteLater();
}

// The button is placed on parent, but its click is tied to dialog, and the connection ends when
// the dialog does.
QToolButton *closeButton(const QString &objectName, QDialog *dialog, QWidget *parent)
{
    auto *close = new QToolButton(parent);
    close->setObjectName(objectName);
    close->setText(u"✕"_s);
    close->setToolTip(u"Close"_s);
    close->setAccessibleName(u"Close"_s);
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    return close;
}

// The new layout is installed on the frame, so the frame should not have one yet.
QLabel *errorRow(QFrame *frame, const QString &textObjectName)
{
    auto *layout = new QHBoxLayout(frame);
    auto *icon = new QLabel(frame);
    // The icon is 20 pixels and keeps its size; the text takes the rest of the row.
    icon->setPixmap(AppIcons::pixmap(u"error_outline"_s, MessageColors::danger, 20));
    auto *text = new QLabel(frame);
    text->setObjectName(textObjectName);
    text->setStyleSheet(u"color: %1;"_s.arg(MessageColors::danger.name()));
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    return text;
}

QLabel *errorBox(QFrame *frame, const QString &textObjectName)
{
    // The selector names the frame by its object name because QLabel is a QFrame: a plain QFrame
    // selector would tint and round the labels inside too.
    frame->setStyleSheet(u"QFrame#%1 { background: %2; border-radius: 6px; }"_s.arg(frame->objectName(),
                                                                                    MessageColors::dangerTint.name()));
    QLabel *text = errorRow(frame, textObjectName);
    text->setWordWrap(true);
    return text;
}

QLabel *heading(const QString &text, QWidget *parent, double scale)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    // The default scale keeps the widget's own font size.
    if (scale != 1.0)
        f = AppTheme::scaledFont(f, scale);
    label->setFont(f);
    return label;
}

QVBoxLayout *fillSection(QFrame *frame, const QString &title)
{
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(frame);
    // Shown in capitals whatever case the title is given in.
    auto *heading = new QLabel(title.toUpper(), frame);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    return layout;
}

} // namespace DialogParts
