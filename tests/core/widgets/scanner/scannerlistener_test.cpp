#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/widgets/scanner/scannerlistener.h"
#include "core/widgets/scanner/scannerlistenerhook.h"
#include "manualscannerclock.h"
#include "testenv.h"

namespace {
// A window with a button holding the focus and a listener on a clock the test moves.
struct ScannerWorld
{
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("Pay"), &window);
    std::shared_ptr<ManualScannerClock> clock = std::make_shared<ManualScannerClock>();
    QStringList scans;
    ScannerListener *listener = nullptr;

    ScannerWorld()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        clock->now = 1000;
        listener = new ScannerListener(
            &window, [this](const QString &code) { scans << code; }, ManualScannerClock::of(clock));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        button->setFocus();
    }

    // Types each key `gap` ms after the previous one, as a scanner (or a person) would.
    void type(const QString &keys, qint64 gap, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        for (const QChar c : keys) {
            clock->advance(gap);
            QTest::keyClick(window.windowHandle(), c.toLatin1(), mods);
        }
    }
    void key(Qt::Key k, qint64 gap)
    {
        clock->advance(gap);
        QTest::keyClick(window.windowHandle(), k);
    }
    // Keys typed `pace` ms apart from the stamp `typedAt` on into the window that has the keyboard,
    // all read now: as an application busy for a moment reads the keys typed meanwhile. Answers
    // the stamp after the last.
    qint64 typedEarlier(const QString &keys, qint64 typedAt, qint64 pace)
    {
        for (const QChar c : keys) {
            clock->lag = clock->now - typedAt;
            keyIntoTheFocus(c);
            typedAt += pace;
        }
        clock->lag = 0;
        return typedAt;
    }
    // Keys typed `pace` ms apart from the stamp `typedAt` on while the application is busy: they wait,
    // typed but not read, until the listener asks for the input waiting or the test reads it.
    void typedUnread(const QString &keys, qint64 typedAt, qint64 pace)
    {
        for (const QChar c : keys) {
            clock->typedUnread(typedAt, [c] { keyIntoTheFocus(c); });
            typedAt += pace;
        }
    }
    // A key into the window that has the keyboard; "\n" is the Enter.
    static void keyIntoTheFocus(QChar c)
    {
        if (c == u'\n')
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        else
            QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
    }
    // Types as Qt's X11 backend delivers keys that reach it together: a doubled character's release
    // and its next press share a millisecond, and both are flagged as auto-repeats.
    void typeTogether(const QString &keys)
    {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QString text(keys[i]);
            const int key = QKeySequence(text)[0].key();
            const bool doubled = i > 0 && keys[i - 1] == keys[i];
            if (!doubled)
                clock->advance(1);
            // Into the window that has the keyboard, the listener's or a dialog over it.
            QWindow *to = QGuiApplication::focusWindow();
            qt_handleKeyEvent(to, QEvent::KeyPress, key, Qt::NoModifier, text, doubled);
            const bool doubledNext = i + 1 < keys.size() && keys[i + 1] == keys[i];
            qt_handleKeyEvent(to, QEvent::KeyRelease, key, Qt::NoModifier, text, doubledNext);
        }
        processEvents();
    }
};
} // namespace

TEST(ScannerListener, BurstsEndedByEnterWithinTheGap)
{
    const struct
    {
        const char *name;
        std::function<void(ScannerWorld &)> keys;
        QStringList scans;
    } cases[] = {
        {"a 100 ms gap is kept",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("8901234"), 100);
             w.key(Qt::Key_Return, 100);
         },
         {"8901234"}},
        {"101 ms before Enter drops the buffer",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("8901234"), 5);
             w.key(Qt::Key_Return, 101);
         },
         {}},
        {"101 ms inside a code keeps only the later part",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("12"), 5);
             w.type(QStringLiteral("3"), 101);
             w.type(QStringLiteral("4"), 100);
             w.key(Qt::Key_Return, 5);
         },
         {"34"}},
        {"Enter alone does nothing", [](ScannerWorld &w) { w.key(Qt::Key_Return, 5); }, {}},
        {"one character then Enter",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("7"), 5);
             w.key(Qt::Key_Return, 5);
         },
         {"7"}},
        {"the keypad Enter and Tab do not end a code; keys without a character still time",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("12"), 5);
             w.key(Qt::Key_Enter, 5);
             w.key(Qt::Key_Tab, 5);
             w.key(Qt::Key_Shift, 90);
             w.type(QStringLiteral("3"), 90);
             w.key(Qt::Key_Return, 5);
         },
         {"123"}},
        {"Control, Alt and Meta keys are left out, and do not count for the timing",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("1"), 5);
             w.type(QStringLiteral("p"), 60, Qt::ControlModifier);
             w.type(QStringLiteral("d"), 60, Qt::AltModifier);
             w.type(QStringLiteral("m"), 60, Qt::MetaModifier);
             w.type(QStringLiteral("2"), 10);
             w.key(Qt::Key_Return, 5);
         },
         {"2"}},
        {"modified keys inside a fast code",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("1"), 5);
             w.type(QStringLiteral("p"), 5, Qt::ControlModifier);
             w.type(QStringLiteral("2"), 5);
             w.key(Qt::Key_Return, 5);
         },
         {"12"}},
        {"two codes in a row",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("AB-1"), 5);
             w.key(Qt::Key_Return, 5);
             w.type(QStringLiteral("AB-2"), 5);
             w.key(Qt::Key_Return, 5);
         },
         {"AB-1", "AB-2"}},
    };
    for (const auto &c : cases) {
        ScannerWorld w;
        c.keys(w);
        EXPECT_EQ(w.scans, c.scans) << c.name;
    }
}

