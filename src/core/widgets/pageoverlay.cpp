/*
 * Covers a top-level window with one page until it closes. The constructor parents the overlay to
 * the window, places the page in a margin-free layout and watches the window's resizes, so the
 * overlay keeps matching its size. show remembers the focused widget, raises the overlay and moves
 * focus into the page. close, reached by Escape or by a caller, hides it, restores that focus,
 * emits finished once and schedules deletion. showForResult just awaits that signal.
 */
#include "core/widgets/pageoverlay.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

PageOverlay::PageOverlay(QWidget *window, QWidget *page) : QWidget(window), m_page(page)
{
    setObjectName(QStringLiteral("pageOverlay"));
    // A styled, auto-filled background paints the overlay itself, so the window's widgets beneath
    // do not show through.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    window->installEventFilter(this);
    setGeometry(window->rect());
}

PageOverlay *PageOverlay::show(QWidget *from, QWidget *page)
{
    QWidget *window = from->window();
    auto *overlay = new PageOverlay(window, page);
    // Read before the page takes focus; close gives it back.
    overlay->m_previousFocus = window->focusWidget();
    overlay->QWidget::show();
    overlay->raise();
    page->setFocus();
    // A page that takes no focus itself passes it to the next widget in its focus chain, so the
    // keyboard starts inside the page.
    if (QWidget *first = page->nextInFocusChain(); first && page->focusPolicy() == Qt::NoFocus)
        first->setFocus(Qt::TabFocusReason);
    return overlay;
}

QCoro::Task<QVariant> PageOverlay::showForResult(QWidget *from, QWidget *page)
{
    QPointer<PageOverlay> overlay = show(from, page);
    const QVariant result = co_await qCoro(overlay.data(), &PageOverlay::finished);
    co_return result;
}

PageOverlay *PageOverlay::of(const QWidget *widget)
{
    for (QObject *o = const_cast<QWidget *>(widget); o; o = o->parent())
        if (auto *overlay = qobject_cast<PageOverlay *>(o))
            return overlay;
    return nullptr;
}

void PageOverlay::close(const QVariant &result)
{
    // A second close, such as Escape after a button, returns here, so finished is emitted once.
    if (m_closed)
        return;
    m_closed = true;
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus();
    emit finished(result);
    deleteLater();
}

bool PageOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void PageOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QPushButton *makeButton(const QString &text, const QString &objectName, QWidget *parent, const QString &toolTip)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(true); // Enter presses it outside dialogs too
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    // An icon-only button gets its tooltip as its accessible name.
    button->setAccessibleName(text.isEmpty() ? toolTip : text);
    return button;
}
