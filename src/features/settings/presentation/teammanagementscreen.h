#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/settings/presentation/settingsdeps.h"

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

// "Team & Devices": the workspace this device belongs to, the role recorded for it (the same
// setting the Preferences tab edits) and where backups are handled. It moves no data itself.
class TeamManagementScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TeamManagementScreen(TeamManagementDeps deps, QWidget *parent = nullptr);

private:
    QVBoxLayout *addCard(QVBoxLayout *body, bool dark, const QString &name);
    void buildHowItWorks(QVBoxLayout *card);
    void buildWorkspace(QVBoxLayout *card);
    void buildRole(QVBoxLayout *card);
    void buildSharing(QVBoxLayout *card);
    QCoro::Task<> loadCompanyId();
    void showCompanyId(const std::optional<QString> &id);
    void copyCompanyId();
    void renderRole();
    void renderLook();

    TeamManagementDeps m_deps;
    QString m_companyId;
    QList<QFrame *> m_cards;
    QLabel *m_companyLoading = nullptr;
    QPushButton *m_companyValue = nullptr;
    QPushButton *m_companyCopy = nullptr;
    QLabel *m_companyMissing = nullptr;
    QPushButton *m_adminSegment = nullptr;
    QPushButton *m_cashierSegment = nullptr;
    QLabel *m_currentRole = nullptr;
};
