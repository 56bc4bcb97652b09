#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class QFrame;
class QLabel;
class QTimer;
class QToolButton;
class QWidget;

// The app-wide messenger of transient bottom messages: one floating snack bar at a time, at the
// bottom of the widget it serves, or of the page shown over that widget's window (a form or a
// detail opened from a list), which would otherwise cover it. The root application creates the one
// the whole app uses.
class AppMessenger : public QObject
{
    Q_OBJECT
public:
    explicit AppMessenger(QWidget *host);
    ~AppMessenger() override;

    // The messenger that showAppSnackBar uses, or null when none is mounted.
    static AppMessenger *appMessenger();
    // Makes this the app-wide messenger.
    void makeAppWide();
    // For a widget laid over the whole window that is no page (a sheet over a shade): while it shows,
    // messages are drawn on it as on a page, not hidden under it.
    static void treatAsPage(QWidget *cover);

    void showSnackBar(const QString &message, const QColor &background, std::chrono::milliseconds duration);
    void hideCurrentSnackBar();
    // The text shown now; empty when nothing is.
    QString currentMessage() const;
    QFrame *currentSnackBar() const;
    // The close button laid over the shown snack bar, or null.
    QToolButton *currentCloseButton() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The widget the message is drawn in: the topmost page (or widget treated as one) shown over the
    // host's window, else the host.
    QWidget *layer();
    // Moves the shown message into the current layer, on top of what it holds.
    void follow();
    void place();

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_window;
    QPointer<QFrame> m_bar;
    QPointer<QToolButton> m_close;
    QTimer *m_timer;
};

// Shows a message after the current frame on the app-wide messenger, replacing the one shown;
// does nothing when no messenger is mounted.
void showAppSnackBar(const QString &message, const QColor &background,
                     std::chrono::milliseconds duration = std::chrono::seconds(3));
