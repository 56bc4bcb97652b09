/*
 * Keeps one burst's characters and times and judges them against ScannerTiming. take clears the
 * count and the person verdict but keeps m_last, so the next burst's gap is measured from it.
 */
#include "core/widgets/scanner/scanburst.h"

#include <algorithm>
#include <utility>

void ScanBurst::add(const QString &text, const ScannerMoment &at)
{
    if (m_text.isEmpty())
        m_first = at;
    m_text += text;
    ++m_characters;
    m_lastCharacter = at;
}

QString ScanBurst::take()
{
    m_characters = 0;
    m_persons = false;
    return std::exchange(m_text, {});
}

qint64 ScanBurst::msTo(const ScannerMoment &at) const
{
    return msBetween(m_first, m_lastCharacter) + msBetween(m_lastCharacter, at);
}

bool ScanBurst::cameAtAScannersRate(const ScannerMoment &at) const
{
    // Five characters spanning 180 ms to `at`: 180 ≤ 45 × 5 = 225, so they came at a scanner's
    // rate.
    return m_characters >= 2 && !m_persons && !hasEndedBy(at) && msTo(at) <= ScannerTiming::rateMs * m_characters;
}

bool ScanBurst::becomesAPersonsAt(const ScannerMoment &at)
{
    if (isEmpty() || m_persons)
        return false;
    const qint64 ms = msTo(at);
    const bool tried = m_characters >= ScannerTiming::trialIntervals || ms >= ScannerTiming::trialMs;
    // Three characters spanning 150 ms: the trial is met (3 ≥ 3), and 150 > 45 × 3 = 135, so the
    // burst becomes a person's.
    m_persons = tried && ms > ScannerTiming::rateMs * m_characters;
    return m_persons;
}

qint64 ScanBurst::nextLook(bool judgedWhole, qint64 now) const
{
    // The extra millisecond puts the wake past the gap, where the strict test in hasEndedBy holds.
    const qint64 gapPassed = m_last.read + ScannerTiming::gapMs + 1;
    const qint64 trialEnds = m_first.read + ScannerTiming::trialMs;
    return judgedWhole && trialEnds > now ? std::min(gapPassed, trialEnds) : gapPassed;
}
