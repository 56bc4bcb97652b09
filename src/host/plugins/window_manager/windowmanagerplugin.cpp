/*
 * Carries out window-manager calls on the top-level window that holds the view, looked up anew on
 * each call. Flags and states are changed only when they differ. For prevent-close the plug-in
 * filters the window's events: a close is ignored and sent to the library as "closeRequested". The
 * window then closes for good on the library's destroy or when the request fails, and m_closing
 * lets that last close through the filter.
 */
#include "host/plugins/window_manager/windowmanagerplugin.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cmath>

#include "core/platform/channels.h"
#include "core/platform/windowcontrol.h"
#include "host/pluginregistry.h"

using namespace Qt::Literals::StringLiterals;

void WindowManagerPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new WindowManagerPlugin(registrar.messenger(), registrar.view()));
}

WindowManagerPlugin::WindowManagerPlugin(BinaryMessenger *messenger, QWidget *view)
    : HostPlugin(Channels::windowManager, messenger), m_view(view), m_events(kWindowEventsChannel, messenger)
{
}

bool WindowManagerPlugin::eventFilter(QObject *watched, QEvent *event)
{
    // Lets every event through but a close of the guarded window while closing is prevented; once
    // m_closing is set, closes pass unchecked.
    if (watched != m_guarded || event->type() != QEvent::Close || !m_preventClose || m_closing)
        return false;
    // Ignoring the event keeps the window open, and returning true keeps it from reaching the
    // window.
    event->ignore();
    requestClose();
    return true;
}

QCoro::Task<> WindowManagerPlugin::requestClose()
{
    // The plug-in may be destroyed while the request is awaited; the guard keeps closeForGood from
    // running on it.
    QPointer<WindowManagerPlugin> self(this);
    const QString method = u"closeRequested"_s;
    bool heard = false;
    try {
        co_await m_events.invokeMethod(method);
        // Set only when the library answered; the close is then left to its destroy call.
        heard = true;
    } catch (const std::exception &) {
        // Nobody decides: the user's close goes ahead.
    }
    if (self && !heard)
        closeForGood();
}

void WindowManagerPlugin::closeForGood()
{
    // Set first so that the filter passes this close instead of asking the library again, which
    // would loop.
    m_closing = true;
    if (m_guarded)
        m_guarded->close();
    else if (m_window)
        m_window->close();
}

void WindowManagerPlugin::setFlags(Qt::WindowFlags flags)
{
    if (flags == m_window->windowFlags())
        return;
    // Changing the flags of a shown window hides it.
    const bool visible = m_window->isVisible();
    m_window->setWindowFlags(flags);
    if (visible)
        m_window->show();
}

void WindowManagerPlugin::setState(Qt::WindowState state, bool on)
{
    const Qt::WindowStates current = m_window->windowState();
    // Only the one state bit changes: clearing Maximized on a maximized full-screen window leaves
    // it full screen.
    const Qt::WindowStates next = on ? (current | state) : (current & ~Qt::WindowStates(state));
    if (next != current)
        m_window->setWindowState(next);
}

void WindowManagerPlugin::center()
{
    // The screen under the cursor is used, then the primary screen; with neither, the window stays
    // where it is.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame, title bar included, is centred within the screen's available area, which leaves
    // out task bars and docks.
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
}

void WindowManagerPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    // The window that holds the view, whatever it was when the plug-in registered.
    m_window = m_view ? m_view->window() : nullptr;
    if (!m_window) {
        result->error(u"no_window"_s, u"The main window is gone."_s);
        return;
    }
    const QString &m = call.method;
    if (m == u"ensureInitialized" || m == u"waitUntilReadyToShow") {
        // The window exists before the application library runs, so it is ready at once.
        result->success();
    } else if (m == u"setTitleBarStyle") {
        const QString style = PluginArgs::string(call, u"titleBarStyle"_s);
        const bool buttons = PluginArgs::boolean(call, u"windowButtonVisibility"_s);
        if (style != u"normal" && style != u"hidden")
            throw ArgumentError("unknown title-bar style " + style.toStdString());
        Qt::WindowFlags flags = m_window->windowFlags();
        // "hidden" drops the frame altogether, and "normal" brings it back.
        flags.setFlag(Qt::FramelessWindowHint, style == u"hidden");
        if (buttons) {
            // Said outright: window managers that honour the hints drop any button not asked for.
            flags &= ~Qt::WindowFlags(Qt::CustomizeWindowHint);
            flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                     Qt::WindowCloseButtonHint;
        } else {
            // CustomizeWindowHint turns off the default buttons, so only the title stays.
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            flags &=
                ~Qt::WindowFlags(Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        }
        setFlags(flags);
        result->success();
    } else if (m == u"isFullScreen") {
        result->success(m_window->isFullScreen());
    } else if (m == u"setFullScreen") {
        setState(Qt::WindowFullScreen, PluginArgs::boolean(call, u"isFullScreen"_s));
        result->success();
    } else if (m == u"isMaximized") {
        result->success(m_window->isMaximized());
    } else if (m == u"unmaximize") {
        setState(Qt::WindowMaximized, false);
        result->success();
    } else if (m == u"isMinimized") {
        result->success(m_window->isMinimized());
    } else if (m == u"restore") {
        setState(Qt::WindowMinimized, false);
        result->success();
    } else if (m == u"setSize") {
        const double w = PluginArgs::number(call, u"width"_s);
        const double h = PluginArgs::number(call, u"height"_s);
        if (w <= 0 || h <= 0)
            throw ArgumentError("a window size must be positive");
        // Rounded to the nearest pixel: a width of 799.5 becomes 800.
        m_window->resize(int(std::lround(w)), int(std::lround(h)));
        result->success();
    } else if (m == u"center") {
        center();
        result->success();
    } else if (m == u"setMinimumSize") {
        const double w = PluginArgs::number(call, u"width"_s);
        const double h = PluginArgs::number(call, u"height"_s);
        // Zero is allowed and clears the minimum. The sizes are then rounded up, so 320.2 becomes
        // 321 and the minimum is never below what was asked.
        if (w < 0 || h < 0)
            throw ArgumentError("a minimum size cannot be negative");
        // Qt sizes are logical already, so the pixel ratio sent along is not needed here.
        m_window->setMinimumSize(int(std::ceil(w)), int(std::ceil(h)));
        result->success();
    } else if (m == u"setBackgroundColor") {
        const QVariant color = call.args().value(u"color"_s);
        // The colour must come as a 64-bit integer; QRgb keeps its low 32 bits as ARGB, so
        // 0xFF000000 is opaque black.
        if (color.typeId() != QMetaType::LongLong)
            throw ArgumentError("argument color must be an integer");
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, QColor::fromRgba(QRgb(color.toLongLong())));
        m_window->setPalette(palette);
        m_window->setAutoFillBackground(true);
        result->success();
    } else if (m == u"setSkipTaskbar") {
        if (PluginArgs::boolean(call, u"isSkipTaskbar"_s))
            result->error(u"unsupported"_s, u"Hiding the window from the task bar is not supported here."_s);
        else
            result->success();
    } else if (m == u"setTitle") {
        m_window->setWindowTitle(PluginArgs::string(call, u"title"_s));
        result->success();
    } else if (m == u"show") {
        m_window->show();
        result->success();
    } else if (m == u"focus") {
        m_window->raise();
        m_window->activateWindow();
        result->success();
    } else if (m == u"setPreventClose") {
        m_preventClose = PluginArgs::boolean(call, u"isPreventClose"_s);
        // The filter follows the current window: when the view has moved, the old window is
        // released before the new one is watched, so only one window is guarded at a time.
        if (m_guarded != m_window) {
            if (m_guarded)
                m_guarded->removeEventFilter(this);
            m_guarded = m_window;
            m_guarded->installEventFilter(this);
        }
        result->success();
    } else if (m == u"destroy") {
        result->success();
        // After the answer has gone: closing the last window may end the event loop.
        QTimer::singleShot(0, this, [this] { closeForGood(); });
    } else {
        result->notImplemented();
    }
}