namespace {
// A focusable view that records the keys it is given but for Control, Alt, Shift and Meta alone:
// "A" pressed, "~A" released, "A*" repeated.
struct KeyLog : QWidget
{
    std::vector<std::string> keys;
    using QWidget::QWidget;
    // Tab is logged like any key and leaves the focus here.
    bool focusNextPrevChild(bool) override { return false; }
    void keyPressEvent(QKeyEvent *event) override { log(*event, ""); }
    void keyReleaseEvent(QKeyEvent *event) override { log(*event, "~"); }
    void log(const QKeyEvent &event, const std::string &prefix)
    {
        if (event.key() == Qt::Key_Control || event.key() == Qt::Key_Alt || event.key() == Qt::Key_Shift ||
            event.key() == Qt::Key_Meta)
            return;
        keys.push_back(prefix + QKeySequence(event.keyCombination()).toString().toStdString() +
                       (event.isAutoRepeat() ? "*" : ""));
    }
};

KeyLog *focusedKeyLog(ScannerWorld &w)
{
    auto *view = new KeyLog(&w.window);
    view->setFocusPolicy(Qt::StrongFocus);
    w.window.layout()->addWidget(view);
    view->show();
    view->setFocus();
    return view;
}

std::string keyName(Qt::Key key)
{
    return QKeySequence(QKeyCombination(key)).toString().toStdString();
}

std::vector<std::string> pressesOnly(const std::vector<std::string> &keys)
{
    std::vector<std::string> presses;
    for (const std::string &key : keys)
        if (!key.starts_with('~'))
            presses.push_back(key);
    return presses;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

// A view that asked for nothing gets every key; one that acts on Enter is spared a scan's closing
// Enter; one that acts on single keys is spared every key of a scan, and gets the cashier's own
// printable keys once the burst's gap has passed.
TEST(ScannerListener, AScansClosingEnterIsKeptOnlyFromAViewThatAskedForIt)
{
    const struct
    {
        const char *name;
        void (*ask)(QWidget *);
        std::vector<std::string> beforeTheGap;
        std::vector<std::string> afterTheGap;
    } cases[] = {
        {"not asked", nullptr, {"A", "1", "Return", "Return", "Down", "7"}, {}},
        {"scan ends", ScannerListener::keepScanEndsFrom, {"A", "1", "Return", "Down", "7"}, {}},
        {"scans", ScannerListener::keepScansFrom, {"Return", "Down"}, {"7"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        if (c.ask)
            c.ask(view);
        ASSERT_EQ(QApplication::focusWidget(), view);
        w.type(QStringLiteral("A1"), 5);
        w.key(Qt::Key_Return, 5);   // ends the scan "A1"
        w.key(Qt::Key_Return, 500); // the cashier's own
        w.key(Qt::Key_Down, 500);
        w.type(QStringLiteral("7"), 500);
        EXPECT_EQ(w.scans, QStringList{"A1"});
        EXPECT_EQ(pressesOnly(view->keys), c.beforeTheGap);
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(pressesOnly(view->keys), c.beforeTheGap + c.afterTheGap);
    }
}

// On a view spared every key of a scan: what it is handed comes whole (each press with its release)
// and in the order typed, and keys that cannot be part of a code are not held.
TEST(ScannerListener, KeysHeldFromAViewReachItInOrderOnceTheGapHasPassed)
{
    const auto keyEvent = [](ScannerWorld &w, QEvent::Type type, int key, const QString &text, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
        QCoreApplication::sendEvent(w.window.windowHandle(), &event);
    };
    const struct
    {
        const char *name;
        std::function<void(ScannerWorld &)> keys;
        QStringList scans;
        std::vector<std::string> beforeTheGap;
        std::vector<std::string> afterTheGap;
    } cases[] = {
        {"a scan with - and + and letters reaches it not at all",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("AB-12"), 5);
             w.key(Qt::Key_Return, 5);
             w.type(QStringLiteral("u+3"), 5);
             w.key(Qt::Key_Return, 5);
         },
         {"AB-12", "u+3"},
         {},
         {}},
        {"the cashier's quick keys come in order after the gap, each press before its release",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("-"), 500);
             w.type(QStringLiteral("-U"), 60);
         },
         {},
         {},
         {"-", "~-", "-", "~-", "U", "~U"}},
        {"keys held by Control or Alt pass at once; an arrow comes after the keys typed before it",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("-"), 500);
             w.type(QStringLiteral("c"), 5, Qt::ControlModifier);
             w.type(QStringLiteral("d"), 5, Qt::AltModifier);
             w.key(Qt::Key_Up, 5);
         },
         {},
         {"Ctrl+C", "~Ctrl+C", "Alt+D", "~Alt+D", "-", "~-", "Up", "~Up"},
         {}},
        {"an auto-repeat comes after the keys typed before it, and a release the listener holds no press of "
         "passes at once",
         [keyEvent](ScannerWorld &w) {
             w.clock->advance(500);
             keyEvent(w, QEvent::KeyPress, Qt::Key_Minus, QStringLiteral("-"), false);
             // The keyboard's repeat delay, its gap's wake not run yet.
             w.clock->now += 500;
             keyEvent(w, QEvent::KeyPress, Qt::Key_Minus, QStringLiteral("-"), true);
             keyEvent(w, QEvent::KeyRelease, Qt::Key_Plus, QStringLiteral("+"), false);
             keyEvent(w, QEvent::KeyRelease, Qt::Key_Minus, QStringLiteral("-"), false);
         },
         {},
         {"-", "-*", "~+", "~-"},
         {}},
        {"a code with doubled characters that came together is one scan",
         [](ScannerWorld &w) {
             w.typeTogether(QStringLiteral("AB-11"));
             w.key(Qt::Key_Return, 1);
             w.typeTogether(QStringLiteral("8901122334455"));
             w.key(Qt::Key_Return, 1);
         },
         {"AB-11", "8901122334455"},
         {},
         {}},
        {"a key after the gap follows the held ones even when the clock's wake is late",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("U"), 500);
             w.clock->now += 500; // past the gap, its wake not run yet
             w.key(Qt::Key_Down, 0);
         },
         {},
         {"U", "~U", "Down", "~Down"},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        ScannerListener::keepScansFrom(view);
        ASSERT_EQ(QApplication::focusWidget(), view);
        c.keys(w);
        EXPECT_EQ(w.scans, c.scans);
        EXPECT_EQ(view->keys, c.beforeTheGap);
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(view->keys, c.beforeTheGap + c.afterTheGap);
    }
}

