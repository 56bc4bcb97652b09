/*
 * Tests ScannerListener, which reports a burst of quickly typed characters closed by Return as one
 * scanned code, and decides which of those keys still reach the focused widget. Every case builds
 * its own ScannerWorld, so no partly typed code or reported scan carries over between cases. Time
 * comes only from a ManualScannerClock that the test moves, so no result depends on real time.
 * Views choose what they are spared through keepScanEndsFrom or keepScansFrom. The last tests
 * cover editable fields, tying the listener's life to its scope widget, and installing it through
 * the register hook.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/widgets/scannerlistener.h"
#include "manualscannerclock.h"
#include "testenv.h"

namespace {
// A window with a button holding the focus and a listener on a clock the test moves.
struct ScannerWorld
{
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("Pay"), &window);
    // Shared with the listener through ManualScannerClock::of, so a gap the test advances here is
    // the same gap the listener measures.
    std::shared_ptr<ManualScannerClock> clock = std::make_shared<ManualScannerClock>();
    // Each code the listener reports, appended in the order reported.
    QStringList scans;
    ScannerListener *listener = nullptr;

    ScannerWorld()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        // Each key advances the clock before it is sent, so the first key of a case is stamped
        // 1000 plus its gap.
        clock->now = 1000;
        // The listener watches the whole window and reports into scans.
        listener = new ScannerListener(
            &window, [this](const QString &code) { scans << code; }, ManualScannerClock::of(clock));
        // The window is shown and made active before focus is set, so clicks sent to its window
        // handle reach the focused widget.
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        button->setFocus();
    }

    // Types each key `gap` ms after the previous one, as a scanner (or a person) would.
    void type(const QString &keys, qint64 gap, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Only Latin-1 characters can be typed this way, since each goes through toLatin1. For
        // example, type("12", 5) from 1000 stamps "1" at 1005 and "2" at 1010.
        for (const QChar c : keys) {
            clock->advance(gap);
            QTest::keyClick(window.windowHandle(), c.toLatin1(), mods);
        }
    }
    // Sends a key with no character of its own, such as Return or an arrow, under the same rule:
    // the clock moves first.
    void key(Qt::Key k, qint64 gap)
    {
        clock->advance(gap);
        QTest::keyClick(window.windowHandle(), k);
    }
};
} // namespace

TEST(ScannerListener, BurstsEndedByEnterWithinTheGap)
{
    // One row per case: a label, the keys to send, and the codes expected in order.
    const struct
    {
        const char *name;
        std::function<void(ScannerWorld &)> keys;
        QStringList scans;
    } cases[] = {
        {"a 100 ms gap is kept",
         [](ScannerWorld &w) {
             // Every gap is exactly 100 ms, Return's included, so the whole code is reported.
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
             // The 101 ms gap before "3" drops "12" and starts a new burst. "4" comes 100 ms later
             // and stays in it, so Return reports "34".
             w.type(QStringLiteral("12"), 5);
             w.type(QStringLiteral("3"), 101);
             w.type(QStringLiteral("4"), 100);
             w.key(Qt::Key_Return, 5);
         },
         {"34"}},
        {"Enter alone does nothing", [](ScannerWorld &w) { w.key(Qt::Key_Return, 5); }, {}},
        {"one character then Enter",
         [](ScannerWorld &w) {
             // A code of one character is enough; there is no minimum length.
             w.type(QStringLiteral("7"), 5);
             w.key(Qt::Key_Return, 5);
         },
         {"7"}},
        {"the keypad Enter and Tab do not end a code; keys without a character still time",
         [](ScannerWorld &w) {
             // Timing trace: Shift comes 90 ms after Tab and "3" comes 90 ms after Shift. If Shift
             // did not reset the gap, "3" would be 180 ms after Tab, "12" would be dropped, and
             // the result would not be "123".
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
             // Timing trace: "2" lands 190 ms after "1". The modified keys between them do not
             // reset the gap, so "1" is dropped. They are also not added to the code, so only "2"
             // is reported.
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
             // The first Return empties the buffer, so the second code starts fresh rather than as
             // "AB-1AB-2".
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
    // One entry per logged event, in arrival order, formatted as the comment above describes.
    std::vector<std::string> keys;
    using QWidget::QWidget;
    // Tab is logged like any key and leaves the focus here.
    bool focusNextPrevChild(bool) override { return false; }
    void keyPressEvent(QKeyEvent *event) override { log(*event, ""); }
    void keyReleaseEvent(QKeyEvent *event) override { log(*event, "~"); }
    void log(const QKeyEvent &event, const std::string &prefix)
    {
        // Bare modifier keys are left out, so the expected lists do not depend on whether modifier
        // presses arrive as events of their own.
        if (event.key() == Qt::Key_Control || event.key() == Qt::Key_Alt || event.key() == Qt::Key_Shift ||
            event.key() == Qt::Key_Meta)
            return;
        // The entry text is QKeySequence's rendering of the combination, for example "Ctrl+C" or
        // "Up".
        keys.push_back(prefix + QKeySequence(event.keyCombination()).toString().toStdString() +
                       (event.isAutoRepeat() ? "*" : ""));
    }
};

// Adds a KeyLog to the window's layout and gives it strong focus. Callers assert the focus before
// typing, because every later expectation depends on it.
KeyLog *focusedKeyLog(ScannerWorld &w)
{
    auto *view = new KeyLog(&w.window);
    view->setFocusPolicy(Qt::StrongFocus);
    w.window.layout()->addWidget(view);
    view->show();
    view->setFocus();
    return view;
}

// Renders a key the same way KeyLog does, so expected lists match the log, for example "F1".
std::string keyName(Qt::Key key)
{
    return QKeySequence(QKeyCombination(key)).toString().toStdString();
}

// Keeps presses and drops releases, which are the entries starting with "~".
std::vector<std::string> pressesOnly(const std::vector<std::string> &keys)
{
    std::vector<std::string> presses;
    for (const std::string &key : keys)
        if (!key.starts_with('~'))
            presses.push_back(key);
    return presses;
}

// Joins the expected keys from before the gap to those after it. a is taken by value, so neither
// argument is changed.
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
        // A null ask means the view registered for nothing.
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
        // A fatal check, because without focus on the view none of the later expectations mean
        // anything.
        ASSERT_EQ(QApplication::focusWidget(), view);
        w.type(QStringLiteral("A1"), 5);
        w.key(Qt::Key_Return, 5);   // ends the scan "A1"
        w.key(Qt::Key_Return, 500); // the cashier's own
        w.key(Qt::Key_Down, 500);
        w.type(QStringLiteral("7"), 500);
        // The scan is reported in every case; what the view asked for changes only what the view
        // receives.
        EXPECT_EQ(w.scans, QStringList{"A1"});
        EXPECT_EQ(pressesOnly(view->keys), c.beforeTheGap);
        // Just past the allowed gap, the burst begun by "7" ends and any held keys are handed
        // over.
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(pressesOnly(view->keys), c.beforeTheGap + c.afterTheGap);
    }
}

// On a view spared every key of a scan: what it is handed comes whole (each press with its release)
// and in the order typed, and keys that cannot be part of a code are not held.
TEST(ScannerListener, KeysHeldFromAViewReachItInOrderOnceTheGapHasPassed)
{
    // Builds a raw key event with chosen text and auto-repeat flag and sends it without moving the
    // clock, which type and key cannot do.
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
             // Nothing is closed by Return here, so after the gap all three presses arrive, each
             // followed by its release.
             w.type(QStringLiteral("-"), 500);
             w.type(QStringLiteral("-U"), 60);
         },
         {},
         {},
         {"-", "~-", "-", "~-", "U", "~U"}},
        {"keys held by Control or Alt pass at once; an arrow comes after the keys typed before it",
         [](ScannerWorld &w) {
             // Ctrl+C and Alt+D are not held, so they arrive ahead of the held "-". Up ends the
             // burst, so "-" is delivered before it, and all of this happens before the gap
             // passes.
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
             // The repeat ends the burst: the held "-" arrives first, then "-*". The release of
             // "+" has no held press, so it passes at once.
             w.clock->advance(500);
             keyEvent(w, QEvent::KeyPress, Qt::Key_Minus, QStringLiteral("-"), false);
             keyEvent(w, QEvent::KeyPress, Qt::Key_Minus, QStringLiteral("-"), true);
             keyEvent(w, QEvent::KeyRelease, Qt::Key_Plus, QStringLiteral("+"), false);
             keyEvent(w, QEvent::KeyRelease, Qt::Key_Minus, QStringLiteral("-"), false);
         },
         {},
         {"-", "-*", "~+", "~-"},
         {}},
        {"a key after the gap follows the held ones even when the clock's wake is late",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("U"), 500);
             w.clock->now += 500; // past the gap, its wake not run yet
             // Down comes with no gap of its own, yet the held "U" still reaches the view before
             // it.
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
        // The full log is compared here, releases included, to check that each press and its
        // release arrive in pairs and in order.
        EXPECT_EQ(view->keys, c.beforeTheGap);
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(view->keys, c.beforeTheGap + c.afterTheGap);
    }
}

// Whatever a scanner never sends and that acts ends the burst: the keys held until then reach the
// view first, in order, and a following Enter closes no code. Under a cover they are dropped, now
// and when their gap passes.
TEST(ScannerListener, HeldKeysActBeforeWhatEndsTheirBurst)
{
    // Builds a row that presses key 5 ms after the held "1-". The view should get "1" and "-"
    // before the key itself.
    const auto keyRow = [](Qt::Key key) {
        return std::pair{[key](ScannerWorld &w, bool &) { w.key(key, 5); },
                         std::vector<std::string>{"1", "-", keyName(key)}};
    };
    // Each action gets the covered flag by reference, so it can raise the cover for just part of
    // what it does.
    const std::pair<std::function<void(ScannerWorld &, bool &covered)>, std::vector<std::string>> cases[] = {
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
        {[](ScannerWorld &, bool &) {
             // A click in another window ends the burst. The held keys arrive and nothing else is
             // pressed on the view.
             QWidget other;
             other.resize(100, 100);
             other.show();
             QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
         },
         {"1", "-"}},
        {[](ScannerWorld &w, bool &) {
             // A touch press and release on the window also ends the burst and hands over the held
             // keys.
             QPointingDevice *screen = QTest::createTouchDevice();
             QTest::touchEvent(w.window.windowHandle(), screen).press(0, QPoint(5, 5));
             QTest::touchEvent(w.window.windowHandle(), screen).release(0, QPoint(5, 5));
         },
         {"1", "-"}},
        {[](ScannerWorld &w, bool &) {
             // The cover below counts a modal dialog: it is not one yet when it is told it shows.
             QDialog dialog(&w.window);
             dialog.open();
             processEvents();
         },
         {"1", "-"}},
        {[](ScannerWorld &w, bool &covered) {
             // Covered while the gap passes, the held keys are dropped rather than delivered.
             covered = true;
             w.clock->advance(ScannerListener::maxGapMs + 1);
             covered = false;
         },
         {}},
        {[](ScannerWorld &w, bool &covered) {
             // Covered when Down ends the burst, the held keys are dropped but Down itself still
             // reaches the view.
             covered = true;
             w.key(Qt::Key_Down, 5);
             covered = false;
         },
         {"Down"}},
    };
    // The rows have no names, so the trace shows the row index instead.
    int row = 0;
    for (const auto &[action, presses] : cases) {
        SCOPED_TRACE(row++);
        ScannerWorld w;
        KeyLog *view = focusedKeyLog(w);
        ScannerListener::keepScansFrom(view);
        bool covered = false;
        // Covered while the flag is set or any modal widget is active.
        w.listener->setCovered([&covered] { return covered || QApplication::activeModalWidget(); });
        ASSERT_EQ(QApplication::focusWidget(), view);
        w.clock->advance(500);
        w.type(QStringLiteral("1-"), 5);
        action(w, covered);
        EXPECT_EQ(pressesOnly(view->keys), presses);
        // Advancing past the gap delivers nothing more: the burst has already ended, so nothing is
        // still held.
        w.clock->advance(ScannerListener::maxGapMs + 1);
        EXPECT_EQ(pressesOnly(view->keys), presses);
        // No Return is sent, so no case reports a scan.
        EXPECT_TRUE(w.scans.isEmpty());
    }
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
        // Presses expected on the view before the closing Return, and still the only ones after
        // the gap.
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
             // The dead key is sent as a raw press and release with empty text, both at the same
             // clock time.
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
             // The keypad modifier is what makes the log show "Num+Enter".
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
        // Return still closes the code after the key that passed, so the key did not end the
        // burst.
        w.key(Qt::Key_Return, 5);
        EXPECT_EQ(w.scans, QStringList{c.scan});
        w.clock->advance(ScannerListener::maxGapMs + 1);
        // The characters of the code are never handed to the view, even once the gap has passed.
        EXPECT_EQ(pressesOnly(view->keys), c.passed);
    }
}

// A scanner never holds a key down: a repeat ends the burst like any key it never sends.
TEST(ScannerListener, ARepeatEndsTheBurstAndReleasesAreIgnored)
{
    ScannerWorld w;
    QWindow *win = w.window.windowHandle();
    // Each event comes 5 ms after the previous one, well inside the gap, so only the event types
    // decide the result.
    const auto send = [&](QEvent::Type type, int key, const QString &text, bool autoRepeat) {
        w.clock->advance(5);
        QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(win, &event);
    };
    send(QEvent::KeyPress, Qt::Key_1, QStringLiteral("1"), false);
    // The repeat ends the burst, so "1" is discarded.
    send(QEvent::KeyPress, Qt::Key_1, QStringLiteral("1"), true);
    // A release neither ends a burst nor adds to it.
    send(QEvent::KeyRelease, Qt::Key_1, QStringLiteral("1"), false);
    send(QEvent::KeyPress, Qt::Key_2, QStringLiteral("2"), false);
    // A Return release does not close a code; only a Return press does.
    send(QEvent::KeyRelease, Qt::Key_Return, QString(), false);
    EXPECT_TRUE(w.scans.isEmpty());
    // "2" started a new burst after the repeat, so it alone is reported.
    send(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), false);
    EXPECT_EQ(w.scans, QStringList{"2"});
}

TEST(ScannerListener, EditableFieldsKeepTheirKeys)
{
    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
        // Whether the listener is expected to report "42" while this field has focus.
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
        // Polled because focus may arrive late, and may land on a child of the field rather than
        // the field itself.
        ASSERT_TRUE(pollUntil([&] { return field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()); }))
            << c.name;
        w.type(QStringLiteral("42"), 5);
        w.key(Qt::Key_Return, 5);
        EXPECT_EQ(w.scans, c.scanned ? QStringList{"42"} : QStringList{}) << c.name;
        // The listener leaves an editable line edit's keys alone, so the digits still end up in
        // its text.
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
    // Owned by scope and not kept anywhere else, so deleting scope deletes the listener.
    new ScannerListener(
        scope, [&](const QString &code) { other << code; }, ManualScannerClock::of(w.clock));
    delete scope;
    w.type(QStringLiteral("99"), 5);
    w.key(Qt::Key_Return, 5);
    EXPECT_TRUE(other.isEmpty());
    // Only the window's own listener reports; the deleted one takes no part.
    EXPECT_EQ(w.scans, QStringList{"99"});
}

TEST(ScannerListener, TheRegisterHookInstallsOneForItsScope)
{
    TestEnv env;
    QWidget window;
    QStringList hooked;
    // Gets the hook from the test environment's container rather than building a listener
    // directly.
    auto hook = env.container().read(scannerListenerHookProvider);
    auto *scope = new QWidget(&window);
    // A QPointer, so the check below can see the listener go away with its scope.
    QPointer<QObject> listener = hook->install(scope, [&](const QString &code) { hooked << code; });
    ASSERT_NE(qobject_cast<ScannerListener *>(listener), nullptr);
    EXPECT_EQ(listener->parent(), scope);
    delete scope;
    EXPECT_TRUE(listener.isNull());
    // With no scope, install creates nothing and returns nullptr.
    EXPECT_EQ(hook->install(nullptr, [](const QString &) {}), nullptr);
}
