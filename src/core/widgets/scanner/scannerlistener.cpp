#include "core/widgets/scanner/scannerlistener.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

#include "core/widgets/scanner/heldkeys.h"
#include "core/widgets/scanner/scannerkeys.h"

namespace {
constexpr char keepsScanEnds[] = "scannerKeepsScanEnds";
constexpr char keepsScans[] = "scannerKeepsScans";
constexpr char letsScansIn[] = "scannerLetsScansIn";
constexpr char keepsScansOut[] = "scannerKeepsScansOut";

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
} // namespace

ScannerListener::ScannerListener(QWidget *scope, OnScan onScan, Clock clock)
    : QObject(scope), m_scope(scope), m_onScan(std::move(onScan)), m_clock(clock.orDefaults(this)),
      m_burst(ScannerMoment{0, m_clock.now()})
{
    setObjectName(QStringLiteral("scannerListener"));
    m_held = new HeldKeys(
        m_clock, [this](const QWidget *control) { return dropsKeyFor(control); }, this);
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
        if (!keys.isEmpty() && (keys[0].keyboardModifiers() & scannerChordKeys))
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
        if (!m_burst.cameAtAScannersRate(momentOf(*event)))
            handOver();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return handleKey(*static_cast<QKeyEvent *>(event));
    case QEvent::ShortcutOverride: {
        const auto &key = *static_cast<const QKeyEvent *>(event);
        const ScannerMoment at = momentOf(key);
        // A window shortcut acts on this event, before any press comes.
        if (m_keys.endsTheBurst(key, at))
            handOver();
        // Before a key is pressed the focused control is asked whether it takes it ahead of the
        // shortcuts, and an open list takes Enter right there. A code's closing Enter it is spared,
        // or a key held or kept to judge its burst whole, is claimed for it instead, so that the
        // press comes and is kept here. The press is judged again when it comes (handleKey,
        // handleKeyJudgedWhole), and both judgements must agree: a code's Enter claimed here but let
        // pass there would reach its control after all, one let pass here but kept there could act
        // on a shortcut first.
        if (closesAScanKeptFromTheFocus(key, at) || isKeptToJudgeWhole(key, at)) {
            event->accept();
            return true;
        }
        // A person's Enter there, and a shortcut on it, act after the keys typed before.
        if (key.key() == Qt::Key_Return && judgesWhole())
            handOver();
        return false;
    }
    default:
        return false;
    }
}

ScannerMoment ScannerListener::momentOf(const QEvent &event) const
{
    return {m_clock.stamp(static_cast<const QInputEvent &>(event)), m_clock.now()};
}

bool ScannerListener::closesAScanKeptFromTheFocus(const QKeyEvent &event, const ScannerMoment &at) const
{
    const QWidget *focus = QApplication::focusWidget();
    return event.key() == Qt::Key_Return && !m_keys.isRepeat(event, at) && !(event.modifiers() & scannerChordKeys) &&
           focus && keepsScanEndsOf(focus) && !isTypingIntoField() && m_burst.closesByTheGap(at);
}

bool ScannerListener::isUnderACover() const
{
    if (m_covered && m_covered())
        return true;
    if (m_covers.empty())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *window = focus ? focus->window() : QApplication::activeWindow();
    return window && std::any_of(m_covers.begin(), m_covers.end(),
                                 [window](const QPointer<QWidget> &cover) { return cover == window; });
}

bool ScannerListener::judgesWhole() const
{
    if (isUnderACover())
        return !isTypingIntoCodeField();
    const QWidget *focus = QApplication::focusWidget();
    return focus && focus->property(keepsScansOut).toBool();
}

bool ScannerListener::isKeptToJudgeWhole(const QKeyEvent &event, const ScannerMoment &at) const
{
    if ((event.modifiers() & scannerChordKeys) || m_keys.isRepeat(event, at) || !judgesWhole())
        return false;
    if (event.key() == Qt::Key_Return)
        return m_burst.cameAtAScannersRate(at);
    return !scannerPrintable(event.text()).isEmpty();
}

void ScannerListener::endCode(bool keepItsEnter)
{
    const QString code = m_burst.take();
    m_held->drop();
    m_covers.clear();
    m_keptScanEnd = keepItsEnter;
    m_onScan(code);
}