// Whatever a scanner never sends and that acts ends the burst: the keys held until then reach the
// view first, in order, and a following Enter closes no code. A tap, a touch or a dialog does so
// after the cashier's keys, typed at a person's pace. Under a cover they are dropped, now and when
// their gap passes.
TEST(ScannerListener, HeldKeysActBeforeWhatEndsTheirBurst)
{
    using Action = std::function<void(ScannerWorld &, bool &covered)>;
    struct Row
    {
        Action action;
        std::vector<std::string> presses;
        qint64 pace = 5; // between the held keys
    };
    const auto keyRow = [](Qt::Key key) {
        return Row{[key](ScannerWorld &w, bool &) { w.key(key, 5); }, {"1", "-", keyName(key)}};
    };
    // A person's keys, then the tap or dialog a moment later.
    const auto personsRow = [](Action action) {
        return Row{[action](ScannerWorld &w, bool &covered) {
                       w.clock->advance(60);
                       action(w, covered);
                   },
                   {"1", "-"},
                   60};
    };
    const Row cases[] = {
        keyRow(Qt::Key_F1),
        keyRow(Qt::Key_F12),
        keyRow(Qt::Key_F35),
        keyRow(Qt::Key_Left),
        keyRow(Qt::Key_Right),
        keyRow(Qt::Key_Down),
        keyRow(Qt::Key_Home),
        keyRow(Qt::Key_End),
        keyRow(Qt::Key_PageUp),
        keyRow(Qt::Key_PageDown),
        keyRow(Qt::Key_Insert),
        keyRow(Qt::Key_Delete),
        keyRow(Qt::Key_Backspace),
        keyRow(Qt::Key_Escape),
        personsRow([](ScannerWorld &, bool &) {
            QWidget other;
            other.resize(100, 100);
            other.show();
            QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
        }),
        personsRow([](ScannerWorld &w, bool &) {
            QPointingDevice *screen = QTest::createTouchDevice();
            QTest::touchEvent(w.window.windowHandle(), screen).press(0, QPoint(5, 5));
            QTest::touchEvent(w.window.windowHandle(), screen).release(0, QPoint(5, 5));
        }),
        personsRow([](ScannerWorld &w, bool &) {
            // The cover below counts a modal dialog: it is not one yet when it is told it shows.
            QDialog dialog(&w.window);
            dialog.open();
            processEvents();
        }),
        {[](ScannerWorld &w, bool &covered) {
             covered = true;
             w.clock->advance(ScannerListener::maxGapMs + 1);
             covered = false;
         },
         {}},
        {[](ScannerWorld &w, bool &covered) {
             covered = true;
             w.key(Qt::Key_Down, 5);
             covered = false;
         },
         {"Down"}},
    };
    int row = 0;
    for (const Row &c : cases) {
        SCOPED_TRACE(row++);
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        ScannerListener::keepScansFrom(view);
        bool covered = false;
        w.listener->setCovered([&covered] { return covered || QApplication::activeModalWidget(); });
        ASSERT_EQ(QApplication::focusWidget(), view);
        w.clock->advance(500);
        w.type(QStringLiteral("1-"), c.pace);
        c.action(w, covered);
        EXPECT_EQ(pressesOnly(view->keys), c.presses);
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(pressesOnly(view->keys), c.presses);
        EXPECT_TRUE(w.scans.isEmpty());
    }
}

