#pragma once

#include <QHash>
#include <QString>

#include "core/widgets/scanner/scannerclock.h"

class QKeyEvent;

// Control, Meta and Alt make a chord, which is never part of a code.
inline constexpr Qt::KeyboardModifiers scannerChordKeys = Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier;

// The key's character, or nothing for keys without a printable one (arrows, Shift, Tab, Escape).
QString scannerPrintable(const QString &text);

// What a key press is to the wedge scanner's listener: a repeat of a key held down, or a key that
// ends a burst before it acts. It remembers when each key was last pressed.
class ScannerKeys
{
public:
    // Notes a press; one flagged as a repeat does not count as the key's own press.
    void note(const QKeyEvent &event, const ScannerMoment &at);
    // A key held down repeats only after the keyboard's repeat delay, well past the gap; a key that
    // the platform flags as a repeat sooner after its own press is a scanner's doubled character.
    bool isRepeat(const QKeyEvent &event, const ScannerMoment &at) const;
    // Whether the key ends a burst before it acts: a key a scanner never sends, or a repeat.
    bool endsTheBurst(const QKeyEvent &event, const ScannerMoment &at) const;

private:
    // When each key was last pressed without the repeat flag.
    QHash<int, ScannerMoment> m_lastPressOf;
};
