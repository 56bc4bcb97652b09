#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/widgets/scanner/scannerclock.h"

class HeldKeys;
class QKeyEvent;

// Turns a keyboard-wedge scanner's bursts into codes: keys that follow each other within 100 ms
// and end with the main Enter key make one call of onScan. It watches every key the application
// receives and passes them on, but for what a focused control asked to be spared: a code's closing
// Enter (keepScanEndsFrom), or every key of a code (keepScansFrom). Keys aimed at an editable text
// field, Control, Meta or Alt chords and releases of keys it let pass are left alone.
// Whatever a scanner never sends and that acts (a function key, an arrow, Home, End, Page Up or
// Down, Insert, Delete, Backspace, Escape, a held key's repeat, a shortcut of a Control, Alt or
// Meta chord) ends the burst: the keys held until then act first, in the order typed. A tap, a
// touch or a dialog coming up ends it too, unless a code is in flight: keys that came at a
// scanner's pace are a code, which goes on to its Enter whole.
// While a page or dialog covers the scope, only keys at a scanner's pace ended by Enter are a code,
// and none of its keys reaches a control, field or button; the cashier's own keys reach theirs in
// order, at most a gap late. Keys are timed by when they were typed (their events' stamps), so a
// code the application reads late stays whole. It lives as long as its scope widget.
class ScannerListener : public QObject
{
    Q_OBJECT
public:
    using OnScan = std::function<void(const QString &code)>;
    using Clock = ScannerClock;

    ScannerListener(QWidget *scope, OnScan onScan, Clock clock = {});
    ~ScannerListener() override;

    static constexpr qint64 maxGapMs = ScannerTiming::gapMs;
    static constexpr qint64 scannerPaceMs = ScannerTiming::paceMs;

    // For a view that acts on Enter while it has the focus (adds its current row to the bill, say)
    // and takes the keyboard where a scanner types: the Enter that closes a scanned code does not
    // reach it, so the scan adds only what was scanned. Every other key, and an Enter the cashier
    // presses, still does.
    static void keepScanEndsFrom(QWidget *view);
    // For a control that acts on single printable keys while it has the focus (+ and - change a
    // bill line, a letter picks an entry of a list): no key of a scanned code reaches it. A code is
    // known only at its closing Enter, so each printable key is held back until its burst ends:
    // with Enter the held keys are dropped (and the Enter kept); after the gap, or at anything that
    // ends the burst, they reach the control in order, so the cashier's own keys come a gap late
    // unless something else comes first. Other keys pass at once.
    static void keepScansFrom(QWidget *control);
    // For a field made for a code or a search: a scanned code is typed into it, also while a page or
    // dialog covers the scope.
    static void letScansInto(QWidget *field);

    // Ends the burst: the held keys reach their controls now, in order, and the next key starts a
    // new one. For an action that takes effect before the listener sees its key, as a window
    // shortcut does, and must find the keys typed before it done.
    void handOver();
    // Tells when the scope is under a page or dialog: a code is then not typed into what covers it,
    // and a key held for the scope's own controls that comes due is dropped, so it never acts on
    // what the cashier no longer sees. Without one the scope is never covered.
    void setCovered(std::function<bool()> covered);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScannerMoment momentOf(const QEvent &event) const;
    // Answers whether the key is kept from its receiver.
    bool handleKey(const QKeyEvent &event);
    // A press while a page or dialog covers the scope, into anything but a field for codes.
    bool handleKeyUnderACover(const QKeyEvent &event, const ScannerMoment &at);
    bool closesAScanKeptFromTheFocus(const QKeyEvent &event, const ScannerMoment &at) const;
    // Whether a press under a cover is held (a printable key) or kept (a code's closing Enter).
    bool isKeptUnderACover(const QKeyEvent &event, const ScannerMoment &at) const;
    // Whether the key ends a burst before it acts: a key a scanner never sends, or a repeat.
    bool endsTheBurst(const QKeyEvent &event, const ScannerMoment &at) const;
    // A key held down repeats only after the keyboard's repeat delay, well past the gap; a key that
    // the platform flags as a repeat sooner after its own press is a scanner's doubled character.
    bool isRepeat(const QKeyEvent &event, const ScannerMoment &at) const;
    // Two or more keys of the burst, each within the scanner's pace of the one before, the last
    // within the gap of `at`.
    bool isCodeInFlight(const ScannerMoment &at) const;
    // A page or dialog covers the scope, or a dialog that came up during the burst has the keyboard.
    bool isUnderACover() const;
    // Adds a key's character to the code, noting whether it came at a scanner's pace.
    void addToCode(const QString &text, const ScannerMoment &at);
    // Hands the code to onScan; the held keys were part of it.
    void endCode(bool keepItsEnter);
    // A dialog or window comes up: a code in flight (or a key that cannot be told from one) goes on
    // and none of it acts under the dialog; otherwise what was typed before it acts first.
    void onCoverShown(QWidget *cover);
    static bool isTypingIntoField();
    bool isTypingIntoCodeField() const;
    // Whether a key held for the control would act on the scope while it is covered.
    bool dropsKeyFor(const QWidget *control) const;

    QPointer<QWidget> m_scope;
    OnScan m_onScan;
    Clock m_clock;
    std::function<bool()> m_covered;
    QString m_buffer;
    ScannerMoment m_lastKeyDown;
    // The buffer's keys: how many, when the last came, and whether each came at a scanner's pace.
    int m_codeKeys = 0;
    ScannerMoment m_lastCodeKey;
    bool m_atScannerPace = true;
    // When each key was last pressed without the repeat flag.
    QHash<int, ScannerMoment> m_lastPressOf;
    // Dialogs that came up during the burst.
    std::vector<QPointer<QWidget>> m_covers;
    HeldKeys *m_held = nullptr;
    // The Enter that closed a code was kept, and so is its release.
    bool m_keptScanEnd = false;
};