namespace {
// Keys into the window that has the keyboard now, as a scanner's reach whatever window is up.
void typeIntoTheFocus(ScannerWorld &w, const QString &keys, qint64 gap)
{
    for (const QChar c : keys) {
        w.clock->advance(gap);
        QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
    }
}
void enterIntoTheFocus(ScannerWorld &w, qint64 gap)
{
    w.clock->advance(gap);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
    processEvents();
}

// A dialog over the window, with a view of its own that logs what reaches it.
struct Cover
{
    std::unique_ptr<QDialog> dialog;
    KeyLog *view = nullptr;

    explicit Cover(QWidget *parent)
        : dialog(std::make_unique<QDialog>(parent))
    {
        view = new KeyLog(dialog.get());
        view->setFocusPolicy(Qt::StrongFocus);
        (new QVBoxLayout(dialog.get()))->addWidget(view);
    }
};
} // namespace

// A code in flight (keys that came at a scanner's pace) stays one code through a tap, a touch or a
// dialog coming up: none of its keys reaches the view that has the focus nor the dialog, and its
// rest and Enter are kept from a dialog that took the keyboard. Before the cashier's own lone key,
// a tap hands the key over; a dialog coming up right after it drops it instead, as it cannot be
// told from the start of a code.
TEST(ScannerListener, ACodeInFlightStaysWholeThroughATapOrADialog)
{
    enum class Up { nothing, dialogKeepingTheKeyboardHere, modalDialog, dialogTakingTheKeyboard };
    const struct
    {
        const char *name;
        QString first;
        std::function<void(ScannerWorld &, QWidget &other)> tap;
        Up up;
        QString rest;
        QStringList scans;
        std::vector<std::string> view;
    } cases[] = {
        {"a click in another window",
         QStringLiteral("AB-"),
         [](ScannerWorld &, QWidget &other) {
             QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
         },
         Up::nothing, QStringLiteral("12"), {"AB-12"}, {}},
        {"a click on the focused view",
         QStringLiteral("AB-"),
         [](ScannerWorld &w, QWidget &) {
             QWidget *view = QApplication::focusWidget();
             QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {},
                               view->mapTo(&w.window, view->rect().center()));
         },
         Up::nothing, QStringLiteral("12"), {"AB-12"}, {}},
        {"a touch",
         QStringLiteral("AB-"),
         [](ScannerWorld &w, QWidget &) {
             QPointingDevice *screen = QTest::createTouchDevice();
             QTest::touchEvent(w.window.windowHandle(), screen).press(0, QPoint(5, 5));
             QTest::touchEvent(w.window.windowHandle(), screen).release(0, QPoint(5, 5));
         },
         Up::nothing, QStringLiteral("12"), {"AB-12"}, {}},
        {"a dialog that leaves the keyboard here", QStringLiteral("AB-"), {}, Up::dialogKeepingTheKeyboardHere,
         QStringLiteral("12"), {"AB-12"}, {}},
        {"a modal dialog", QStringLiteral("AB-"), {}, Up::modalDialog, QStringLiteral("12"), {"AB-12"}, {}},
        {"a modeless dialog that takes the keyboard", QStringLiteral("AB-"), {}, Up::dialogTakingTheKeyboard,
         QStringLiteral("12"), {"AB-12"}, {}},
        {"a modal dialog right after a lone key", QStringLiteral("U"), {}, Up::modalDialog, QStringLiteral("5"),
         {"U5"}, {}},
        {"a dialog that leaves the keyboard here right after a lone key", QStringLiteral("U"), {},
         Up::dialogKeepingTheKeyboardHere, QStringLiteral("5"), {"U5"}, {}},
        {"a click right after a lone key",
         QStringLiteral("U"),
         [](ScannerWorld &w, QWidget &) {
             QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
         },
         Up::nothing, QString(), {}, {"U"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Another window of the application, up before the keys come.
        QWidget other;
        other.setAttribute(Qt::WA_ShowWithoutActivating);
        other.resize(100, 100);
        other.show();
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        ScannerListener::keepScansFrom(view);
        w.listener->setCovered([] { return QApplication::activeModalWidget() != nullptr; });
        ASSERT_EQ(QApplication::focusWidget(), view);
        w.clock->advance(500);
        w.type(c.first, 1);
        w.clock->advance(1);
        if (c.tap)
            c.tap(w, other);
        Cover cover(&w.window);
        switch (c.up) {
        case Up::nothing:
            break;
        case Up::dialogKeepingTheKeyboardHere:
            cover.dialog->setAttribute(Qt::WA_ShowWithoutActivating);
            cover.dialog->show();
            // The test platform activates every window it shows.
            w.window.activateWindow();
            break;
        case Up::modalDialog:
            cover.dialog->open();
            break;
        case Up::dialogTakingTheKeyboard:
            cover.dialog->show();
            cover.dialog->activateWindow();
            break;
        }
        processEvents();
        if (c.up == Up::modalDialog || c.up == Up::dialogTakingTheKeyboard) {
            ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == cover.view; }));
        } else {
            ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == view; }));
        }
        if (!c.rest.isEmpty()) {
            typeIntoTheFocus(w, c.rest, 1);
            enterIntoTheFocus(w, 1);
        }
        EXPECT_EQ(w.scans, c.scans);
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(pressesOnly(view->keys), c.view);
        EXPECT_EQ(cover.view->keys, std::vector<std::string>{});
        EXPECT_EQ(cover.dialog->isVisible(), c.up != Up::nothing);
    }
}

