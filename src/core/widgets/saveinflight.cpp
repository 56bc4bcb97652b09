#include "core/widgets/saveinflight.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

SaveInFlight::SaveInFlight(QWidget *view, const QList<QWidget *> &controls) : m_view(view)
{
    for (QWidget *control : controls) {
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            m_disabled.append(control);
        }
    }
    // On the application, not the view: a page that reads its keys there (the payment page) would
    // see Escape before a filter of the view's own. The filter installed last runs first.
    qApp->installEventFilter(this);
}

SaveInFlight::~SaveInFlight()
{
    for (const QPointer<QWidget> &control : std::as_const(m_disabled))
        if (control)
            control->setEnabled(true);
}

bool SaveInFlight::isInView(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Within the view's own window: a dialog it opened (a search, a question) closes as ever.
    return m_view && widget && (widget == m_view || m_view->isAncestorOf(widget));
}

bool SaveInFlight::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || !isInView(watched))
            break;
        // An accepted override keeps Escape from any shortcut; the press then goes nowhere.
        event->accept();
        return true;
    }
    case QEvent::Close:
        // From the window system (its title bar, the window's own close); a dialog's own accept or
        // reject closes it too, without that mark.
        if (watched != m_view || !event->spontaneous())
            break;
        event->ignore();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
