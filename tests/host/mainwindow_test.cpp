#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QTimer>

#include <optional>

#include "appentrystub.h"
#include "appliedlook.h"
#include "core/look/apptheme.h"
#include "core/platform/windowcontrol.h"
#include "host/appdelegate.h"
#include "host/embeddingview.h"
#include "host/fontconfigwarmup.h"
#include "host/hostapplication.h"
#include "host/hoststyle.h"
#include "host/mainwindow.h"
#include "host/pluginregistry.h"
#include "hostworld.h"

using namespace Qt::Literals::StringLiterals;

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

// The menu bar's overflow arrow is drawn, in both directions, so that making the bar reads no image
// file (the first one read loads every image-format plug-in); everything else is Fusion's.
TEST(HostApplication, MenuBarOverflowArrowIsDrawnOverFusion)
{
    TestEnv env;
    FirebaseApp::resetForTests();
    HostApplication host;
    host.launch();
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name().toLower(), u"fusion"_s);
    auto *arrowButton = host.mainWindow().menuBar()->findChild<QToolButton *>(u"qt_menubar_ext_button"_s);
    ASSERT_NE(arrowButton, nullptr);
    EXPECT_FALSE(arrowButton->icon().isNull());
    QImage previous;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QStyleOption option;
        option.direction = direction;
        const QIcon icon = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
        EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
        const QImage image = icon.pixmap(16, 16).toImage();
        EXPECT_NE(image, previous); // mirrored for right to left
        previous = image;
    }
    EXPECT_FALSE(style->standardIcon(QStyle::SP_DialogOkButton).isNull());
    FirebaseApp::resetForTests();
}

// The window first shows where it stays: launching leaves it hidden, and the library's window
// preparation sizes and centres it before it shows it.
TEST(HostApplication, TheWindowIsPlacedBeforeItFirstShows)
{
    // The window's position when it is first shown.
    struct FirstShow : QObject
    {
        std::optional<QPoint> at;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && !at && watched->objectName() == u"mainWindow"_s)
                at = static_cast<QWidget *>(watched)->pos();
            return false;
        }
    } firstShow;
    TestEnv env;
    FirebaseApp::resetForTests();
    qApp->installEventFilter(&firstShow);
    HostApplication host;
    host.launch();
    MainWindow &window = host.mainWindow();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(firstShow.at);

    WindowControl control(window.embeddingView()->messenger());
    await(control.setSize(QSizeF(1200, 700)));
    await(control.center());
    const QPoint centred = window.pos();
    await(control.show());
    qApp->removeEventFilter(&firstShow);
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(firstShow.at);
    EXPECT_EQ(*firstShow.at, centred);
    EXPECT_EQ(window.pos(), centred);
    FirebaseApp::resetForTests();
}

// The library's look, as it is put on at start and then switched light → dark → light, changes
// colours only: the menu bar keeps its font and height, and the window's content its place.
TEST(HostApplication, ALookSwitchLeavesTheMenuBarAndTheContentAsTheyWere)
{
    TestEnv env;
    FirebaseApp::resetForTests();
    HostApplication host;
    host.launch();
    MainWindow &window = host.mainWindow();
    window.show();
    processEvents();
    const QMenuBar *bar = window.menuBar();
    const auto seen = [&] {
        processEvents();
        const QPoint content = window.centralWidget()->mapTo(&window, QPoint());
        return u"menu bar %1 (%2 px), %3 high; content at %4,%5"_s.arg(bar->font().toString())
            .arg(QFontInfo(bar->font()).pixelSize())
            .arg(bar->height())
            .arg(content.x())
            .arg(content.y())
            .toStdString();
    };
    AppliedLook look(false);
    const auto atStart = seen();
    AppTheme::apply(true);
    seen();
    AppTheme::apply(false);
    EXPECT_EQ(seen(), atStart);
    FirebaseApp::resetForTests();
}

TEST(HostApplication, ClosingTheMainWindowQuits)
{
    TestEnv env;
    FirebaseApp::resetForTests();
    HostApplication host;
    host.launch();
    // As the library does once it has placed it.
    host.mainWindow().show();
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

TEST(HostApplication, LaysOutItsMenusAfterTheFontConfigurationWarmUp)
{
    TestEnv env;
    FirebaseApp::resetForTests();
    FontconfigWarmUp::start();
    FontconfigWarmUp::start(); // while it loads, a second start does nothing
    HostApplication host;
    host.launch();
    host.mainWindow().show();
    const QMenuBar *bar = host.mainWindow().menuBar();
    ASSERT_FALSE(bar->actions().isEmpty());
    QAction *file = bar->actions().first();
    EXPECT_EQ(file->text(), u"File"_s);
    EXPECT_GE(bar->actionGeometry(file).width(), bar->fontMetrics().horizontalAdvance(u"File"_s));
    FontconfigWarmUp::finish(); // the launch has waited for it already
    FirebaseApp::resetForTests();
}
