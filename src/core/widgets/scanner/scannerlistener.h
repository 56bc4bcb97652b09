#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/widgets/scanner/scanburst.h"
#include "core/widgets/scanner/scannerclock.h"
#include "core/widgets/scanner/scannerkeys.h"

class HeldKeys;
class QKeyEvent;

// Turns a keyboard-wedge scanner's bursts into codes: keys that follow each other within 100 ms
// and end with the main Enter key make one call of onScan. It watches every key the application
// receives and passes them on, but for what a focused control asked to be spared: a code's closing
// Enter (keepScanEndsFrom), or every key of a code (keepScansFrom). Keys aimed at an editable text
// field (but a line that keeps scans out), Control, Meta or Alt chords and releases of keys it let
// pass are left alone.
// Whatever a scanner never sends and that acts (a function key, an arrow, Home, End, Page Up or
// Down, Insert, Delete, Backspace, Escape, a held key's repeat, a shortcut of a Control, Alt or
// Meta chord) ends the burst: the keys held until then act first, in the order typed. A tap, a
// touch or a dialog coming up ends it too, unless a code is in flight: keys that came at a
// scanner's rate are a code, which goes on to its Enter whole.
// While a page or dialog covers the scope, and in an entry line that keeps scans out, a burst is
// judged as a whole: ended by Enter, it is a code when its keys came at a scanner's rate on average,
// and none of its keys reaches a control, field or button; a person's keys reach theirs in order,
// well within a quarter of a second, and their Enter acts there. Keys are timed by when they were
// typed (their events' stamps), and the gap's wake reads the input waiting before it judges, so a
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
    // For an entry line where a person's Enter means something of its own (a quantity after a code):
    // a code at a scanner's rate never reaches it; the whole code goes to onScan, its Enter kept.
    // A person's keys reach it in order, at most a moment late, and their Enter acts there.
    static void keepScansOutOf(QWidget *field);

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
    // A press where its burst is judged as a whole (see judgesWhole).
    bool handleKeyJudgedWhole(const QKeyEvent &event, const ScannerMoment &at);
    bool closesAScanKeptFromTheFocus(const QKeyEvent &event, const ScannerMoment &at) const;
    // Whether a press judged as a whole is held (a printable key) or kept (a code's closing Enter).
    bool isKeptToJudgeWhole(const QKeyEvent &event, const ScannerMoment &at) const;
    // A page or dialog covers the scope, or a dialog that came up during the burst has the keyboard.
    bool isUnderACover() const;
    // Where a person's Enter acts on what they see, so that a burst is judged as a whole: under a
    // cover but in a field for codes, or in a field that keeps scans out.
    bool judgesWhole() const;
    // Holds a key from `control` and asks for the wake that judges the burst when no key comes.
    void hold(QWidget *control, const QKeyEvent &event);
    void wakeToJudge();
    // When no key comes: hands the held keys over once the gap has passed, or, where the burst is
    // judged as a whole, once it is told a person's.
    void judgeWithoutAKey();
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
    ScanBurst m_burst;
    ScannerKeys m_keys;
    // Dialogs that came up during the burst.
    std::vector<QPointer<QWidget>> m_covers;
    HeldKeys *m_held = nullptr;
    // The Enter that closed a code was kept, and so is its release.
    bool m_keptScanEnd = false;
};
