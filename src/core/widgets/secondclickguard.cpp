#include "core/widgets/secondclickguard.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace {
// Qt hands a widget the second press of a double click as a double click alone, with no press
// before it: a double click that comes before any press is the one that closed the view. Its
// release, which goes to the same widget, goes with it.
class Guard : public QObject
{
public:
    using QObject::QObject;

    void arm()
    {
        if (m_armed)
            return;
        m_armed = true;
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            m_releasePending = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_releasePending)
                return false;
            disarm();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            disarm();
            return false;
        default:
            return false;
        }
    }

private:
    void disarm()
    {
        m_armed = false;
        m_releasePending = false;
        qApp->removeEventFilter(this);
    }

    bool m_armed = false;
    bool m_releasePending = false;
};
} // namespace

void SecondClickGuard::swallowNext()
{
    if (!qApp)
        return;
    // One for the application, gone with it.
    static QPointer<Guard> guard;
    if (!guard)
        guard = new Guard(qApp);
    guard->arm();
}
