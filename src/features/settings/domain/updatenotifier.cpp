/*
 * Implements the update check. checkForUpdate asks the update server's version endpoint for this
 * platform, validates the JSON answer field by field and publishes one fresh UpdateState.
 * dismissUpdate records the offered version in preferences, so a later check marks that same
 * version as put off. Both keep their own copies of the package and preferences pointers across
 * awaits and check a QPointer after each resume, so a notifier destroyed mid-check publishes
 * nothing. The static helpers compare versions and vet download links, and the card and dialog
 * read only the published state.
 */
#include "features/settings/domain/updatenotifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "core/platform/http.h"
#include "core/platform/packageinfo.h"
#include "core/platform/preferences.h"
#include "core/platform/serverorigins.h"

using namespace Qt::Literals::StringLiterals;

const Provider<UpdateNotifier> updateProvider(u"updateProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<UpdateNotifier>(c.read(packageInfoProvider), c.read(preferencesProvider));
});

namespace {

// Preference key for the last version the user put off; it is compared by exact text with the
// server's latest version.
const QString kDismissedKey = u"update_dismissed_version"_s;
// This build's platform as the update server names it.
const QString kPlatform = u"linux"_s;

// Reads one dotted version part as a number; anything that is not a whole number, such as
// "3-beta", "3+7" or an empty part, counts as 0.
int versionPart(const QString &part)
{
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Each given optional overwrites its field on a copy and an empty one leaves the field as it was,
// so copyWith(true) sets only isChecking and keeps any earlier error.
UpdateState UpdateState::copyWith(std::optional<bool> checking, std::optional<QString> err,
                                  std::optional<bool> wasDismissed) const
{
    UpdateState next = *this;
    if (checking)
        next.isChecking = *checking;
    if (err)
        next.error = *err;
    if (wasDismissed)
        next.dismissed = *wasDismissed;
    return next;
}

// Leaves the package pointer null, so checkForUpdate returns at once, and the preferences pointer
// null, so dismissUpdate only publishes.
UpdateNotifier::UpdateNotifier() = default;

UpdateNotifier::UpdateNotifier(std::shared_ptr<PackageInfo> package, std::shared_ptr<Preferences> prefs)
    : m_package(std::move(package)), m_prefs(std::move(prefs))
{
}

UpdateNotifier::~UpdateNotifier() = default;

// Compares the first three dot-separated parts as numbers and stops at the first difference;
// missing parts count as 0 and parts past the third are ignored. "1.2" vs "1.2.1" gives 1,2,0
// against 1,2,1, so true; "1.10.0" vs "1.9.9" stops at 10 against 9, so false; equal versions give
// false.
bool UpdateNotifier::isNewer(const QString &installed, const QString &latest)
{
    const QStringList a = installed.split(u'.');
    const QStringList b = latest.split(u'.');
    for (int i = 0; i < 3; ++i) {
        const int x = i < a.size() ? versionPart(a[i]) : 0;
        const int y = i < b.size() ? versionPart(b[i]) : 0;
        if (x != y)
            return y > x;
    }
    return false;
}

// A link that does not parse strictly is refused; otherwise its platform query item is compared
// case-insensitively, so "...?platform=Linux" matches and a link without that item does not.
bool UpdateNotifier::downloadUrlMatchesPlatform(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    return QUrlQuery(parsed).queryItemValue(u"platform"_s).toLower() == kPlatform;
}

QString UpdateNotifier::fallbackDownloadUrl()
{
    return ServerOrigins::updateOrigin().toString() + u"/download?platform="_s + kPlatform;
}

QCoro::Task<> UpdateNotifier::checkForUpdate()
{
    if (!m_package)
        co_return;
    // The frame's copies keep the package and preferences objects alive across the awaits even if
    // the notifier goes; self tells whether it is still there to publish after each resume.
    QPointer<UpdateNotifier> self(this);
    const std::shared_ptr<PackageInfo> packageInfo = m_package;
    const std::shared_ptr<Preferences> prefs = m_prefs;
    // The checking state keeps the previous result and error, and a failure later builds on this
    // snapshot.
    const UpdateState started = state().copyWith(true);
    setState(started);
    try {
        const PackageInfoData package = co_await packageInfo->fromPlatform();
        if (!self)
            co_return;
        const QUrl origin = ServerOrigins::updateOrigin();
        if (origin.isEmpty())
            throw std::runtime_error("no update server is configured");
        // The query carries the installed version and this platform, e.g. v=1.4.2&platform=linux.
        QUrl url(origin.toString() + u"/api/version.php"_s);
        QUrlQuery query;
        query.addQueryItem(u"v"_s, package.version);
        query.addQueryItem(u"platform"_s, kPlatform);
        url.setQuery(query);
        const HttpRequest request(url);
        const HttpAnswer answer = co_await httpSend(m_network, request, "GET", QByteArray(), HttpDeadline::idle,
                                                    std::chrono::milliseconds(kTimeoutMs));
        if (!self)
            co_return;
        // The checks run in this order so that a timeout, then a transport failure (status 0),
        // then a non-200 status is reported before any remaining failure flag.
        if (answer.timedOut)
            throw std::runtime_error("the update server did not answer within 8 seconds");
        if (answer.status == 0)
            throw std::runtime_error(answer.error.toStdString());
        if (answer.status != 200)
            throw std::runtime_error("HTTP " + std::to_string(answer.status));
        if (answer.failed())
            throw std::runtime_error(answer.error.toStdString());
        const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
        if (!doc.isObject())
            throw std::runtime_error("the update server's answer is not a JSON object");
        const QJsonObject o = doc.object();
        // A missing or null field takes the fallback, while a present field of another type fails
        // the whole check. A missing version falls back to the installed one, which isNewer
        // reports as not newer.
        const auto text = [&o](const char *key, const QString &fallback) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (v.isUndefined() || v.isNull())
                return fallback;
            if (!v.isString())
                throw std::runtime_error(std::string("the update server's \"") + key + "\" is not a text");
            return v.toString();
        };
        const QString latest = text("version", package.version);
        const QString notes = text("notes", QString());
        const QString download = text("download_url", QString()).trimmed();
        const QJsonValue mandatoryValue = o.value(u"mandatory"_s);
        if (!mandatoryValue.isUndefined() && !mandatoryValue.isNull() && !mandatoryValue.isBool())
            throw std::runtime_error("the update server's \"mandatory\" is not a boolean");
        // An absent or null mandatory flag reads as false.
        const bool mandatory = mandatoryValue.toBool(false);
        // Only an https page is opened for the download; anything else gets the fallback page.
        const QUrl downloadUrl(download, QUrl::StrictMode);
        const bool usable = !download.isEmpty() && downloadUrlMatchesPlatform(download) &&
                            downloadUrl.scheme() == u"https" && !downloadUrl.host().isEmpty();
        const bool hasUpdate = isNewer(package.version, latest);
        bool dismissed = false;
        // The put-off version is looked up only for an optional update, so a mandatory one is
        // never shown as dismissed.
        if (hasUpdate && !mandatory) {
            co_await prefs->ensureLoaded();
            dismissed = prefs->getString(kDismissedKey) == latest;
        }
        if (!self)
            co_return;
        // A fresh state rather than a copy, so a successful check clears an earlier error, which
        // copyWith cannot do.
        UpdateState next;
        next.hasUpdate = hasUpdate;
        next.mandatory = mandatory;
        next.currentVersion = package.version;
        next.version = latest;
        next.notes = notes;
        next.downloadUrl = usable ? download : fallbackDownloadUrl();
        next.dismissed = dismissed;
        setState(next);
    } catch (const std::exception &e) {
        if (self) {
            // A failure keeps the last known result from the snapshot and only adds the message;
            // the exception never leaves the coroutine.
            UpdateState failed = started;
            failed.isChecking = false;
            failed.error = QString::fromUtf8(e.what());
            setState(failed);
        }
    }
}

QCoro::Task<> UpdateNotifier::dismissUpdate()
{
    const QString version = state().version;
    // Without preferences the version is only marked dismissed in memory.
    if (const std::shared_ptr<Preferences> prefs = m_prefs) {
        co_await prefs->ensureLoaded();
        const bool written = co_await prefs->setString(kDismissedKey, version);
        // Throwing here skips the publish below, so the state says dismissed only once the version
        // is stored.
        if (!written)
            throw std::runtime_error("Could not store the dismissed version");
    }
    setState(state().copyWith(std::nullopt, std::nullopt, true));
}