// A shortcut of a chord acts after the keys typed before it, as they were typed before it; a chord
// without a shortcut inside a code leaves it whole.
TEST(ScannerListener, AChordsShortcutFindsTheKeysTypedBeforeItDone)
{
    ScannerWorld w;
    KeyLog *view = focusedKeyLog(w);
    ScannerListener::keepScansFrom(view);
    std::vector<std::string> seenByTheShortcut;
    auto *quit = new QAction(&w.window);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    w.window.addAction(quit);
    QObject::connect(quit, &QAction::triggered, view, [&] { seenByTheShortcut = pressesOnly(view->keys); });
    w.clock->advance(500);
    w.type(QStringLiteral("+"), 1);
    w.type(QStringLiteral("q"), 40, Qt::ControlModifier);
    EXPECT_EQ(seenByTheShortcut, std::vector<std::string>{"+"});

    w.type(QStringLiteral("1"), 500);
    w.type(QStringLiteral("]"), 1, Qt::ControlModifier);
    w.type(QStringLiteral("2"), 1);
    w.key(Qt::Key_Return, 1);
    EXPECT_EQ(w.scans, QStringList{"12"});
}

// What a scanner may send inside a code keeps today's handling: a Tab, a dead key, Control+] (the
// group separator of some codes) or the keypad Enter neither ends the code nor hands its keys to
// the view; the key itself passes at once.
TEST(ScannerListener, KeysAScannerMaySendKeepTheCodeWhole)
{
    const struct
    {
        const char *name;
        std::function<void(ScannerWorld &)> keys;
        QString scan;
        std::vector<std::string> passed;
    } cases[] = {
        {"a Tab after the code",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("AB-1"), 5);
             w.key(Qt::Key_Tab, 5);
         },
         QStringLiteral("AB-1"),
         {"Tab"}},
        {"a dead key inside it",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("1"), 5);
             w.clock->advance(5);
             for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                 QKeyEvent dead(type, Qt::Key_Dead_Circumflex, Qt::NoModifier, QString());
                 QCoreApplication::sendEvent(w.window.windowHandle(), &dead);
             }
             w.type(QStringLiteral("2"), 5);
         },
         QStringLiteral("12"),
         {keyName(Qt::Key_Dead_Circumflex)}},
        {"Control+] inside it",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("1"), 5);
             w.type(QStringLiteral("]"), 5, Qt::ControlModifier);
             w.type(QStringLiteral("2"), 5);
         },
         QStringLiteral("12"),
         {"Ctrl+]"}},
        {"the keypad Enter inside it",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("1"), 5);
             w.clock->advance(5);
             QTest::keyClick(w.window.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
             w.type(QStringLiteral("2"), 5);
         },
         QStringLiteral("12"),
         {"Num+Enter"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        ScannerListener::keepScansFrom(view);
        w.clock->advance(500);
        c.keys(w);
        EXPECT_EQ(pressesOnly(view->keys), c.passed);
        w.key(Qt::Key_Return, 5);
        EXPECT_EQ(w.scans, QStringList{c.scan});
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(pressesOnly(view->keys), c.passed);
    }
}

// A scanner never holds a key down: a repeat ends the burst like any key it never sends.
TEST(ScannerListener, ARepeatEndsTheBurstAndReleasesAreIgnored)
{
    ScannerWorld w;
    QWindow *win = w.window.windowHandle();
    const auto send = [&](QEvent::Type type, int key, const QString &text, bool autoRepeat) {
        w.clock->advance(5);
        QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(win, &event);
    };
    send(QEvent::KeyPress, Qt::Key_1, QStringLiteral("1"), false);
    // A held key repeats after the keyboard's repeat delay.
    w.clock->advance(495);
    send(QEvent::KeyPress, Qt::Key_1, QStringLiteral("1"), true);
    send(QEvent::KeyRelease, Qt::Key_1, QStringLiteral("1"), false);
    send(QEvent::KeyPress, Qt::Key_2, QStringLiteral("2"), false);
    send(QEvent::KeyRelease, Qt::Key_Return, QString(), false);
    EXPECT_TRUE(w.scans.isEmpty());
    send(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), false);
    EXPECT_EQ(w.scans, QStringList{"2"});
}

