#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// While a view's save is in flight nothing the user does closes it: Escape does nothing inside it
// (as a key or as the shortcut of a page), its window refuses to close, and its own ways out (Cancel,
// ✕, Back) and its save control wait disabled. The save's answer then closes the view or leaves it
// with its message, as the view decides, so a record the user saw cancelled is never stored behind
// their back. Made on the frame of the coroutine that saves, for the length of the save; it lets go
// of what is still there, so a view deleted with its window meanwhile is no matter.
class SaveInFlight : public QObject
{
public:
    // `controls` wait disabled; one that was disabled already stays as it was.
    SaveInFlight(QWidget *view, const QList<QWidget *> &controls);
    ~SaveInFlight() override;
    SaveInFlight(const SaveInFlight &) = delete;
    SaveInFlight &operator=(const SaveInFlight &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInView(QObject *object) const;

    QPointer<QWidget> m_view;
    QList<QPointer<QWidget>> m_disabled;
};
