/*
 * Wraps one child widget in a margin-free layout. On a right click over a non-empty label inside
 * it, it opens a menu to copy the label's text or select all of it. labelAt finds the label under
 * the point, and textAt, which the menu uses, prefers the label's selection over its whole text.
 */
#include "core/widgets/copyableappscope.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

CopyableAppScope::CopyableAppScope(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
{
    setObjectName(u"copyableAppScope"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
}

QLabel *CopyableAppScope::labelAt(const QPoint &pos) const
{
    // Climbs from the deepest widget under the point toward this scope and takes the first label
    // that has text.
    for (QWidget *w = childAt(pos); w && w != this; w = w->parentWidget())
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty())
            return label;
    return nullptr;
}

QString CopyableAppScope::textAt(const QPoint &pos) const
{
    QLabel *label = labelAt(pos);
    if (!label)
        return {};
    return label->hasSelectedText() ? label->selectedText() : label->text();
}

void CopyableAppScope::contextMenuEvent(QContextMenuEvent *event)
{
    QLabel *label = labelAt(event->pos());
    if (!label) {
        // Ignored so the event goes on to the parent widgets when no text is under the pointer.
        event->ignore();
        return;
    }
    QMenu menu(this);
    menu.setObjectName(u"copyableAppScopeMenu"_s);
    const QString text = textAt(event->pos());
    // The text is captured when the menu opens, so a later change to the label does not alter what
    // is copied.
    menu.addAction(u"Copy"_s, this, [text] { QGuiApplication::clipboard()->setText(text); });
    // The menu runs its own event loop, so the label may be gone by the time the action fires.
    QPointer<QLabel> target = label;
    menu.addAction(u"Select all"_s, this, [target] {
        if (!target)
            return;
        target->setTextInteractionFlags(target->textInteractionFlags() | Qt::TextSelectableByMouse |
                                        Qt::TextSelectableByKeyboard);
        target->setSelection(0, int(target->text().size()));
        target->setFocus();
    });
    menu.exec(event->globalPos());
}
