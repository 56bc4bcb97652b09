#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>

#include <chrono>
#include <functional>
#include <utility>

// Runs the event loop until `done`, sleeping while it has nothing to do as the app's loop does;
// false after `bound`.
inline bool loopUntil(const std::function<bool()> &done, std::chrono::milliseconds bound)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > bound.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// A key typed into a search field, until what the cashier sees for it is on screen: when the key
// changed the list's rows, the end of the window's first paint of the list at which `answered`
// holds (the rows are the key's answer); when it changed none, the key's text painted in the field
// with the answer in, and whatever else the answer marked for painting painted after it. So every
// key has a figure, whether or not its answer moved the list. The window paints itself as the
// event loop delivers it: the field, the list and the rest of the window in one pass.
class ShownAnswer : public QObject
{
public:
    ShownAnswer(QLineEdit *field, QAbstractItemView *list, std::function<bool()> answered = [] { return true; })
        : m_field(field), m_viewport(list->viewport()), m_answered(std::move(answered))
    {
        field->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        const QAbstractItemModel *model = list->model();
        auto changed = [this] { m_listChanged = true; };
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    }

    // Just before the key: nothing of it is on screen yet.
    void arm()
    {
        m_armed = true;
        m_listChanged = m_listShown = m_fieldShown = false;
    }
    // Runs the loop until the key's answer is on screen (see above); false after `bound`.
    bool waitShown(std::chrono::milliseconds bound)
    {
        const bool shown = loopUntil(
            [this] { return m_answered() && (m_listChanged ? m_listShown : m_fieldShown); }, bound);
        if (shown && !m_listChanged)
            QCoreApplication::processEvents();
        m_armed = false;
        return shown;
    }
    // Whether the last key changed the list's rows.
    bool listChanged() const { return m_listChanged; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_armed || event->type() != QEvent::Paint)
            return false;
        if (watched == m_field)
            m_fieldShown = true;
        else if (watched == m_viewport && m_listChanged && m_answered())
            m_listShown = true;
        return false;
    }

private:
    const QObject *m_field;
    const QObject *m_viewport;
    std::function<bool()> m_answered;
    bool m_armed = false;
    bool m_listChanged = false;
    bool m_listShown = false;
    bool m_fieldShown = false;
};
