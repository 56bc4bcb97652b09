/*
 * Tests that ProductMenu::install puts a "Zembira" menu on a menu bar with two shortcut items, and
 * that ProductMenu::openAddress passes an address to the opener callback only when it is a web
 * address with a host. The host tests start a HostApplication or a MainWindow, each after building
 * a TestEnv and calling FirebaseApp::resetForTests. They check that the menu bar holds File, Edit
 * and the product menu once, even after a repeated launch notification. They also check that the
 * window's edit actions act on the focused line edit, and that the product shortcuts reach an
 * xdg-open script placed first on PATH.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrl>

#include "host/appdelegate.h"
#include "host/hostapplication.h"
#include "host/mainwindow.h"
#include "host/productmenu.h"
#include "hostworld.h"

namespace {

// Collects the texts of the bar's top-level actions in bar order, which is the order of its menus.
QStringList menuTitles(const QMenuBar &bar)
{
    QStringList titles;
    for (QAction *action : bar.actions())
        titles << action->text();
    return titles;
}

} // namespace

TEST(ProductMenu, GoesThirdOrLastAndOpensBothAddresses)
{
    struct Case
    {
        int menus;
        int expectedIndex;
    };
    // The expected position is third when there are enough menus and last otherwise: an empty bar
    // gives index 0, one menu gives 1, five menus give 2.
    for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{5, 2}}) {
        SCOPED_TRACE(c.menus);
        QMenuBar bar;
        for (int i = 0; i < c.menus; ++i)
            bar.addMenu(QStringLiteral("M%1").arg(i));
        QList<QUrl> opened;
        QMenu *menu = ProductMenu::install(&bar, QStringLiteral("https://shop.example"),
                                           QStringLiteral("https://shop.example/#products"),
                                           [&](const QUrl &url) { opened << url; });
        ASSERT_NE(menu, nullptr);
        // Exactly one top-level entry is added, whatever the bar held before.
        ASSERT_EQ(bar.actions().size(), c.menus + 1);
        EXPECT_EQ(bar.actions().at(c.expectedIndex)->menu(), menu);
        EXPECT_EQ(menu->title(), "Zembira");

        const QList<QAction *> items = menu->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), "Open Zembira Website");
        EXPECT_EQ(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
        EXPECT_EQ(items[1]->text(), "Buy POS Products");
        EXPECT_EQ(items[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
        // Triggering both items in turn records the website first and the products address second,
        // which the comparison below needs.
        items[0]->trigger();
        items[1]->trigger();
        EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://shop.example")),
                                       QUrl(QStringLiteral("https://shop.example/#products"))}));
    }
}

TEST(ProductMenu, NoMenuBarGetsNothing)
{
    // A null menu bar gives a null menu, even with an empty products address and an empty opener.
    EXPECT_EQ(ProductMenu::install(nullptr, QStringLiteral("https://shop.example"), QString(), {}), nullptr);
}

TEST(ProductMenu, OnlyWebAddressesWithAHostAreOpened)
{
    // Refused in turn: an empty string, text with no scheme, a file address, https with no host, a
    // javascript address and a mail address.
    const QStringList refused = {QString(),
                                 QStringLiteral("not an address"),
                                 QStringLiteral("file:///etc/passwd"),
                                 QStringLiteral("https://"),
                                 QStringLiteral("javascript:alert(1)"),
                                 QStringLiteral("mailto:shop@example.com")};
    for (const QString &text : refused) {
        SCOPED_TRACE(text.toStdString());
        bool called = false;
        ProductMenu::openAddress(text, [&](const QUrl &) { called = true; });
        EXPECT_FALSE(called);
    }
    bool called = false;
    // A numeric host with a port still counts as a web address with a host.
    ProductMenu::openAddress(QStringLiteral("http://127.0.0.1:8080/x"), [&](const QUrl &) { called = true; });
    EXPECT_TRUE(called);
}

TEST(HostApplication, MenuBarHasFileEditAndTheProductMenuOnce)
{
    TestEnv env;
    FirebaseApp::resetForTests();
    HostApplication host;
    host.launch();
    MainWindow &window = host.mainWindow();
    // The titles must be exactly these three, in this order.
    EXPECT_EQ(menuTitles(*window.menuBar()), (QStringList{"File", "Edit", "Zembira"}));
    ASSERT_NE(host.delegate().productMenu(), nullptr);

    // A second launch notification must not add a second product menu.
    host.delegate().applicationDidFinishLaunching();
    EXPECT_EQ(menuTitles(*window.menuBar()), (QStringList{"File", "Edit", "Zembira"}));
}

TEST(MainWindow, EditCommandsActOnTheFocusedField)
{
    TestEnv env;
    FirebaseApp::resetForTests();
    MainWindow window;
    auto *field = new QLineEdit(&window);
    field->setText(QStringLiteral("masala dosa"));
    window.show();
    window.activateWindow();
    field->setFocus();
    // The window must be active before focus can sit on the field; the next check makes that a
    // precondition.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), field);

    // The edit actions are looked up by their object names.
    window.findChild<QAction *>(QStringLiteral("selectAllAction"))->trigger();
    EXPECT_EQ(field->selectedText(), "masala dosa");
    window.findChild<QAction *>(QStringLiteral("cutAction"))->trigger();
    EXPECT_EQ(field->text(), "");
    // Undo brings back the text that the cut removed.
    window.findChild<QAction *>(QStringLiteral("undoAction"))->trigger();
    EXPECT_EQ(field->text(), "masala dosa");

    // The field's own keys keep working with the menu's shortcuts installed.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A sent straight to the field still selects all of its text.
    EXPECT_EQ(field->selectedText(), "masala dosa");
}

TEST(HostApplication, ProductShortcutsReachTheSystemOpener)
{
    // Under the offscreen platform this test is skipped, since it needs a desktop session.
    if (QGuiApplication::platformName() == u"offscreen")
        GTEST_SKIP() << "needs a desktop session: run under a virtual display with ZEMBIRA_TEST_QPA=xcb";
    // A recording stand-in for the desktop's opener, first on PATH.
    QTemporaryDir bin;
    const QString record = bin.filePath("opened.txt");
    {
        QFile script(bin.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script appends its first argument as one line to the record file, so each opened
        // address can be counted.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.toUtf8() + "'\n");
        script.close();
        // The owner's execute bit lets the shell run the script when it is found on PATH.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    // Putting the temporary directory ahead of the old PATH makes this script the xdg-open that is
    // found first.
    qputenv("PATH", bin.path().toUtf8() + ':' + oldPath);

    TestEnv env;
    FirebaseApp::resetForTests();
    HostApplication host;
    host.launch();
    MainWindow &window = host.mainWindow();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);

    const QStringList expected = {host.delegate().websiteUrl(), host.delegate().websiteUrl() + "/#products"};
    QStringList lines;
    // The opener runs outside the test's own process, so the record file is polled until both
    // addresses have arrived.
    const bool arrived = pollUntil([&] {
        QFile f(record);
        lines = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                            : QStringList();
        return lines.size() >= 2;
    });
    // PATH is restored before any assertion, because a failing ASSERT returns at once and would
    // leave it changed.
    qputenv("PATH", oldPath);
    ASSERT_TRUE(arrived) << lines.join(',').toStdString();
    // Both lists are sorted because the two addresses may be recorded in either order.
    std::sort(lines.begin(), lines.end());
    QStringList sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(lines, sorted);
}
