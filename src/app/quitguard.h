#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/state/openwork.h"

class ProviderContainer;
class QWidget;
class WindowControl;

// Asks before the main window closes on what closing would throw away: the open bill and the held
// bills, edits on the Shop Profile page not saved yet, a backup or a restore that is running. It
// takes the host's close requests (the window's close button, Quit), which the host sends once close
// is prevented, and closes the window at once when nothing is at stake.
class QuitGuard : public QObject
{
    Q_OBJECT
public:
    enum class RunningJob { none, backup, restore };

    // `dialogParent` holds the question and, as the guard's parent, its life.
    QuitGuard(ProviderContainer &container, std::shared_ptr<WindowControl> window, QWidget *dialogParent);
    ~QuitGuard() override;

    // The question for what a quit would lose or stop; empty when nothing.
    static QString question(const OpenWork &work, RunningJob job);

private:
    QCoro::Task<> onCloseRequested();
    RunningJob runningJob() const;
    // A Shop Profile page in the window holds edits not saved yet.
    bool hasShopProfileEdits() const;

    ProviderContainer &m_container;
    std::shared_ptr<WindowControl> m_window;
    QPointer<QWidget> m_dialogParent;
    bool m_asking = false;
};
