#include "core/widgets/secondclickguard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPointer>
#include <QStyleHints>

namespace {
// Reads the presses as the window system hands them to a window, before any control or gesture
// sees them: a list that scrolls by dragging holds a press back and hands its control a copy
// without the press's time, which Qt then takes for no double click at all.
class Guard : public QObject
{
public:
    using QObject::QObject;

    void arm() { m_armed = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return press(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonDblClick:
            return m_swallowing;
        case QEvent::MouseButtonRelease:
            if (!m_swallowing)
                return false;
            m_swallowing = false;
            return true;
        default:
            return false;
        }
    }

private:
    bool press(const QMouseEvent *event)
    {
        const QPointF at = event->globalPosition();
        const qint64 since = qint64(event->timestamp()) - qint64(m_lastTime);
        const QStyleHints *hints = QGuiApplication::styleHints();
        const bool touch = event->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
        const int distance = touch ? hints->touchDoubleTapDistance() : hints->mouseDoubleClickDistance();
        m_swallowing = m_armed && event->button() == m_lastButton && since >= 0 &&
                       since < hints->mouseDoubleClickInterval() && qAbs(at.x() - m_lastAt.x()) <= distance &&
                       qAbs(at.y() - m_lastAt.y()) <= distance;
        m_armed = false;
        m_lastTime = event->timestamp();
        m_lastAt = at;
        m_lastButton = event->button();
        return m_swallowing;
    }

    bool m_armed = false;
    bool m_swallowing = false;
    quint64 m_lastTime = 0;
    QPointF m_lastAt;
    Qt::MouseButton m_lastButton = Qt::NoButton;
};

Guard *guard()
{
    // One for the application, gone with it.
    static QPointer<Guard> guard;
    if (!guard && qApp) {
        guard = new Guard(qApp);
        qApp->installEventFilter(guard);
    }
    return guard;
}
} // namespace

void SecondClickGuard::watch()
{
    guard();
}

void SecondClickGuard::swallowNext()
{
    if (Guard *g = guard())
        g->arm();
}
