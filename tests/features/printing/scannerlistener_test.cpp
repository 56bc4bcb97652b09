/*
 * Tests ScannerListener, which watches key presses under a scope widget and reports a code when a
 * burst of characters is ended by Return. Each key in the burst must come within 100 ms of the
 * previous one on an injected clock. ScannerWorld hands the listener a clock the test moves by
 * hand and collects the reported codes, so every gap is exact. The cases cover which keys end,
 * time or are left out, editable fields that keep their keys, and the closing Return a view may
 * ask to lose. They also cover the listener's lifetime with its scope and the register hook.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "features/inventory/domain/barcoderesolution.h"
#include "features/printing/presentation/scannerlistener.h"
#include "testenv.h"

namespace {
// A window with a button holding the focus and a listener on a clock the test moves.
struct ScannerWorld
{
    QWidget window;
    // A focused plain button, so keys reach a widget that is not editable.
    QPushButton *button = new QPushButton(QStringLiteral("Pay"), &window);
    // Fake time in ms returned by the listener's clock; type and key advance it before each key.
    qint64 now = 1000;
    QStringList scans;
    ScannerListener *listener = nullptr;

    ScannerWorld()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        listener = new ScannerListener(
            &window, [this](const QString &code) { scans << code; }, [this] { return now; });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        button->setFocus();
    }

    // Types each key `gap` ms after the previous one, as a scanner (or a person) would.
    void type(const QString &keys, qint64 gap, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        for (const QChar c : keys) {
            now += gap;
            QTest::keyClick(window.windowHandle(), c.toLatin1(), mods);
        }
    }
    void key(Qt::Key k, qint64 gap)
    {
        now += gap;
        QTest::keyClick(window.windowHandle(), k);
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
             // Exactly 100 ms between keys, and before Enter, still counts as one burst.
             w.type(QStringLiteral("8901234"), 100);
             w.key(Qt::Key_Return, 100);
         },
         {"8901234"}},
        {"101 ms before Enter drops the buffer",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("8901234"), 5);
             // The Enter's own gap is checked too: at 101 ms the buffered code is stale, so
             // nothing is reported.
             w.key(Qt::Key_Return, 101);
         },
         {}},
        {"101 ms inside a code keeps only the later part",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("12"), 5);
             // The 101 ms gap restarts the buffer at "3". "4" at 100 ms and Enter at 5 ms keep it,
             // giving "34".
             w.type(QStringLiteral("3"), 101);
             w.type(QStringLiteral("4"), 100);
             w.key(Qt::Key_Return, 5);
         },
         {"34"}},
        {"Enter alone does nothing", [](ScannerWorld &w) { w.key(Qt::Key_Return, 5); }, {}},
        {"one character then Enter",
         [](ScannerWorld &w) {
             // There is no minimum length: one character is a code.
             w.type(QStringLiteral("7"), 5);
             w.key(Qt::Key_Return, 5);
         },
         {"7"}},
        {"the keypad Enter and Tab do not end a code; keys without a character still time",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("12"), 5);
             w.key(Qt::Key_Enter, 5);
             w.key(Qt::Key_Tab, 5);
             // Shift carries no character but resets the clock. Without it, "3" would come 180 ms
             // after Tab and "12" would be dropped.
             w.key(Qt::Key_Shift, 90);
             w.type(QStringLiteral("3"), 90);
             w.key(Qt::Key_Return, 5);
         },
         {"123"}},
        {"Control, Alt and Meta keys are left out, and do not count for the timing",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("1"), 5);
             // Modified keys neither join the code nor reset the clock. So "2" comes 60 + 60 + 60
             // + 10 = 190 ms after "1" and starts a new buffer.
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
             // At 5 ms gaps the Ctrl key is skipped but the burst holds, giving "12".
             w.type(QStringLiteral("p"), 5, Qt::ControlModifier);
             w.type(QStringLiteral("2"), 5);
             w.key(Qt::Key_Return, 5);
         },
         {"12"}},
        {"two codes in a row",
         [](ScannerWorld &w) {
             w.type(QStringLiteral("AB-1"), 5);
             w.key(Qt::Key_Return, 5);
             // Each Enter clears the buffer, so the second code carries nothing of the first.
             w.type(QStringLiteral("AB-2"), 5);
             w.key(Qt::Key_Return, 5);
         },
         {"AB-1", "AB-2"}},
    };
    for (const auto &c : cases) {
        // A fresh world per case, so no buffer or clock carries over.
        ScannerWorld w;
        c.keys(w);
        EXPECT_EQ(w.scans, c.scans) << c.name;
    }
}

TEST(ScannerListener, AScansClosingEnterIsKeptOnlyFromAViewThatAskedForIt)
{
    // Records the keys it is given.
    struct KeyLog : QWidget
    {
        QList<int> keys;
        using QWidget::QWidget;
        void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
    };
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        ScannerWorld w;
        auto *view = new KeyLog(&w.window);
        view->setFocusPolicy(Qt::StrongFocus);
        w.window.layout()->addWidget(view);
        view->show();
        if (asked)
            ScannerListener::keepScanEndsFrom(view);
        view->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), view);
        w.type(QStringLiteral("A1"), 5);
        w.key(Qt::Key_Return, 5);   // ends the scan "A1"
        w.key(Qt::Key_Return, 500); // the cashier's own
        w.key(Qt::Key_Down, 500);
        EXPECT_EQ(w.scans, QStringList{"A1"});
        QList<int> expected{Qt::Key_A, Qt::Key_1};
        if (!asked)
            expected << Qt::Key_Return;
        // A Return with an empty buffer, and other keys, pass through in both cases.
        expected << Qt::Key_Return << Qt::Key_Down;
        EXPECT_EQ(view->keys, expected);
    }
}

TEST(ScannerListener, RepeatsAndReleasesAreIgnored)
{
    ScannerWorld w;
    QWindow *win = w.window.windowHandle();
    const auto send = [&](QEvent::Type type, int key, const QString &text, bool autoRepeat) {
        w.now += 5;
        QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(win, &event);
    };
    send(QEvent::KeyPress, Qt::Key_1, QStringLiteral("1"), false);
    // The autorepeat press is ignored, else the code would read "112".
    send(QEvent::KeyPress, Qt::Key_1, QStringLiteral("1"), true);
    send(QEvent::KeyRelease, Qt::Key_1, QStringLiteral("1"), false);
    send(QEvent::KeyPress, Qt::Key_2, QStringLiteral("2"), false);
    // A release of Return ends nothing; only a press does.
    send(QEvent::KeyRelease, Qt::Key_Return, QString(), false);
    EXPECT_TRUE(w.scans.isEmpty());
    send(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), false);
    EXPECT_EQ(w.scans, QStringList{"12"});
}

TEST(ScannerListener, EditableFieldsKeepTheirKeys)
{
    // Fields that take typed text keep the keys and nothing is scanned. A read-only line edit and
    // a non-editable combo box do not count as editable.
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
        // An editable combo box may pass focus to its inner line edit, so focus anywhere inside
        // the field counts.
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
    // A second listener owned by scope, with its own sink.
    new ScannerListener(
        scope, [&](const QString &code) { other << code; }, [&] { return w.now; });
    // Deleting the scope takes its listener with it, so only the window's listener still reports.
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
    // install returns a guarded pointer to a ScannerListener parented to the scope.
    QPointer<QObject> listener = hook->install(scope, [&](const QString &code) { hooked << code; });
    ASSERT_NE(qobject_cast<ScannerListener *>(listener), nullptr);
    EXPECT_EQ(listener->parent(), scope);
    delete scope;
    EXPECT_TRUE(listener.isNull());
    // A null scope installs nothing and returns null.
    EXPECT_EQ(hook->install(nullptr, [](const QString &) {}), nullptr);
}