TEST(ScannerListener, EditableFieldsKeepTheirKeys)
{
    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
        bool scanned;
    } cases[] = {
        {"line edit", [](QWidget *p) { return new QLineEdit(p); }, false},
        {"text edit", [](QWidget *p) { return new QTextEdit(p); }, false},
        {"plain text edit", [](QWidget *p) { return new QPlainTextEdit(p); }, false},
        {"editable combo box",
         [](QWidget *p) {
             auto *c = new QComboBox(p);
             c->setEditable(true);
             return c;
         },
         false},
        {"spin box", [](QWidget *p) { return new QSpinBox(p); }, false},
        {"read-only line edit",
         [](QWidget *p) {
             auto *e = new QLineEdit(p);
             e->setReadOnly(true);
             return e;
         },
         true},
        {"plain combo box", [](QWidget *p) { return new QComboBox(p); }, true},
    };
    for (const auto &c : cases) {
        ScannerWorld w;
        QWidget *field = c.make(&w.window);
        w.window.layout()->addWidget(field);
        field->setFocus();
        ASSERT_TRUE(pollUntil([&] { return field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()); }))
            << c.name;
        w.type(QStringLiteral("42"), 5);
        w.key(Qt::Key_Return, 5);
        EXPECT_EQ(w.scans, c.scanned ? QStringList{"42"} : QStringList{}) << c.name;
        if (auto *line = qobject_cast<QLineEdit *>(field); line && !line->isReadOnly()) {
            EXPECT_EQ(line->text(), "42") << "the field still gets every key";
        }
    }
}

TEST(ScannerListener, GoesWithItsScope)
{
    ScannerWorld w;
    QStringList other;
    auto *scope = new QWidget(&w.window);
    new ScannerListener(
        scope, [&](const QString &code) { other << code; }, ManualScannerClock::of(w.clock));
    delete scope;
    w.type(QStringLiteral("99"), 5);
    w.key(Qt::Key_Return, 5);
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(w.scans, QStringList{"99"});
}

TEST(ScannerListener, TheRegisterHookInstallsOneForItsScope)
{
    TestEnv env;
    QWidget window;
    QStringList hooked;
    auto hook = env.container().read(scannerListenerHookProvider);
    auto *scope = new QWidget(&window);
    QPointer<QObject> listener = hook->install(scope, [&](const QString &code) { hooked << code; });
    ASSERT_NE(qobject_cast<ScannerListener *>(listener), nullptr);
    EXPECT_EQ(listener->parent(), scope);
    delete scope;
    EXPECT_TRUE(listener.isNull());
    EXPECT_EQ(hook->install(nullptr, [](const QString &) {}), nullptr);
}

// Keys are timed by when they were typed (their stamps), not by when the application read them: a
// code typed while the application was busy, read late and together, stays one code, through a tap
// or a dialog read late too, and through a wake of the gap that came late. Keys typed with a gap
// between them are handed over as they always were, and a person's keys read late act in order.
TEST(ScannerListener, ACodeReadLateIsJudgedByWhenItWasTyped)
{
    enum class Midway { nothing, tap, dialog };
    const struct
    {
        const char *name;
        qint64 busy; // how long the application did not read keys, after "A-"
        Midway midway = Midway::nothing;
        bool lateWake = false; // the gap's wake runs before the keys typed meanwhile are read
        QStringList scans{"A-B12"};
        std::vector<std::string> view{};
    } cases[] = {
        {"busy 50 ms", 50},
        {"busy 150 ms", 150},
        {"busy 150 ms, the wake late", 150, Midway::nothing, true},
        {"busy 50 ms, a tap in the code", 50, Midway::tap},
        {"busy 50 ms, then a dialog", 50, Midway::dialog},
        {"busy 150 ms, a tap in the code, the wake late", 150, Midway::tap, true},
        {"busy 150 ms, then a dialog, the wake late", 150, Midway::dialog, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        ScannerListener::keepScansFrom(view);
        w.listener->setCovered([] { return QApplication::activeModalWidget() != nullptr; });
        w.clock->advance(500);
        const qint64 start = w.clock->now;
        qint64 typed = w.typedEarlier(QStringLiteral("A-"), start, 2);
        w.clock->now += c.busy;
        if (c.lateWake)
            w.clock->advance(0);
        typed = w.typedEarlier(QStringLiteral("B"), typed, 2);
        Cover cover(&w.window);
        if (c.midway == Midway::tap) {
            w.clock->lag = w.clock->now - typed++;
            QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
            w.clock->lag = 0;
        } else if (c.midway == Midway::dialog) {
            // Read a moment after the keys before it, as a dialog the code's keys did not bring up.
            w.clock->now += 40;
            cover.dialog->open();
            ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == cover.view; }));
        }
        w.typedEarlier(QStringLiteral("12\n"), typed, 2);
        EXPECT_EQ(w.scans, c.scans);
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(pressesOnly(view->keys), c.view);
        EXPECT_EQ(cover.view->keys, std::vector<std::string>{});
    }
}

