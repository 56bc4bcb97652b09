#include "core/widgets/scannerlistener.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
constexpr char keepsScanEnds[] = "scannerKeepsScanEnds";
constexpr char keepsScans[] = "scannerKeepsScans";

qint64 steadyMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Whether the control asked to be spared a scanned code's closing Enter, alone or with the code.
bool keepsScanEndsOf(const QWidget *control)
{
    return control->property(keepsScanEnds).toBool() || control->property(keepsScans).toBool();
}

// A dialog or window of its own, not a list, menu or tip that opens over a control.
bool comesOver(const QWidget &widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Dialog || type == Qt::Sheet || type == Qt::Window);
}

// The key's character, or nothing for keys without a printable one (arrows, Shift, Tab, Escape).
QString printable(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return {};
    return text;
}
} // namespace

ScannerListener::ScannerListener(QWidget *scope, OnScan onScan, Clock clock)
    : QObject(scope), m_onScan(std::move(onScan)), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("scannerListener"));
    if (!m_clock.now)
        m_clock.now = steadyMs;
    if (!m_clock.wake)
        m_clock.wake = [this](qint64 ms, std::function<void()> due) {
            QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, this, std::move(due));
        };
    m_lastKeyDown = m_clock.now();
    qApp->installEventFilter(this);
}

ScannerListener::~ScannerListener()
{
    qApp->removeEventFilter(this);
}

bool ScannerListener::eventFilter(QObject *watched, QEvent *event)
{
    // A dialog is told it shows before it takes the keyboard.
    if (event->type() == QEvent::Show && watched->isWidgetType() && comesOver(*static_cast<QWidget *>(watched))) {
        onCoverShown(static_cast<QWidget *>(watched));
        return false;
    }
    // A shortcut of a chord is about to act (the window's Quit, a menu's): it finds the keys typed
    // before it done. A chord that acts on nothing (a code's Control+]) keeps the burst whole.
    if (event->type() == QEvent::Shortcut) {
        const QKeySequence keys = static_cast<QShortcutEvent *>(event)->key();
        if (!keys.isEmpty() &&
            (keys[0].keyboardModifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)))
            handOver();
        return false;
    }
    // Every keyboard, mouse and touch event reaches its window first and only once; the widgets
    // it is then passed on to would show the same event again.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        // A tap during a code leaves it whole; before the cashier's own keys, they act first.
        if (!isCodeInFlight())
            handOver();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return handleKey(*static_cast<QKeyEvent *>(event));
    case QEvent::ShortcutOverride: {
        const auto &key = *static_cast<const QKeyEvent *>(event);
        // A window shortcut acts on this event, before any press comes.
        if (endsTheBurst(key))
            handOver();
        // Before a key is pressed the focused control is asked whether it takes it ahead of the
        // shortcuts, and an open list takes Enter right there. A code's closing Enter it is spared,
        // or a key of a code kept from a dialog, is claimed for it instead, so that the press comes
        // and is kept here.
        if (closesAScanKeptFromTheFocus(key) || isKeptFromACover(key)) {
            event->accept();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool ScannerListener::isRepeat(const QKeyEvent &event) const
{
    if (!event.isAutoRepeat())
        return false;
    const auto press = m_lastPressOf.constFind(event.key());
    return press == m_lastPressOf.cend() || m_clock.now() - *press > maxGapMs;
}

bool ScannerListener::endsTheBurst(const QKeyEvent &event) const
{
    // Control, Meta and Alt keep out of codes altogether (some codes carry Control+]).
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    if (isRepeat(event))
        return true;
    if (event.type() == QEvent::KeyRelease)
        return false;
    const int key = event.key();
    return (key >= Qt::Key_F1 && key <= Qt::Key_F35) || (key >= Qt::Key_Left && key <= Qt::Key_Down) ||
           key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
           key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_Escape;
}

bool ScannerListener::closesAScanKeptFromTheFocus(const QKeyEvent &event) const
{
    const QWidget *focus = QApplication::focusWidget();
    return event.key() == Qt::Key_Return && !isRepeat(event) &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) && focus &&
           keepsScanEndsOf(focus) && !isTypingIntoField() && !m_buffer.isEmpty() &&
           m_clock.now() - m_lastKeyDown <= maxGapMs;
}

bool ScannerListener::isCodeInFlight() const
{
    return m_codeKeys >= 2 && m_atScannerPace && m_clock.now() - m_lastKeyDown <= maxGapMs;
}

bool ScannerListener::isKeptFromACover(const QKeyEvent &event) const
{
    if (m_covers.empty() || m_buffer.isEmpty() || m_clock.now() - m_lastKeyDown > maxGapMs || isRepeat(event) ||
        (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)))
        return false;
    if (event.key() != Qt::Key_Return && printable(event.text()).isEmpty())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *window = focus ? focus->window() : QApplication::activeWindow();
    return window && std::any_of(m_covers.begin(), m_covers.end(),
                                 [window](const QPointer<QWidget> &cover) { return cover == window; });
}

