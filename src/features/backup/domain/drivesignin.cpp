/*
 * Wires the Google sign-in used for Drive backups into the provider container and turns its
 * outcomes into messages for the user. Both providers build their object from the container;
 * driveSignInProvider reads the shared platform sign-in and the account notifier. Each sign-in or
 * sign-out first calls configured(), which sets up the one shared GoogleSignIn with fixed client,
 * scopes and endpoints, then records the resulting account, or nothing, in the notifier so its
 * watchers see the change.
 */
#include "features/backup/domain/drivesignin.h"

#include "core/logging/applog.h"
#include "core/platform/serverorigins.h"
#include "features/backup/domain/backupui.h"

using namespace Qt::Literals::StringLiterals;

const Provider<GoogleAccountNotifier> googleAccountProvider(u"googleAccountProvider"_s, [](ProviderContainer &) {
    return std::make_shared<GoogleAccountNotifier>();
});

const Provider<DriveSignIn> driveSignInProvider(u"driveSignInProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<DriveSignIn>(c.read(googleSignInProvider), c.read(googleAccountProvider));
});

DriveSignIn::DriveSignIn(std::shared_ptr<GoogleSignIn> googleSignIn,
                         std::shared_ptr<GoogleAccountNotifier> googleAccount)
    : m_googleSignIn(std::move(googleSignIn)), m_googleAccount(std::move(googleAccount))
{
}

QString DriveSignIn::googleSignInErrorMessage(const std::exception &error)
{
    // Only a PlatformException carries a code; any other exception is reported through
    // AppLog::describe with a fixed prefix.
    const auto *platform = dynamic_cast<const PlatformException *>(&error);
    if (!platform)
        return u"Google sign-in failed: "_s + AppLog::describe(error);
    const QString &code = platform->code();
    if (code == u"sign_in_canceled")
        return u"Google sign-in was cancelled."_s;
    if (code == u"sign_in_required")
        return u"Please sign in to your Google account."_s;
    if (code == u"network_error")
        return u"Network error during Google sign-in. Check your connection."_s;
    // Both spellings of the configuration code lead to the same message.
    if (code == u"clientConfigurationError" || code == u"client_configuration_error")
        return u"Google sign-in client configuration is invalid for this platform. Set GOOGLE_SIGN_IN_CLIENT_ID for "
               u"desktop builds."_s;
    // For an unknown code the platform message is preferred, then the details as text, then the
    // bare code; for example, code "x" with no message or details gives "Google sign-in failed
    // (x).".
    QString detail = platform->message();
    if (detail.isEmpty() && platform->details().isValid() && !platform->details().isNull())
        detail = platform->details().toString();
    if (detail.isEmpty())
        return u"Google sign-in failed ("_s + code + u")."_s;
    return u"Google sign-in failed: "_s + detail;
}

std::shared_ptr<GoogleSignIn> DriveSignIn::configured() const
{
    // Copies the pointer, not the sign-in: configure changes the shared instance that every caller
    // of configured() receives.
    auto signIn = m_googleSignIn;
    signIn->configure({ServerOrigins::googleClientId(),
                       {u"openid"_s, u"email"_s, u"profile"_s, u"https://www.googleapis.com/auth/drive.file"_s},
                       ServerOrigins::googleAuthorizationEndpoint(),
                       ServerOrigins::googleTokenEndpoint()});
    return signIn;
}

QCoro::Task<std::optional<GoogleAccount>> DriveSignIn::signInToGoogle(std::shared_ptr<BackupUi> ui)
{
    const auto signIn = configured();
    // Holding copies of both pointers in the coroutine frame keeps them alive across the
    // suspension below, independently of this object.
    const auto holder = m_googleAccount;
    try {
        std::optional<GoogleAccount> account = co_await signIn->signIn();
        // A null result is stored too, so any earlier account is cleared, and it is treated as a
        // cancellation.
        holder->setState(account);
        if (!account)
            BackupUi::show(ui, u"Google sign-in was cancelled."_s, BackupMessageKind::cancelled);
        co_return account;
    } catch (const std::exception &e) {
        AppLog::w(LogTag::backup, u"Google sign-in failed: "_s + AppLog::describe(e));
        BackupUi::show(ui, googleSignInErrorMessage(e), BackupMessageKind::failure);
        co_return std::nullopt;
    }
}

QCoro::Task<> DriveSignIn::signOutGoogle()
{
    const auto signIn = configured();
    const auto holder = m_googleAccount;
    // If signOut throws, the exception leaves before setState, so the notifier keeps the account
    // it had.
    co_await signIn->signOut();
    holder->setState(std::nullopt);
}
