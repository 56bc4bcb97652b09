#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

#include "core/platform/googlesignin.h"
#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class BackupUi;

// The Google account signed in from the Backup & Sync tab in this process, or nothing. It starts
// empty at every start, although the automatic backup can reach Drive through a silent sign-in.
class GoogleAccountNotifier : public StateNotifier<std::optional<GoogleAccount>>
{
};
extern const Provider<GoogleAccountNotifier> googleAccountProvider;

// The Google sign-in that Drive's backups go through: the Backup & Sync tab's sign-in and sign-out,
// both of which update googleAccountProvider, and the platform sign-in set up for Drive, through
// which the Drive backup signs in silently.
class DriveSignIn
{
public:
    DriveSignIn(std::shared_ptr<GoogleSignIn> googleSignIn, std::shared_ptr<GoogleAccountNotifier> googleAccount);

    // The interactive sign-in: the account, or nothing when cancelled or failed, with its message.
    QCoro::Task<std::optional<GoogleAccount>> signInToGoogle(std::shared_ptr<BackupUi> ui);
    QCoro::Task<> signOutGoogle();
    // The platform sign-in, set up afresh with the build's client, Drive's scope and Google's
    // endpoints, so that they never come from preferences.
    std::shared_ptr<GoogleSignIn> configured() const;

    // The sentence shown for a failed Google sign-in.
    static QString googleSignInErrorMessage(const std::exception &error);

private:
    std::shared_ptr<GoogleSignIn> m_googleSignIn;
    std::shared_ptr<GoogleAccountNotifier> m_googleAccount;
};

extern const Provider<DriveSignIn> driveSignInProvider;
