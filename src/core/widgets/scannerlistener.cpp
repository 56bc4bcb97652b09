#include "core/widgets/scannerlistener.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    // A dialog is told it shows before it takes the keyboard: what was typed before it acts first.
    if (event->type() == QEvent::Show && watched->isWidgetType() && comesOver(*static_cast<QWidget *>(watched))) {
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
        // shortcuts, and an open list takes Enter right there. A code's closing Enter it is spared
        // is claimed for it instead, so that the press comes and is kept here.
        if (closesAScanKeptFromTheFocus(key)) {
            event->accept();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool ScannerListener::endsTheBurst(const QKeyEvent &event)
{
    // Control, Meta and Alt keep out of codes altogether (some codes carry Control+]).
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    if (event.isAutoRepeat())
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
    return event.key() == Qt::Key_Return && !event.isAutoRepeat() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) && focus &&
           keepsScanEndsOf(focus) && !isTypingIntoField() && !m_buffer.isEmpty() &&
           m_clock.now() - m_lastKeyDown <= maxGapMs;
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
    if (event.type() == QEvent::KeyRelease && event.key() == Qt::Key_Return && !event.isAutoRepeat() &&
        std::exchange(m_keptScanEnd, false))
        return true;
    if (event.type() == QEvent::KeyPress)
        m_keptScanEnd = false;
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    if (endsTheBurst(event))
        handOver();
    if (isTypingIntoField())
        return false;
    if (event.isAutoRepeat())
        return false;
    if (event.type() != QEvent::KeyPress) {
        // A held key's release follows its press, so the control never sees one without the other.
        const auto press = std::find_if(m_held.begin(), m_held.end(), [&event](const HeldKey &held) {
            return held.event->type() == QEvent::KeyPress && held.event->key() == event.key();
        });
        if (press == m_held.end())
            return false;
        hold(press->control, event);
        return true;
    }

    const qint64 now = m_clock.now();
    // The cashier's keys, should a late timer not have handed them over yet: before this one.
    if (now - m_lastKeyDown > maxGapMs)
        handOver();
    m_lastKeyDown = now;

    QWidget *focus = QApplication::focusWidget();
    if (event.key() == Qt::Key_Return) {
        if (m_buffer.isEmpty())
            return false;
        const QString code = m_buffer;
        m_buffer.clear();
        m_held.clear();
        // Read before the scan is handled, which may move the focus.
        const bool keep = focus && keepsScanEndsOf(focus);
        m_keptScanEnd = keep;
        m_onScan(code);
        return keep;
    }
    const QString text = printable(event.text());
    m_buffer += text;
    if (text.isEmpty() || !focus || !focus->property(keepsScans).toBool())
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

const Provider<ScannerListenerHook>
    scannerListenerHookProvider(QStringLiteral("scannerListenerHookProvider"), [](ProviderContainer &) {
        auto hook = std::make_shared<ScannerListenerHook>();
        hook->install = [](QWidget *scope, ScannerListenerHook::OnScan onScan) -> QObject * {
            return scope ? new ScannerListener(scope, std::move(onScan)) : nullptr;
        };
        return hook;
    });