TEST(ScannerListener, KeysTypedApartAreHandedOverWhenEverTheyAreRead)
{
    // The wake on time: the gap passed and nothing was waiting, so "A-" was the cashier's.
    {
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        ScannerListener::keepScansFrom(view);
        w.clock->advance(500);
        const qint64 start = w.clock->now;
        w.typedEarlier(QStringLiteral("A-"), start, 2);
        w.clock->advance(150);
        EXPECT_EQ(pressesOnly(view->keys), (std::vector<std::string>{"A", "-"}));
        w.typedEarlier(QStringLiteral("B12\n"), start + 150, 2);
        EXPECT_EQ(w.scans, QStringList{"B12"});
    }
    // A late wake with nothing read behind it hands the keys over a scanner's pace later.
    {
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        ScannerListener::keepScansFrom(view);
        w.clock->advance(500);
        w.typedEarlier(QStringLiteral("A-"), w.clock->now, 2);
        w.clock->now += 150;
        w.clock->advance(0);
        EXPECT_EQ(pressesOnly(view->keys), std::vector<std::string>{});
        w.clock->advance(ScannerListener::scannerPaceMs);
        EXPECT_EQ(pressesOnly(view->keys), (std::vector<std::string>{"A", "-"}));
        EXPECT_TRUE(w.scans.isEmpty());
    }
    // A person's keys, typed 60 ms apart and read late together, act in the order typed, before
    // the arrow typed after them.
    {
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        ScannerListener::keepScansFrom(view);
        w.clock->advance(500);
        const qint64 typed = w.typedEarlier(QStringLiteral("1-U"), w.clock->now, 60);
        w.clock->now += 200;
        w.clock->lag = w.clock->now - typed;
        QTest::keyClick(w.window.windowHandle(), Qt::Key_Down);
        w.clock->lag = 0;
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(pressesOnly(view->keys), (std::vector<std::string>{"1", "-", "U", "Down"}));
        EXPECT_TRUE(w.scans.isEmpty());
    }
}

// Over a cover (a question with a field and a default button): a code whose doubled characters came
// together, flagged as repeats, is one scan, nothing of it typed or answered; the cashier's "500" and
// Enter, at a person's pace, are typed in order and then answer.
TEST(ScannerListener, OverACoverOnlyAScannersCodeIsKeptFromTheField)
{
    for (const bool scanner : {true, false}) {
        SCOPED_TRACE(scanner ? "a scanner's code" : "the cashier's keys");
        ScannerWorld w;
        w.listener->setCovered([] { return QApplication::activeModalWidget() != nullptr; });
        QDialog question(&w.window);
        auto *field = new QLineEdit(&question);
        auto *ok = new QPushButton(QStringLiteral("OK"), &question);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &question, &QDialog::accept);
        auto *column = new QVBoxLayout(&question);
        column->addWidget(field);
        column->addWidget(ok);
        question.open();
        ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == field; }));
        w.clock->advance(500);
        if (scanner) {
            w.typeTogether(QStringLiteral("8901122334455"));
            w.clock->advance(1);
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        } else {
            w.typedEarlier(QStringLiteral("500\n"), w.clock->now, 60);
        }
        processEvents();
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(w.scans, scanner ? QStringList{QStringLiteral("8901122334455")} : QStringList{});
        EXPECT_EQ(field->text(), scanner ? QString() : QStringLiteral("500"));
        EXPECT_EQ(question.result(), scanner ? QDialog::Rejected : QDialog::Accepted);
    }
}

namespace {
// A question over the window, as a page or dialog covers the register: a field with the keyboard and
// a default OK. The listener counts it as a cover while it is modal.
struct Question
{
    QDialog dialog;
    QLineEdit *field = new QLineEdit(&dialog);
    // What the field held when OK was pressed.
    std::optional<QString> answered;

    explicit Question(ScannerWorld &w)
        : dialog(&w.window)
    {
        w.listener->setCovered([] { return QApplication::activeModalWidget() != nullptr; });
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, [this] {
            answered = field->text();
            dialog.accept();
        });
        auto *column = new QVBoxLayout(&dialog);
        column->addWidget(field);
        column->addWidget(ok);
        dialog.open();
        EXPECT_TRUE(pollUntil([&] { return QApplication::focusWidget() == field; }));
    }
};
} // namespace

// The application busy from 15 ms after a key of a code on (after its first key, in its middle, or
// just before its Enter) until after the gap's wake was due: the wake, run 1 to 31 ms late, first
// reads the keys typed meanwhile, so the code stays whole and nothing of it reaches the view that
// keeps scans or the question's field.
TEST(ScannerListener, AWakeReadsTheKeysTypedBeforeItBeforeItJudges)
{
    const QString code = QStringLiteral("A-B12\n");
    for (const bool overAQuestion : {false, true})
        for (const int readFirst : {1, 3, 5})
            for (const qint64 late : {1, 10, 29, 31}) {
                SCOPED_TRACE(std::string(overAQuestion ? "over a question" : "on a view that keeps scans") +
                             ", busy after " + std::to_string(readFirst) + " keys, the wake " +
                             std::to_string(late) + " ms late");
                ScannerWorld w;
                KeyLog *view = focusedKeyLog(w);
                ScannerListener::keepScansFrom(view);
                std::unique_ptr<Question> question = overAQuestion ? std::make_unique<Question>(w) : nullptr;
                w.clock->advance(500);
                typeIntoTheFocus(w, code.left(readFirst), 2);
                const qint64 lastRead = w.clock->now;
                w.typedUnread(code.mid(readFirst), lastRead + 15, 2);
                // The application comes back after the wake was due: the wake runs first, then the
                // application reads whatever the wake left waiting.
                w.clock->now = lastRead + ScannerListener::maxGapMs + 1 + late;
                w.clock->advance(0);
                w.clock->readWaiting();
                processEvents();
                w.clock->advance(ScannerListener::maxGapMs + 1);
                EXPECT_EQ(w.scans, QStringList{QStringLiteral("A-B12")});
                EXPECT_EQ(view->keys, std::vector<std::string>{});
                if (question) {
                    EXPECT_EQ(question->field->text(), QString());
                    EXPECT_FALSE(question->answered);
                }
            }
}

