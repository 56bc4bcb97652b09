/*
 * Turns each window operation into a call on the window-manager channel. Arguments are packed into
 * maps by helpers kept outside the coroutines, and replies to getters are checked for a boolean. A
 * second channel receives the host's calls on the events channel. setCloseRequestHandler installs
 * or removes the handler there, and the destructor removes it only if one is still installed.
 * Every operation awaits the private call, which sends no argument at all when its map is empty.
 */
#include "core/platform/windowcontrol.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Outside the coroutines: GCC 12 cannot place a braced initializer list in a coroutine frame.
QVariantMap one(const QString &key, const QVariant &value)
{
    QVariantMap m;
    m.insert(key, value);
    return m;
}

// Width and height go as doubles, the form setSize and setMinimumSize take.
QVariantMap sizeArguments(const QSizeF &size)
{
    QVariantMap m;
    m.insert(u"width"_s, size.width());
    m.insert(u"height"_s, size.height());
    return m;
}

// A reply that should be a truth value but is not is the plug-in's fault, not "false".
bool requireBool(const QVariant &value, const QString &method)
{
    if (value.typeId() != QMetaType::Bool)
        throw PlatformException(u"invalid_reply"_s, method + u" did not answer a boolean"_s);
    return value.toBool();
}
} // namespace

const Provider<WindowControl> windowControlProvider(u"windowControlProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<WindowControl>(c.messenger());
});

WindowControl::WindowControl(BinaryMessenger *messenger)
    : m_channel(Channels::windowManager, messenger), m_events(kWindowEventsChannel, messenger)
{
}

WindowControl::~WindowControl()
{
    // Only a handler this object installed is cleared, so an instance that never listened leaves
    // the events channel alone.
    if (m_listening)
        m_events.setMethodCallHandler(nullptr);
}

void WindowControl::setCloseRequestHandler(std::function<void()> handler)
{
    // m_listening records whether a handler is installed; the destructor relies on it.
    m_listening = bool(handler);
    if (!handler) {
        m_events.setMethodCallHandler(nullptr);
        return;
    }
    // The lambda holds its own copy of the handler, so it outlives the caller's std::function.
    m_events.setMethodCallHandler([handler](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        // Any other method from the host gets a not-implemented answer and never reaches the
        // handler.
        if (call.method != u"closeRequested") {
            result->notImplemented();
            return;
        }
        // Answered at once: the host waits for the decision's destroy, not for this reply.
        result->success();
        handler();
    });
}

QCoro::Task<QVariant> WindowControl::call(QString method, QVariantMap arguments)
{
    // Not a coroutine: GCC 12 destroys a conditional's temporary twice inside one.
    return m_channel.invokeMethod(std::move(method), arguments.isEmpty() ? QVariant() : QVariant(arguments));
}

QCoro::Task<> WindowControl::ensureInitialized()
{
    co_await call(u"ensureInitialized"_s);
}
QCoro::Task<> WindowControl::waitUntilReadyToShow()
{
    co_await call(u"waitUntilReadyToShow"_s);
}

QCoro::Task<> WindowControl::setTitleBarStyle(QString style, bool windowButtonVisibility)
{
    QVariantMap args = one(u"titleBarStyle"_s, style);
    args.insert(u"windowButtonVisibility"_s, windowButtonVisibility);
    co_await call(u"setTitleBarStyle"_s, args);
}

QCoro::Task<bool> WindowControl::isFullScreen()
{
    const QVariant reply = co_await call(u"isFullScreen"_s);
    // The method name also forms the error text, for example "isFullScreen did not answer a
    // boolean".
    co_return requireBool(reply, u"isFullScreen"_s);
}

QCoro::Task<> WindowControl::setFullScreen(bool fullScreen)
{
    co_await call(u"setFullScreen"_s, one(u"isFullScreen"_s, fullScreen));
}

QCoro::Task<bool> WindowControl::isMaximized()
{
    const QVariant reply = co_await call(u"isMaximized"_s);
    co_return requireBool(reply, u"isMaximized"_s);
}

QCoro::Task<> WindowControl::unmaximize()
{
    co_await call(u"unmaximize"_s);
}

QCoro::Task<bool> WindowControl::isMinimized()
{
    const QVariant reply = co_await call(u"isMinimized"_s);
    co_return requireBool(reply, u"isMinimized"_s);
}

QCoro::Task<> WindowControl::restore()
{
    co_await call(u"restore"_s);
}
QCoro::Task<> WindowControl::setSize(QSizeF size)
{
    co_await call(u"setSize"_s, sizeArguments(size));
}
QCoro::Task<> WindowControl::center()
{
    co_await call(u"center"_s);
}

QCoro::Task<> WindowControl::setMinimumSize(QSizeF size, double devicePixelRatio)
{
    QVariantMap args = sizeArguments(size);
    args.insert(u"devicePixelRatio"_s, devicePixelRatio);
    co_await call(u"setMinimumSize"_s, args);
}

QCoro::Task<> WindowControl::setBackgroundColor(QColor color)
{
    // rgba() is an unsigned 32-bit ARGB value. Widening it to qint64 keeps it positive: opaque
    // white 0xFFFFFFFF goes as 4294967295, not as a negative number.
    co_await call(u"setBackgroundColor"_s, one(u"color"_s, qint64(color.rgba())));
}

QCoro::Task<> WindowControl::setSkipTaskbar(bool skip)
{
    co_await call(u"setSkipTaskbar"_s, one(u"isSkipTaskbar"_s, skip));
}

QCoro::Task<> WindowControl::setTitle(QString title)
{
    co_await call(u"setTitle"_s, one(u"title"_s, title));
}
QCoro::Task<> WindowControl::show()
{
    co_await call(u"show"_s);
}
QCoro::Task<> WindowControl::focus()
{
    co_await call(u"focus"_s);
}

QCoro::Task<> WindowControl::setPreventClose(bool prevent)
{
    co_await call(u"setPreventClose"_s, one(u"isPreventClose"_s, prevent));
}

QCoro::Task<> WindowControl::destroy()
{
    co_await call(u"destroy"_s);
}
