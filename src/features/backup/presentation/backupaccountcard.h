#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class FirebaseAuth;
class Preferences;
class QLabel;
class QPushButton;

// The "Account" card of the Backup & Sync tab: the account user signed in on this device and the
// company it is linked to, whose identifier a click copies.
class BackupAccountCard : public QWidget
{
    Q_OBJECT
public:
    BackupAccountCard(std::shared_ptr<FirebaseAuth> auth, std::shared_ptr<Preferences> preferences,
                      QWidget *parent = nullptr);

    // Reads the user and the company, then shows them.
    QCoro::Task<> load();

signals:
    // After a load: whether an account user is signed in (the Zembira cloud needs one).
    void identityUserKnown(bool signedIn);

private:
    std::shared_ptr<FirebaseAuth> m_auth;
    std::shared_ptr<Preferences> m_preferences;
    QLabel *m_accountLine = nullptr;
    QPushButton *m_companyButton = nullptr;
    QLabel *m_companyHint = nullptr;
    QString m_companyId;
};
