#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "core/widgets/scanner/scannerclock.h"

class QKeyEvent;

// The keys the wedge scanner's listener keeps from their controls until it knows whether they are a
// scanned code: handed on in the order they came once their burst's gap has passed or at a
// hand-over, or dropped, with the code they were part of or when their control is one the cashier
// no longer sees.
class HeldKeys : public QObject
{
    Q_OBJECT
public:
    // `lastKeyRead` gives when the burst's last key was read; `dropsFor` tells whether a key held for
    // a control would act on what the cashier no longer sees, asked as each key comes due.
    HeldKeys(ScannerClock clock, std::function<qint64()> lastKeyRead,
             std::function<bool(const QWidget *control)> dropsFor, QObject *parent);
    ~HeldKeys() override;

    void hold(QPointer<QWidget> control, const QKeyEvent &event);
    bool isEmpty() const { return m_held.empty(); }
    // Holds a release behind its held press, with the same control, so that the control never sees
    // one without the other; answers whether its press was held.
    bool holdReleaseOf(const QKeyEvent &release);
    // Asks the clock to wake once the burst's gap has passed, to hand the held keys on. A wake that
    // comes more than a scanner's pace after it was due found the application busy: keys typed
    // meanwhile may still wait to be read, so it looks again a scanner's pace later, when they have
    // been.
    void wakeAfterTheGap();
    // Hands the held keys to their controls, in the order they came, but those `dropsFor` drops.
    void release();
    void drop();

private:
    struct HeldKey
    {
        QPointer<QWidget> control;
        std::unique_ptr<QKeyEvent> event;
    };

    void wakeAt(qint64 due);

    ScannerClock m_clock;
    std::function<qint64()> m_lastKeyRead;
    std::function<bool(const QWidget *)> m_dropsFor;
    std::vector<HeldKey> m_held;
    quint64 m_wakes = 0;
};
