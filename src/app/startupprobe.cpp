#include "app/startupprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class FirstPaintFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After this paint has been delivered.
            QTimer::singleShot(0, qApp, [] {
                std::fputs("zembira-first-frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};
} // namespace

bool StartupProbe::requested()
{
    return qEnvironmentVariableIsSet("ZEMBIRA_STARTUP_PROBE");
}

void StartupProbe::watchFirstFrame(QWidget *widget)
{
    if (!requested() || !widget)
        return;
    widget->installEventFilter(new FirstPaintFilter(widget));
}
