#pragma once

#include <QFrame>

#include <qcoro/qcorotask.h>

#include "features/settings/presentation/settingsdeps.h"

class QLabel;
class QPushButton;
struct UpdateState;

// The installed version and the software-update row: checks again on request, shows the release
// notes and the download row while an update is pending. Everything it shows comes from the
// update state; the dark flag only picks colours.
class AppUpdateInfoCard : public QFrame
{
    Q_OBJECT
public:
    AppUpdateInfoCard(AppUpdateDeps deps, bool dark, QWidget *parent = nullptr);

    // The update row's subtitle for a state, by the first rule that holds.
    static QString subtitleFor(const UpdateState &state);

private:
    void render();
    QCoro::Task<> loadVersion();
    QCoro::Task<> checkFromCard();

    AppUpdateDeps m_deps;
    bool m_dark;
    QLabel *m_version = nullptr;
    QPushButton *m_updateRow = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_notesTitle = nullptr;
    QLabel *m_notes = nullptr;
    QPushButton *m_downloadRow = nullptr;
};
