#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/platform/http.h"
#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class PackageInfo;
class Preferences;

// What the update check found.
struct UpdateState
{
    bool hasUpdate = false;
    bool mandatory = false;
    QString currentVersion;
    QString version;
    QString notes;
    QString downloadUrl;
    bool isChecking = false;
    // A description of the last failure; only its presence is shown.
    std::optional<QString> error;
    // The user put off exactly this latest version.
    bool dismissed = false;

    // A newer version the user has not put off: the card and the dialog offer it.
    bool isPending() const { return hasUpdate && !dismissed; }

    // A given value replaces its field; none keeps it (so an error cannot be cleared this way).
    UpdateState copyWith(std::optional<bool> isChecking, std::optional<QString> error = std::nullopt,
                         std::optional<bool> dismissed = std::nullopt) const;
    bool operator==(const UpdateState &) const = default;
};

// Asks the maker's update server whether a newer version exists and keeps the answer; a user can
// put off a non-mandatory version until the server names a newer one.
class UpdateNotifier : public StateNotifier<UpdateState>
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 8000;

    UpdateNotifier(std::shared_ptr<PackageInfo> package, std::shared_ptr<Preferences> prefs);
    ~UpdateNotifier() override;

    // Publishes the new state when done; never throws.
    virtual QCoro::Task<> checkForUpdate();
    // Stores the latest version as put off and publishes `dismissed`; a failed write reaches the caller.
    QCoro::Task<> dismissUpdate();

    static bool isNewer(const QString &installed, const QString &latest);
    static bool downloadUrlMatchesPlatform(const QString &url);
    // The page offered when the server names none for this platform.
    static QString fallbackDownloadUrl();

protected:
    // For tests: a holder that checks nothing and stores nothing.
    UpdateNotifier();

private:
    std::shared_ptr<PackageInfo> m_package;
    std::shared_ptr<Preferences> m_prefs;
    HttpClient m_network;
};

extern const Provider<UpdateNotifier> updateProvider;
