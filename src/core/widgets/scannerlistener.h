#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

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
// scanner's pace are a code, which goes on to its Enter whole, and the rest of it is kept from a
// dialog that came up during it. It lives as long as its scope widget.
class ScannerListener : public QObject
{
    Q_OBJECT
public:
    using OnScan = std::function<void(const QString &code)>;
    // The listener's time: `now` gives milliseconds of a steady clock, and `wake(ms, due)` calls
    // `due` once `ms` of them have passed. Without a `now` the steady clock is read, without a
    // `wake` a precise timer serves; a test gives a clock it moves by hand.
    struct Clock
    {
        std::function<qint64()> now;
        std::function<void(qint64 ms, std::function<void()> due)> wake;
    };

    ScannerListener(QWidget *scope, OnScan onScan, Clock clock = {});
    ~ScannerListener() override;

    static constexpr qint64 maxGapMs = 100;
    // Keys that each come within this of the one before are a scanner's; a person's come slower.
    // It stays below the 40 ms a quick cashier's keys can come apart, and above the few
    // milliseconds a scanner takes for a key, with room for a busy machine.
    static constexpr qint64 scannerPaceMs = 30;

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

    // Ends the burst: the held keys reach their controls now, in order, and the next key starts a
    // new one. For an action that takes effect before the listener sees its key, as a window
    // shortcut does, and must find the keys typed before it done.
    void handOver();
    // Tells when the scope is under a page or dialog: a held key that comes due then is dropped, so
    // it never acts on what the cashier no longer sees. Without one the scope is never covered.
    void setCovered(std::function<bool()> covered);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A key held back from the control that had the focus when it came.
    struct HeldKey
    {
        QPointer<QWidget> control;
        std::unique_ptr<QKeyEvent> event;
    };

    // Answers whether the key is kept from its receiver.
    bool handleKey(const QKeyEvent &event);
    bool closesAScanKeptFromTheFocus(const QKeyEvent &event) const;
    // Whether the key ends a burst before it acts: a key a scanner never sends, or a repeat.
    bool endsTheBurst(const QKeyEvent &event) const;
    // A key held down repeats only after the keyboard's repeat delay, well past the gap; a key that
    // the platform flags as a repeat sooner after its own press is a scanner's doubled character.
    bool isRepeat(const QKeyEvent &event) const;
    // Two or more keys of the burst, each within the scanner's pace of the one before, the last
    // within the gap.
    bool isCodeInFlight() const;
    // The burst goes on inside a dialog that came up during it: its keys and its Enter are the
    // code's, not the dialog's.
    bool isKeptFromACover(const QKeyEvent &event) const;
    bool keepFromACover(const QKeyEvent &event);
    // Adds a key's character to the code, noting whether it came at a scanner's pace.
    void addToCode(const QString &text, qint64 now);
    // Hands the code to onScan; the held keys were part of it.
    void endCode(bool keepItsEnter);
    // A dialog or window comes up: a code in flight (or a key that cannot be told from one) goes on
    // and none of it acts under the dialog; otherwise what was typed before it acts first.
    void onCoverShown(QWidget *cover);
    static bool isTypingIntoField();
    void hold(QPointer<QWidget> control, const QKeyEvent &event);
    // Asks the clock to wake the listener when the burst's gap has passed, to release the held keys.
    void wakeAfterTheGap();
    // Hands the held keys to their controls, in the order they came; drops them while covered.
    void releaseHeldKeys();

    OnScan m_onScan;
    Clock m_clock;
    std::function<bool()> m_covered;
    QString m_buffer;
    qint64 m_lastKeyDown = 0;
    // The buffer's keys: how many, when the last came, and whether each came at a scanner's pace.
    int m_codeKeys = 0;
    qint64 m_lastCodeKey = 0;
    bool m_atScannerPace = true;
    // When each key was last pressed without the repeat flag.
    QHash<int, qint64> m_lastPressOf;
    // Dialogs that came up during the burst, and the keys kept from them whose release is kept too.
    std::vector<QPointer<QWidget>> m_covers;
    std::vector<int> m_keptFromCovers;
    std::vector<HeldKey> m_held;
    quint64 m_wakes = 0;
    // The Enter that closed a code was kept, and so is its release.
    bool m_keptScanEnd = false;
};
