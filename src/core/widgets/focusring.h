#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QTabBar;
class QWidget;

// Shows where the keyboard is: a ring in the look's colours around the control that has the focus,
// or around the current row, tile or chip when a list, table or grid has it. Controls are drawn in
// many ways (the look's style sheets, sheets of their own, painted by hand), and a style sheet that
// draws a button's box drops the platform's focus mark; one ring that follows the focus gives every
// control the same mark instead of a rule each of them must keep. A focus that a mouse click gave
// shows no ring until the next key press: the click already shows where it landed.
class FocusRing : public QObject
{
    Q_OBJECT
public:
    // Starts following the application's focus, drawing the ring in `ring` with a line of
    // `contrast` beside it; later calls only repaint the ring in the new colours.
    static void install(const QColor &ring, const QColor &contrast);
    // The ring while it is shown, else null (tests look at it).
    static QWidget *shownRing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent);
    void follow(QWidget *focus);
    void place();
    void hideRing();
    bool isWatched(const QObject *object) const;
    void watch(QObject *object);
    void unwatchAll();

    QPointer<QWidget> m_ring;
    QPointer<QWidget> m_target;
    QPointer<QAbstractItemView> m_view;
    QPointer<QTabBar> m_tabBar;
    QList<QPointer<QObject>> m_watched;
    bool m_byMouse = false;
    bool m_placing = false;
};
