/*
 * Drives the window plugin's WindowControl, read from a HostWorld container, and checks the host
 * window widget after each call. prepareWindow replays a start-up sequence that first undoes full
 * screen, maximized and minimized, then sizes, centres, styles, shows and focuses the window. The
 * tests check that sequence from each earlier state, the PlatformException codes of refused calls,
 * and how a held close becomes a close request while closing is prevented.
 */
#include <gtest/gtest.h>

#include "core/platform/windowcontrol.h"
#include "hostworld.h"

namespace {
// The window preparation of the application's start, as the library runs it.
QCoro::Task<> prepareWindow(WindowControl &w)
{
    co_await w.ensureInitialized();
    co_await w.waitUntilReadyToShow();
    co_await w.setTitleBarStyle(QStringLiteral("normal"), true);
    // Each answer goes into a local first: GCC 12 miscompiles a co_await inside an if condition.
    const bool fullScreen = co_await w.isFullScreen();
    // Each earlier state is left before setSize, so the size is applied to a plain window; the
    // test expects WindowNoState and 1200x700 after starting from any of the four states.
    if (fullScreen)
        co_await w.setFullScreen(false);
    const bool maximized = co_await w.isMaximized();
    if (maximized)
        co_await w.unmaximize();
    const bool minimized = co_await w.isMinimized();
    if (minimized)
        co_await w.restore();
    co_await w.setSize(QSizeF(1200, 700));
    co_await w.center();
    // Set after the size, so the 1200x700 stays, and the later 400x300 request is raised to
    // 900x600.
    co_await w.setMinimumSize(QSizeF(900, 600), 1.0);
    // ARGB 0xFF0E1120 is opaque red 0x0E, green 0x11, blue 0x20, the QColor(14, 17, 32) checked
    // below.
    co_await w.setBackgroundColor(QColor::fromRgba(0xFF0E1120));
    co_await w.setSkipTaskbar(false);
    co_await w.setTitle(QStringLiteral("Zembira"));
    co_await w.show();
    co_await w.focus();
}
} // namespace

TEST(WindowManagerPlugin, PreparesTheWindowFromAnyEarlierState)
{
    for (const Qt::WindowState left :
         {Qt::WindowNoState, Qt::WindowMaximized, Qt::WindowMinimized, Qt::WindowFullScreen}) {
        // A fresh world each pass, so no window state carries from one earlier state to the next.
        HostWorld world;
        world.window.resize(300, 200);
        world.window.setWindowState(left);
        auto control = world.container.read(windowControlProvider);
        await(prepareWindow(*control));

        const QWidget &w = world.window;
        EXPECT_EQ(w.windowState(), Qt::WindowNoState) << int(left);
        EXPECT_EQ(w.size(), QSize(1200, 700)) << int(left);
        EXPECT_EQ(w.minimumSize(), QSize(900, 600));
        EXPECT_EQ(w.windowTitle(), "Zembira");
        EXPECT_EQ(w.palette().color(QPalette::Window), QColor(14, 17, 32));
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.windowFlags() & Qt::FramelessWindowHint);
        for (const Qt::WindowType button :
             {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
            EXPECT_TRUE(w.windowFlags() & button) << int(button);

        // It cannot be made smaller than its minimum.
        await(control->setSize(QSizeF(400, 300)));
        EXPECT_EQ(w.size(), QSize(900, 600));
    }
}

TEST(WindowManagerPlugin, RefusesWhatItCannotDo)
{
    HostWorld world;
    auto control = world.container.read(windowControlProvider);
    struct Case
    {
        const char *what;
        std::function<QCoro::Task<>()> call;
        const char *code;
    };
    // Each call sits in a lambda so its task is created and awaited inside the try, where await
    // rethrows the PlatformException whose code is compared.
    const std::vector<Case> cases{
        {"negative size", [&] { return control->setSize(QSizeF(-5, 100)); }, "invalid-argument"},
        {"unknown style", [&] { return control->setTitleBarStyle(QStringLiteral("fancy"), true); }, "invalid-argument"},
        {"hide from task bar", [&] { return control->setSkipTaskbar(true); }, "unsupported"},
    };
    for (const Case &c : cases) {
        try {
            await(c.call());
            // Reached only if the call did not throw.
            ADD_FAILURE() << c.what << " succeeded";
        } catch (const PlatformException &e) {
            EXPECT_EQ(e.code(), c.code) << c.what;
        }
    }
    await(control->setTitleBarStyle(QStringLiteral("hidden"), false));
    EXPECT_TRUE(world.window.windowFlags() & Qt::FramelessWindowHint);
}

// While the library prevents closing, a close of the window (its button, Quit) is held and becomes a
// close request to the library; its destroy closes the window. Without a library that listens, the
// close goes ahead, so nobody is kept in by a library that cannot answer.
TEST(WindowManagerPlugin, HoldsACloseForTheLibraryWhileClosingIsPrevented)
{
    {
        HostWorld world;
        world.window.show();
        auto control = world.container.read(windowControlProvider);
        int requests = 0;
        control->setCloseRequestHandler([&] { ++requests; });
        await(control->setPreventClose(true));

        // close() answers false because the close is held; the handler runs later, so the count is
        // polled rather than read at once.
        EXPECT_FALSE(world.window.close());
        ASSERT_TRUE(pollUntil([&] { return requests == 1; }));
        EXPECT_TRUE(world.window.isVisible());
        EXPECT_FALSE(world.window.close());
        ASSERT_TRUE(pollUntil([&] { return requests == 2; }));

        // destroy closes the window without going through the request path, so the count stays at
        // 2.
        await(control->destroy());
        ASSERT_TRUE(pollUntil([&] { return !world.window.isVisible(); }));
        EXPECT_EQ(requests, 2);
        // Cleared before the lambda's captured counter goes out of scope.
        control->setCloseRequestHandler(nullptr);
    }
    {
        HostWorld world;
        world.window.show();
        auto control = world.container.read(windowControlProvider);
        await(control->setPreventClose(true));
        // No handler is set, so the held close still goes ahead: close() answers false, yet the
        // window is hidden a turn later.
        EXPECT_FALSE(world.window.close());
        EXPECT_TRUE(pollUntil([&] { return !world.window.isVisible(); }));
    }
    {
        // Allowed again: the window closes at once.
        HostWorld world;
        world.window.show();
        auto control = world.container.read(windowControlProvider);
        int requests = 0;
        control->setCloseRequestHandler([&] { ++requests; });
        await(control->setPreventClose(true));
        await(control->setPreventClose(false));
        EXPECT_TRUE(world.window.close());
        // Lets any queued close request arrive before the count is checked to be zero.
        processEvents();
        EXPECT_EQ(requests, 0);
        control->setCloseRequestHandler(nullptr);
    }
}
