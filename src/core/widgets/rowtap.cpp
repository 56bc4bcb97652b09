#include "core/widgets/rowtap.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace {
// Takes Enter off the view before it turns it into an activation, so one key is one action.
class EnterOnRow : public QObject
{
public:
    EnterOnRow(QAbstractItemView *view, std::function<void(const QModelIndex &)> action)
        : QObject(view), m_view(view), m_action(std::move(action))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const QModelIndex current = m_view->currentIndex();
        if (!current.isValid() || key->isAutoRepeat())
            return false;
        m_action(current);
        return true;
    }

private:
    QAbstractItemView *m_view;
    std::function<void(const QModelIndex &)> m_action;
};
} // namespace

void onRowTapped(QAbstractItemView *view, std::function<void(const QModelIndex &)> action)
{
    // A double click ends in one click signal (the second release sends none).
    QObject::connect(view, &QAbstractItemView::clicked, view, action);
    new EnterOnRow(view, std::move(action));
}
