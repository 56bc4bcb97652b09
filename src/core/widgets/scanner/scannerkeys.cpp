/*
 * Classifies key events for the wedge scanner's listener. note records each key's last press
 * without the repeat flag. isRepeat compares an auto-repeat event against that press, and
 * endsTheBurst builds on isRepeat.
 */
#include "core/widgets/scanner/scannerkeys.h"

#include <QKeyEvent>

// Any control character in the text, such as Tab or Escape, empties the result.
QString scannerPrintable(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return {};
    return text;
}

void ScannerKeys::note(const QKeyEvent &event, const ScannerMoment &at)
{
    if (event.type() == QEvent::KeyPress && !event.isAutoRepeat())
        m_lastPressOf.insert(event.key(), at);
}

bool ScannerKeys::isRepeat(const QKeyEvent &event, const ScannerMoment &at) const
{
    if (!event.isAutoRepeat())
        return false;
    const auto press = m_lastPressOf.constFind(event.key());
    // A flagged repeat with no recorded press counts as a held key's repeat.
    return press == m_lastPressOf.cend() || msBetween(*press, at) > ScannerTiming::gapMs;
}

bool ScannerKeys::endsTheBurst(const QKeyEvent &event, const ScannerMoment &at) const
{
    // Control, Meta and Alt keep out of codes altogether (some codes carry Control+]).
    if (event.modifiers() & scannerChordKeys)
        return false;
    // Checked before releases are excluded, so a held key's repeated release also ends the burst.
    if (isRepeat(event, at))
        return true;
    if (event.type() == QEvent::KeyRelease)
        return false;
    const int key = event.key();
    return (key >= Qt::Key_F1 && key <= Qt::Key_F35) || (key >= Qt::Key_Left && key <= Qt::Key_Down) ||
           key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
           key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_Escape;
}
