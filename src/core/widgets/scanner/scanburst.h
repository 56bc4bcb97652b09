#pragma once

#include <QString>

#include "core/widgets/scanner/scannerclock.h"

// The keys of one burst, each typed within the gap of the one before, judged as a whole: its
// characters so far, when its first and last keys came, and whether they came at a scanner's rate
// or were a person's. Every time is taken from the keys' own stamps where they have them.
class ScanBurst
{
public:
    explicit ScanBurst(const ScannerMoment &start) : m_last(start) {}

    // A key at `at` comes after the gap: the burst ended before it.
    bool hasEndedBy(const ScannerMoment &at) const { return msBetween(m_last, at) > ScannerTiming::gapMs; }
    // A key with or without a character keeps the burst going.
    void note(const ScannerMoment &at) { m_last = at; }
    // A key's character, after the key was noted.
    void add(const QString &text, const ScannerMoment &at);
    // Ends the burst and answers its characters; the time of its last key stays, for the next one's gap.
    QString take();
    bool isEmpty() const { return m_text.isEmpty(); }
    const ScannerMoment &first() const { return m_first; }
    const ScannerMoment &last() const { return m_last; }
    const ScannerMoment &lastCharacter() const { return m_lastCharacter; }

    // An Enter at `at` closes a code by the gap alone: characters, none judged a person's, the Enter
    // within the gap of the last key.
    bool closesByTheGap(const ScannerMoment &at) const { return !isEmpty() && !m_persons && !hasEndedBy(at); }
    // Its characters came at a scanner's rate taken as a whole: two or more, from the first to `at`
    // on average within the rate a key, `at` within the gap, and none judged a person's. So an Enter
    // at `at` closes a code, and a tap or a dialog at `at` comes in the middle of one.
    bool cameAtAScannersRate(const ScannerMoment &at) const;
    // Judges at `at`, from the characters before it, whether the burst is a person's: past its trial
    // (enough intervals, or long enough since the first) and slower than a scanner's rate on average
    // up to `at`. Answers whether it became one just now; from then on its keys are a person's,
    // whatever comes before its gap.
    bool becomesAPersonsAt(const ScannerMoment &at);
    bool isAPersons() const { return m_persons; }
    // When to look at the burst again, by the clock's time `now`, should no key come: once its gap
    // has passed, or, for a burst judged whole, when its trial ends if that is still to come.
    qint64 nextLook(bool judgedWhole, qint64 now) const;

private:
    // From the first character to `at`: by the stamps between its keys, then from the last to `at`
    // (by when they were read when `at` has no stamp, as a wake or a dialog has none).
    qint64 msTo(const ScannerMoment &at) const;

    QString m_text;
    int m_characters = 0;
    ScannerMoment m_first;
    ScannerMoment m_lastCharacter;
    ScannerMoment m_last;
    bool m_persons = false;
};
