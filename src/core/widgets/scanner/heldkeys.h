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
// scanned code: handed on in the order they came when their burst is judged, or dropped, with the
// code they were part of or when their control is one the cashier no longer sees; and the wake that
// judges them when no key comes.
class HeldKeys : public QObject
{
    Q_OBJECT
public:
    // `dropsFor` tells whether a key held for a control would act on what the cashier no longer
    // sees, asked as each key comes due.
    HeldKeys(ScannerClock clock, std::function<bool(const QWidget *control)> dropsFor, QObject *parent);
    ~HeldKeys() override;

    void hold(QPointer<QWidget> control, const QKeyEvent &event);
    bool isEmpty() const { return m_held.empty(); }
    // Holds a release behind its held press, with the same control, so that the control never sees
    // one without the other; answers whether its press was held.
    bool holdReleaseOf(const QKeyEvent &release);
    // Asks the clock to wake at `due` (its own time) and `judge` the held keys then, unless a later
    // call asked for another wake or no key is held by then. A wake first reads the input already
    // waiting, so that it never judges while a key typed before it is unread: a key typed within the
    // gap goes on the burst and asks for a wake of its own. A wake that comes more than a scanner's
    // pace after it was due found the application busy and looks again a pace later, by when what it
    // sent meanwhile has surely been read.
    void wakeAt(qint64 due, std::function<void()> judge);
    // Hands the held keys to their controls, in the order they came, but those `dropsFor` drops.
    void release();
    void drop();

private:
    struct HeldKey
    {
        QPointer<QWidget> control;
        std::unique_ptr<QKeyEvent> event;
    };

    void wakeAt(qint64 due, std::function<void()> judge, bool again);

    ScannerClock m_clock;
    std::function<bool(const QWidget *)> m_dropsFor;
    std::vector<HeldKey> m_held;
    quint64 m_wakes = 0;
};