bool ScannerListener::keepFromACover(const QKeyEvent &event)
{
    m_lastKeyDown = m_clock.now();
    if (event.key() == Qt::Key_Return) {
        endCode(true);
        return true;
    }
    addToCode(printable(event.text()), m_lastKeyDown);
    m_keptFromCovers.push_back(event.key());
    return true;
}

void ScannerListener::addToCode(const QString &text, qint64 now)
{
    if (m_buffer.isEmpty()) {
        m_codeKeys = 0;
        m_atScannerPace = true;
    } else if (now - m_lastCodeKey > scannerPaceMs) {
        m_atScannerPace = false;
    }
    ++m_codeKeys;
    m_lastCodeKey = now;
    m_buffer += text;
}

void ScannerListener::endCode(bool keepItsEnter)
{
    const QString code = std::exchange(m_buffer, {});
    m_held.clear();
    m_covers.clear();
    m_keptScanEnd = keepItsEnter;
    m_onScan(code);
}

void ScannerListener::onCoverShown(QWidget *cover)
{
    const bool justTyped = !m_buffer.isEmpty() && m_clock.now() - m_lastCodeKey <= scannerPaceMs;
    if (!isCodeInFlight() && !justTyped) {
        handOver();
        return;
    }
    // Held keys never act under the dialog, nor are they looked up apart from the rest of the code.
    m_held.clear();
    m_covers.emplace_back(cover);
}

void ScannerListener::keepScanEndsFrom(QWidget *view)
{
    view->setProperty(keepsScanEnds, true);
}

void ScannerListener::keepScansFrom(QWidget *control)
{
    control->setProperty(keepsScans, true);
}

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
    const bool press = event.type() == QEvent::KeyPress;
    const bool repeat = isRepeat(event);
    if (press && !event.isAutoRepeat())
        m_lastPressOf.insert(event.key(), m_clock.now());
    if (!press && event.key() == Qt::Key_Return && !repeat && std::exchange(m_keptScanEnd, false))
        return true;
    if (press)
        m_keptScanEnd = false;
    if (!press) {
        const auto kept = std::find(m_keptFromCovers.begin(), m_keptFromCovers.end(), event.key());
        if (kept != m_keptFromCovers.end()) {
            m_keptFromCovers.erase(kept);
            return true;
        }
    }
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    if (endsTheBurst(event))
        handOver();
    if (press && isKeptFromACover(event))
        return keepFromACover(event);
    if (isTypingIntoField())
        return false;
    if (repeat)
        return false;
    if (!press) {
        // A held key's release follows its press, so the control never sees one without the other.
        const auto held = std::find_if(m_held.begin(), m_held.end(), [&event](const HeldKey &key) {
            return key.event->type() == QEvent::KeyPress && key.event->key() == event.key();
        });
        if (held == m_held.end())
            return false;
        hold(held->control, event);
        return true;
    }

    const qint64 now = m_clock.now();
    // The cashier's keys, should a late timer not have handed them over yet: before this one.
    if (now - m_lastKeyDown > maxGapMs) {
        handOver();
        // A release that never came (its dialog went first) keeps no later one of that key.
        m_keptFromCovers.clear();
    }
    m_lastKeyDown = now;

    QWidget *focus = QApplication::focusWidget();
    if (event.key() == Qt::Key_Return) {
        if (m_buffer.isEmpty())
            return false;
        // Read before the scan is handled, which may move the focus.
        const bool keep = focus && keepsScanEndsOf(focus);
        endCode(keep);
        return keep;
    }
    const QString text = printable(event.text());
    if (text.isEmpty())
        return false;
    addToCode(text, now);
    if (!focus || !focus->property(keepsScans).toBool())
        return false;
    hold(focus, event);
    wakeAfterTheGap();
    return true;
}

void ScannerListener::wakeAfterTheGap()
{
    QPointer<ScannerListener> self(this);
    const quint64 wake = ++m_wakes;
    const qint64 left = m_lastKeyDown + maxGapMs + 1 - m_clock.now();
    m_clock.wake(std::max<qint64>(left, 1), [self, wake] {
        // A later key asked for a later wake.
        if (!self || wake != self->m_wakes || self->m_held.empty())
            return;
        if (self->m_clock.now() - self->m_lastKeyDown > maxGapMs)
            self->releaseHeldKeys();
        else
            self->wakeAfterTheGap(); // the timer came early
    });
}

void ScannerListener::hold(QPointer<QWidget> control, const QKeyEvent &event)
{
    m_held.push_back({std::move(control), std::unique_ptr<QKeyEvent>(event.clone())});
}

void ScannerListener::handOver()
{
    // Cleared first: a control acting on a key may run an event loop, and keys typed meanwhile
    // start a burst of their own.
    m_buffer.clear();
    m_covers.clear();
    releaseHeldKeys();
}

void ScannerListener::setCovered(std::function<bool()> covered)
{
    m_covered = std::move(covered);
}

void ScannerListener::releaseHeldKeys()
{
    // Taken first, for the same reason.
    const std::vector<HeldKey> held = std::exchange(m_held, {});
    for (const HeldKey &key : held) {
        // A key may bring up a cover itself; the ones after it are not delivered under it either.
        if (m_covered && m_covered())
            return;
        if (key.control)
            QCoreApplication::sendEvent(key.control, key.event.get());
    }
}
