#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "appentrystub.h"
#include "core/platform/windowcontrol.h"
#include "host/appdelegate.h"
#include "host/embeddingview.h"
#include "host/hostapplication.h"
#include "host/mainwindow.h"
#include "host/pluginregistry.h"
#include "hostworld.h"

TEST(MainWindow, EmbedsTheLibraryAndRegistersThePluginsOnIt)
{
    TestEnv env;
    AppEntryStub::reset();
    FirebaseApp::resetForTests();
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), "Zembira");
    EXPECT_EQ(window.size(), QSize(1200, 700));
    EmbeddingView *view = window.embeddingView();
    ASSERT_EQ(window.centralWidget(), view);
    EXPECT_EQ(view->registry()->requestedKeys(), generatedPluginKeys());

    // The library starts from the event loop, once, after the plug-ins are in place.
    EXPECT_EQ(AppEntryStub::calls, 0);
    ASSERT_TRUE(pollUntil([] { return AppEntryStub::calls > 0; }));
    processEvents();
    EXPECT_EQ(AppEntryStub::calls, 1);
    EXPECT_EQ(AppEntryStub::contentArea, view->contentArea());
    EXPECT_EQ(AppEntryStub::messenger, view->messenger());

    // What the library asks of window control reaches this window.
    WindowControl control(view->messenger());
    await(control.setTitle(QStringLiteral("Zembira — Shop")));
    await(control.setSize(QSizeF(1000, 650)));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zembira — Shop"));
    EXPECT_EQ(window.size(), QSize(1000, 650));
}

TEST(AppDelegate, HoldsTheProductAddresses)
{
    AppDelegate delegate;
    EXPECT_EQ(delegate.websiteUrl(), QStringLiteral(ZEMBIRA_WEBSITE_URL));
    EXPECT_FALSE(delegate.websiteUrl().endsWith(u'/'));
    EXPECT_EQ(delegate.productsUrl(), delegate.websiteUrl() + "/#products");
    EXPECT_TRUE(delegate.applicationShouldTerminateAfterLastWindowClosed());
}

TEST(HostApplication, ClosingTheMainWindowQuits)
{
    TestEnv env;
    FirebaseApp::resetForTests();
    HostApplication host;
    host.launch();
    EXPECT_TRUE(host.mainWindow().isVisible());
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());

    QTimer::singleShot(0, &host.mainWindow(), [&] { host.mainWindow().close(); });
    // Should the close not quit, this ends the loop with another code.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    FirebaseApp::resetForTests();
}
