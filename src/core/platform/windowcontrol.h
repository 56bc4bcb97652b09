#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// Control of the main window through the window-control plug-in. Every operation throws
// PlatformException when the plug-in refuses it or cannot be reached. Sizes are logical pixels.
//
// Methods on the channel and their arguments (a map): ensureInitialized, waitUntilReadyToShow,
// setTitleBarStyle {titleBarStyle: "normal"|"hidden", windowButtonVisibility: bool},
// isFullScreen → bool, setFullScreen {isFullScreen: bool}, isMaximized → bool, unmaximize,
// isMinimized → bool, restore, setSize {width, height: double}, center,
// setMinimumSize {width, height, devicePixelRatio: double}, setBackgroundColor {color: int ARGB},
// setSkipTaskbar {isSkipTaskbar: bool}, setTitle {title: string}, show, focus,
// setPreventClose {isPreventClose: bool}, destroy.
//
// While close is prevented, the host keeps the window open when the user closes it (its close
// button, the Quit command) and calls "closeRequested" on "zembira/window_manager/events" instead;
// the application then decides, and destroy closes the window for good. A close request the
// application does not answer closes the window, so that a library without a handler never keeps
// the user in.
//
// With GCC 12, take a getter's answer into a local before testing it: `if (co_await ...)` crashes.
class WindowControl
{
public:
    explicit WindowControl(BinaryMessenger *messenger);
    ~WindowControl();

    QCoro::Task<> ensureInitialized();
    QCoro::Task<> waitUntilReadyToShow();
    QCoro::Task<> setTitleBarStyle(QString style, bool windowButtonVisibility);
    QCoro::Task<bool> isFullScreen();
    QCoro::Task<> setFullScreen(bool fullScreen);
    QCoro::Task<bool> isMaximized();
    QCoro::Task<> unmaximize();
    QCoro::Task<bool> isMinimized();
    QCoro::Task<> restore();
    QCoro::Task<> setSize(QSizeF size);
    // Centres the window in the visible area of the display under the mouse pointer (the primary
    // display when none is).
    QCoro::Task<> center();
    QCoro::Task<> setMinimumSize(QSizeF size, double devicePixelRatio);
    QCoro::Task<> setBackgroundColor(QColor color);
    QCoro::Task<> setSkipTaskbar(bool skip);
    QCoro::Task<> setTitle(QString title);
    QCoro::Task<> show();
    QCoro::Task<> focus();
    QCoro::Task<> setPreventClose(bool prevent);
    // Closes the window even while close is prevented.
    QCoro::Task<> destroy();

    // Called for each close request of the host; a null handler stops listening.
    void setCloseRequestHandler(std::function<void()> handler);

private:
    QCoro::Task<QVariant> call(QString method, QVariantMap arguments = {});
    MethodChannel m_channel;
    MethodChannel m_events;
    bool m_listening = false;
};

inline const QString kWindowEventsChannel = QStringLiteral("zembira/window_manager/events");

extern const Provider<WindowControl> windowControlProvider;
