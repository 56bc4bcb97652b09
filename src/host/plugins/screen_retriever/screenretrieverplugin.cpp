/*
 * Answers screen queries on the screen-retriever channel: the primary display, every display, or
 * the cursor position. describe turns one QScreen into a map of its full geometry and its
 * available geometry, with every coordinate sent as a double, plus its device pixel ratio.
 */
#include "host/plugins/screen_retriever/screenretrieverplugin.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

using namespace Qt::Literals::StringLiterals;

void ScreenRetrieverPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new ScreenRetrieverPlugin(registrar.messenger()));
}

ScreenRetrieverPlugin::ScreenRetrieverPlugin(BinaryMessenger *messenger)
    : HostPlugin(Channels::screenRetriever, messenger)
{
}

QVariantMap ScreenRetrieverPlugin::describe(const QScreen *screen)
{
    const QRect g = screen->geometry();
    // availableGeometry leaves out areas the system reserves, such as task bars and docks; it
    // fills the visible fields.
    const QRect v = screen->availableGeometry();
    QVariantMap m;
    m.insert(u"id"_s, screen->name());
    // The model names the display when the platform reports one; otherwise the connector name,
    // which is also the id.
    m.insert(u"name"_s, screen->model().isEmpty() ? screen->name() : screen->model());
    m.insert(u"x"_s, double(g.x()));
    m.insert(u"y"_s, double(g.y()));
    m.insert(u"width"_s, double(g.width()));
    m.insert(u"height"_s, double(g.height()));
    m.insert(u"visibleX"_s, double(v.x()));
    m.insert(u"visibleY"_s, double(v.y()));
    m.insert(u"visibleWidth"_s, double(v.width()));
    m.insert(u"visibleHeight"_s, double(v.height()));
    m.insert(u"scaleFactor"_s, screen->devicePixelRatio());
    return m;
}

void ScreenRetrieverPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (call.method == u"getPrimaryDisplay") {
        const QScreen *primary = QGuiApplication::primaryScreen();
        // primaryScreen can be null when no screen is attached, so that case is answered as an
        // error.
        if (!primary)
            result->error(u"no_display"_s, u"No display is attached."_s);
        else
            result->success(describe(primary));
    } else if (call.method == u"getAllDisplays") {
        QVariantList displays;
        // With no screens the answer is an empty displays list, not an error.
        for (const QScreen *s : QGuiApplication::screens())
            displays << describe(s);
        QVariantMap m;
        m.insert(u"displays"_s, displays);
        result->success(m);
    } else if (call.method == u"getCursorScreenPoint") {
        // QCursor::pos is in global desktop coordinates, the same space as each display's x and y.
        const QPoint p = QCursor::pos();
        QVariantMap m;
        m.insert(u"dx"_s, double(p.x()));
        m.insert(u"dy"_s, double(p.y()));
        result->success(m);
    } else {
        result->notImplemented();
    }
}