// Keys the wake handed over end their burst: keys typed before the gap's end that still come after
// it (read later than the wake could know) start a burst of their own, so no key acts both as typed
// and as part of a code.
TEST(ScannerListener, KeysHandedOverEndTheirBurst)
{
    for (const bool overAQuestion : {false, true}) {
        SCOPED_TRACE(overAQuestion ? "over a question" : "on a view that keeps scans");
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        ScannerListener::keepScansFrom(view);
        std::unique_ptr<Question> question = overAQuestion ? std::make_unique<Question>(w) : nullptr;
        w.clock->advance(500);
        typeIntoTheFocus(w, QStringLiteral("A-"), 2);
        const qint64 lastRead = w.clock->now;
        w.clock->advance(ScannerListener::maxGapMs + 1);
        w.typedEarlier(QStringLiteral("B12\n"), lastRead + 15, 2);
        processEvents();
        EXPECT_EQ(w.scans, QStringList{QStringLiteral("B12")});
        if (question) {
            EXPECT_EQ(question->field->text(), QStringLiteral("A-"));
            EXPECT_FALSE(question->answered);
        } else {
            EXPECT_EQ(pressesOnly(view->keys), (std::vector<std::string>{"A", "-"}));
        }
    }
}

namespace {
// When each of a person's keys (not their Enter) reached a field, by the test's clock.
struct Arrivals : QObject
{
    std::shared_ptr<ManualScannerClock> clock;
    std::vector<qint64> at;

    Arrivals(QWidget *field, std::shared_ptr<ManualScannerClock> c)
        : QObject(field), clock(std::move(c))
    {
        field->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress && key->key() != Qt::Key_Return)
            at.push_back(clock->now);
        return false;
    }
};
} // namespace

// Over a question a person's keys reach its field in the order typed, none later than 250 ms after
// it was typed, and their Enter answers after them, whatever their rhythm: quick pairs, a name with
// quick letters, keys too slow to be one burst, a key held down until it repeats.
TEST(ScannerListener, OverACoverAPersonsKeysReachTheFieldSoonAndInOrder)
{
    enum Kind { click, press, repeat, release };
    struct Key
    {
        qint64 after; // ms after the key before
        QChar key;    // "\n" the Enter
        Kind kind = click;
    };
    const struct
    {
        const char *name;
        std::vector<Key> keys;
        QString typed;
    } cases[] = {
        {"500, Enter 60 ms apart", {{0, u'5'}, {60, u'0'}, {60, u'0'}, {60, u'\n'}}, QStringLiteral("500")},
        {"5 and 0 20 ms apart, Enter 80 ms later", {{0, u'5'}, {20, u'0'}, {80, u'\n'}}, QStringLiteral("50")},
        {"Ravi with a quick v and i",
         {{0, u'R'}, {120, u'a'}, {120, u'v'}, {22, u'i'}, {85, u'\n'}},
         QStringLiteral("Ravi")},
        {"100 150 ms apart, then Enter", {{0, u'1'}, {150, u'0'}, {150, u'0'}, {150, u'\n'}}, QStringLiteral("100")},
        {"5000 90 ms apart, then Enter",
         {{0, u'5'}, {90, u'0'}, {90, u'0'}, {90, u'0'}, {90, u'\n'}},
         QStringLiteral("5000")},
        {"a held 5 repeating every 40 ms, Enter 40 ms after its release",
         {{0, u'5', press},
          {500, u'5', repeat},
          {40, u'5', repeat},
          {40, u'5', repeat},
          {40, u'5', repeat},
          {40, u'5', release},
          {40, u'\n'}},
         QStringLiteral("55555")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScannerWorld w;
        Question question(w);
        const auto *arrivals = new Arrivals(question.field, w.clock);
        w.clock->advance(500);
        std::vector<qint64> typedAt;
        for (const Key &key : c.keys) {
            w.clock->advance(key.after);
            if (key.kind == click) {
                ScannerWorld::keyIntoTheFocus(key.key);
            } else {
                const QString text(key.key);
                QKeyEvent event(key.kind == release ? QEvent::KeyRelease : QEvent::KeyPress, QKeySequence(text)[0].key(),
                                Qt::NoModifier, text, key.kind == repeat);
                QCoreApplication::sendEvent(QGuiApplication::focusWindow(), &event);
            }
            if (key.key != u'\n' && key.kind != release)
                typedAt.push_back(w.clock->now);
            processEvents();
        }
        w.clock->advance(300);
        processEvents();
        EXPECT_EQ(question.answered, std::optional<QString>(c.typed));
        EXPECT_EQ(arrivals->at.size(), typedAt.size());
        for (size_t i = 0; i < std::min(typedAt.size(), arrivals->at.size()); ++i)
            EXPECT_LE(arrivals->at[i] - typedAt[i], 250) << "key " << i;
        EXPECT_TRUE(w.scans.isEmpty());
    }
}
