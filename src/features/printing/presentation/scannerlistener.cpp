/*
 * Collects the keys of a keyboard-wedge scanner into codes through an application-wide event
 * filter. The constructor installs the filter on qApp and the destructor removes it, so every key
 * event in the application passes through eventFilter, which hands only window-level key events on
 * to handleKey. handleKey builds m_buffer from printable characters and clears it when more than
 * maxGapMs passed since the previous counted press. On Return it hands the buffer to onScan. A
 * dynamic property that keepScanEndsFrom sets on a view decides whether that closing Return is
 * swallowed.
 */
#include "features/printing/presentation/scannerlistener.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>


namespace {
// Name of the dynamic property that keepScanEndsFrom sets; handleKey reads it from the focused
// widget at the moment a code ends.
constexpr char keepsScanEnds[] = "scannerKeepsScanEnds";

// Default clock: one QElapsedTimer started on the first call, so values count milliseconds from
// then and only differences between them matter.
qint64 steadyMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// The key's character, or nothing for keys without a printable one (arrows, Shift, Tab, Escape).
QString printable(const QString &text)
{
    // One control character rejects the whole text; Tab's text "\t", for example, yields an empty
    // string and leaves the buffer as it was.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return {};
    return text;
}
} // namespace

// A caller can pass its own clock, and an empty one falls back to steadyMs. The QObject parent is
// scope, so deleting scope deletes the listener, and its destructor takes the filter off the
// application.
ScannerListener::ScannerListener(QWidget *scope, OnScan onScan, Clock clock)
    : QObject(scope), m_onScan(std::move(onScan)), m_clock(clock ? std::move(clock) : Clock(steadyMs))
{
    setObjectName(QStringLiteral("scannerListener"));
    // Starting the gap timer now means the first key after construction is measured from
    // construction, not from zero.
    m_lastKeyDown = m_clock();
    qApp->installEventFilter(this);
}

ScannerListener::~ScannerListener()
{
    qApp->removeEventFilter(this);
}

bool ScannerListener::eventFilter(QObject *watched, QEvent *event)
{
    // Every keyboard event reaches its window first and only once; the widgets it is then passed
    // on to would show the same key again.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType())
        return handleKey(*static_cast<QKeyEvent *>(event));
    return false;
}

void ScannerListener::keepScanEndsFrom(QWidget *view)
{
    view->setProperty(keepsScanEnds, true);
}

// Looks only at the focused widget's type. Editable line, text and plain-text edits, editable
// combo boxes and writable spin boxes count as fields; any other widget, or no focus, does not.
bool ScannerListener::isTypingIntoField()
{
    const QWidget *w = QApplication::focusWidget();
    if (!w)
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    return false;
}

bool ScannerListener::handleKey(const QKeyEvent &event)
{
    // Keys going into a field are left to it and touch neither the buffer nor the gap timer.
    if (isTypingIntoField())
        return false;
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    // Releases and auto-repeats return before the gap timer is updated, so only fresh presses
    // count as scanner keys.
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return false;

    const qint64 now = m_clock();
    // Example: presses at 0, 30 and 250 ms. The last gap is 250 - 30 = 220, above 100, so the
    // first two characters are dropped and the code starts again at the third.
    if (now - m_lastKeyDown > maxGapMs)
        m_buffer.clear();
    m_lastKeyDown = now;

    // Only Key_Return ends a code. The keypad Enter's text is a control character, so it adds
    // nothing to the buffer and ends nothing.
    if (event.key() == Qt::Key_Return) {
        // An Enter with nothing buffered is a person's Enter and passes through untouched.
        if (m_buffer.isEmpty())
            return false;
        const QString code = m_buffer;
        m_buffer.clear();
        // Read before the scan is handled, which may move the focus.
        const QWidget *focus = QApplication::focusWidget();
        const bool keep = focus && focus->property(keepsScanEnds).toBool();
        m_onScan(code);
        // True keeps the closing Return from the marked view. Unmarked views still receive it.
        return keep;
    }
    m_buffer += printable(event.text());
    return false;
}

// A null scope gets no listener and the hook answers null, because the listener needs a parent to
// be deleted with.
const Provider<ScannerListenerHook>
    scannerListenerHookProvider(QStringLiteral("scannerListenerHookProvider"), [](ProviderContainer &) {
        auto hook = std::make_shared<ScannerListenerHook>();
        hook->install = [](QWidget *scope, ScannerListenerHook::OnScan onScan) -> QObject * {
            return scope ? new ScannerListener(scope, std::move(onScan)) : nullptr;
        };
        return hook;
    });