void ScannerListener::onCoverShown(QWidget *cover)
{
    // A dialog has no time stamp of its own: it is timed by when the keys were read.
    const ScannerMoment shown{0, m_clock.now()};
    const bool justTyped =
        !m_burst.isEmpty() && !m_burst.isAPersons() && msBetween(m_burst.lastCharacter(), shown) <= scannerPaceMs;
    if (!m_burst.cameAtAScannersRate(shown) && !justTyped) {
        handOver();
        return;
    }
    // Held keys never act under the dialog, nor are they looked up apart from the rest of the code.
    m_held->drop();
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

void ScannerListener::letScansInto(QWidget *field)
{
    field->setProperty(letsScansIn, true);
}

void ScannerListener::keepScansOutOf(QWidget *field)
{
    field->setProperty(keepsScansOut, true);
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

bool ScannerListener::isTypingIntoCodeField() const
{
    return isTypingIntoField() && QApplication::focusWidget()->property(letsScansIn).toBool();
}

bool ScannerListener::dropsKeyFor(const QWidget *control) const
{
    return m_scope && (control == m_scope || m_scope->isAncestorOf(control)) && m_covered && m_covered();
}

bool ScannerListener::handleKey(const QKeyEvent &event)
{
    const ScannerMoment at = momentOf(event);
    const bool press = event.type() == QEvent::KeyPress;
    const bool repeat = m_keys.isRepeat(event, at);
    m_keys.note(event, at);
    if (!press && event.key() == Qt::Key_Return && !repeat && std::exchange(m_keptScanEnd, false))
        return true;
    if (press)
        m_keptScanEnd = false;
    if (event.modifiers() & scannerChordKeys)
        return false;
    if (m_keys.endsTheBurst(event, at))
        handOver();
    // A held key's release follows its press, so the control never sees one without the other.
    if (!press)
        return !repeat && m_held->holdReleaseOf(event);
    if (repeat)
        return false;
    if (judgesWhole())
        return handleKeyJudgedWhole(event, at);
    if (isTypingIntoField())
        return false;

    // The cashier's keys, should a late wake not have handed them over yet: before this one.
    if (m_burst.hasEndedBy(at))
        handOver();
    QWidget *focus = QApplication::focusWidget();
    if (event.key() == Qt::Key_Return) {
        const bool closes = m_burst.closesByTheGap(at);
        m_burst.note(at);
        if (!closes)
            return false;
        // Read before the scan is handled, which may move the focus.
        const bool keep = focus && keepsScanEndsOf(focus);
        endCode(keep);
        return keep;
    }
    m_burst.note(at);
    const QString text = scannerPrintable(event.text());
    if (text.isEmpty())
        return false;
    m_burst.add(text, at);
    if (!focus || !focus->property(keepsScans).toBool())
        return false;
    hold(focus, event);
    return true;
}

bool ScannerListener::handleKeyJudgedWhole(const QKeyEvent &event, const ScannerMoment &at)
{
    if (m_burst.hasEndedBy(at))
        handOver();
    // Only a burst at a scanner's rate is a code: a person's Enter, after keys typed slower or after
    // none, acts after them.
    if (event.key() == Qt::Key_Return) {
        const bool code = m_burst.cameAtAScannersRate(at);
        m_burst.note(at);
        if (!code) {
            handOver();
            return false;
        }
        endCode(true);
        return true;
    }
    // Told a person's from the keys before this one: theirs act first, and the rest of it passes.
    if (m_burst.becomesAPersonsAt(at))
        m_held->release();
    m_burst.note(at);
    const QString text = scannerPrintable(event.text());
    if (text.isEmpty())
        return false;
    m_burst.add(text, at);
    if (m_burst.isAPersons())
        return false;
    QWidget *receiver = QApplication::focusWidget();
    hold(receiver ? receiver : QApplication::activeWindow(), event);
    return true;
}

void ScannerListener::hold(QWidget *control, const QKeyEvent &event)
{
    m_held->hold(control, event);
    wakeToJudge();
}

void ScannerListener::wakeToJudge()
{
    m_held->wakeAt(m_burst.nextLook(judgesWhole(), m_clock.now()), [this] { judgeWithoutAKey(); });
}

void ScannerListener::judgeWithoutAKey()
{
    const ScannerMoment now{0, m_clock.now()};
    if (m_burst.hasEndedBy(now))
        handOver();
    else if (judgesWhole() && m_burst.becomesAPersonsAt(now))
        m_held->release();
    else
        wakeToJudge(); // the timer came early, or the burst may still be a code
}

void ScannerListener::handOver()
{
    // Cleared first: a control acting on a key may run an event loop, and keys typed meanwhile
    // start a burst of their own.
    m_burst.take();
    m_covers.clear();
    m_held->release();
}

void ScannerListener::setCovered(std::function<bool()> covered)
{
    m_covered = std::move(covered);
}
