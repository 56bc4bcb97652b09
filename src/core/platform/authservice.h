#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/platform/firebaseauth.h"

class Preferences;

// The account of the maker's backup service on this installation: the company identifier (the
// preference "company_id") and the identity user provisioned for Firebase Authentication. Both
// keep what they are handed while they wait, so a caller torn down meanwhile is safe.
class AuthService
{
public:
    // Nothing when "company_id" is absent or empty.
    static QCoro::Task<std::optional<QString>> getCompanyId(std::shared_ptr<Preferences> preferences);
    // Nothing when no user is signed in or the plug-in cannot tell.
    static QCoro::Task<std::optional<AuthUser>> currentUser(std::shared_ptr<FirebaseAuth> auth);
};
