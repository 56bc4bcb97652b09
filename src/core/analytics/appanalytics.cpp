/*
 * Keeps one process-wide AnalyticsState that init fills only when the Firebase core reports an app
 * with a non-empty app ID. Every logging call first asks firebase(), which returns null while that
 * state is empty or the guarded messenger has been destroyed; in that case the call returns
 * without sending anything. Event parameters are built by small helpers into QVariantMaps, with
 * counts stored as 64-bit integers. Each send catches its own exceptions and only logs a warning.
 * trackNavigation strips the query and skips a path equal to the last one before calling
 * logScreenView.
 */
#include "core/analytics/appanalytics.h"

#include <QPointer>

#include <memory>
#include <optional>

#include "core/logging/applog.h"
#include "core/platform/binarymessenger.h"
#include "core/platform/firebaseanalytics.h"
#include "core/platform/firebasecore.h"
#include "core/platform/packageinfo.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The analytics instance exists only while a Firebase app was configured at init. It keeps the
// messenger under a guard: after the messenger is gone nothing is sent.
struct AnalyticsState
{
    // A QPointer turns null when the messenger object is destroyed, which firebase() checks before
    // each send.
    QPointer<BinaryMessenger> messenger;
    std::shared_ptr<FirebaseAnalytics> firebase;
    // Empty until the first non-empty path is tracked; it then holds the most recent path sent.
    std::optional<QString> lastScreenPath;
};

AnalyticsState &state()
{
    // Function-local static, created on first use and shared by every call in the process.
    static AnalyticsState s;
    return s;
}

std::shared_ptr<FirebaseAnalytics> firebase()
{
    AnalyticsState &s = state();
    if (!s.firebase || !s.messenger)
        return nullptr;
    return s.firebase;
}

// Example: fromQuotation true, 3 lines, "cash", 5 units, 120.5 gives value 120.5, line_count 3,
// total_units 5, payment_mode "cash", from_quotation 1, checkout_path "standard".
QVariantMap billCompletedParameters(bool fromQuotation, int lineCount, const QString &paymentMode, int totalUnits,
                                    double value)
{
    QVariantMap p;
    p.insert(u"value"_s, value);
    p.insert(u"line_count"_s, qint64(lineCount));
    p.insert(u"total_units"_s, qint64(totalUnits));
    p.insert(u"payment_mode"_s, paymentMode);
    // A number, not a truth value: the event schema counts it.
    p.insert(u"from_quotation"_s, qint64(fromQuotation ? 1 : 0));
    p.insert(u"checkout_path"_s, u"standard"_s);
    return p;
}

QVariantMap quotationSavedParameters(int lineCount, double value)
{
    QVariantMap p;
    p.insert(u"line_count"_s, qint64(lineCount));
    p.insert(u"value"_s, value);
    return p;
}

QVariantMap defaultParameters(const PackageInfoData &info)
{
    QVariantMap p;
    p.insert(u"app_version"_s, info.version);
    p.insert(u"build_number"_s, info.buildNumber);
    p.insert(u"platform"_s, QString::fromLatin1(AppAnalytics::kPlatform));
    return p;
}

QString pathOf(const QString &location)
{
    // Example: "/reports?tab=2" gives "/reports", "/sales" stays unchanged, and "?x" gives an
    // empty path, which trackNavigation ignores.
    const qsizetype q = location.indexOf(u'?');
    return q < 0 ? location : location.left(q);
}

} // namespace

QCoro::Task<> AppAnalytics::init(BinaryMessenger *messenger, std::shared_ptr<FirebaseCore> firebase,
                                 std::shared_ptr<PackageInfo> packageInfo)
{
    QString appId;
    std::shared_ptr<FirebaseAnalytics> analytics;
    try {
        const bool hasApps = co_await firebase->hasApps();
        // With no app configured the state stays empty, so every later call does nothing and
        // isActive stays false.
        if (!hasApps)
            co_return;
        appId = co_await firebase->appId();
        if (appId.isEmpty()) {
            AppLog::w(LogTag::appAnalytics,
                      u"GOOGLE_APP_ID missing — add the app in the Firebase console and set appId in "
                      "firebase_options.json."_s);
            co_return;
        }
        analytics = std::make_shared<FirebaseAnalytics>(messenger);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::analytics, u"init"_s, AppLog::describe(e));
        co_return;
    }
    // The state is set only after the instance was created. From here on, events are sent even if
    // any setup step below fails.
    state().messenger = messenger;
    state().firebase = analytics;

    try {
        co_await analytics->setAnalyticsCollectionEnabled(true);
        const PackageInfoData info = co_await packageInfo->fromPlatform();
        co_await analytics->setDefaultEventParameters(defaultParameters(info));
        // The property's value is the platform name in lower case, "linux".
        co_await analytics->setUserProperty(u"apple_os"_s, QString::fromLatin1(kPlatform).toLower());
        co_await analytics->logAppOpen();
        AppLog::i(LogTag::analytics,
                  u"Firebase ready ("_s + QString::fromLatin1(kPlatform) + u", appId="_s + appId + u")"_s);
    } catch (const std::exception &e) {
        // The steps already done stay done; events are still sent.
        AppLog::w(LogTag::analytics, u"init"_s, AppLog::describe(e));
    }
}

QCoro::Task<> AppAnalytics::logBillCompleted(bool fromQuotation, int lineCount, QString paymentMode, int totalUnits,
                                             double value)
{
    // Every sale passes here: nothing is built while analytics is off.
    auto analytics = firebase();
    if (!analytics)
        co_return;
    const QVariantMap parameters = billCompletedParameters(fromQuotation, lineCount, paymentMode, totalUnits, value);
    try {
        co_await analytics->logEvent(u"bill_completed"_s, parameters);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::analytics, u"bill_completed"_s, AppLog::describe(e));
    }
}

QCoro::Task<> AppAnalytics::logQuotationSaved(int lineCount, double value)
{
    const QVariantMap parameters = quotationSavedParameters(lineCount, value);
    auto analytics = firebase();
    if (!analytics)
        co_return;
    try {
        co_await analytics->logEvent(u"quotation_saved"_s, parameters);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::analytics, u"quotation_saved"_s, AppLog::describe(e));
    }
}

QCoro::Task<> AppAnalytics::trackNavigation(QString location)
{
    const QString path = pathOf(location);
    // An optional that is still empty never equals a path, so the first non-empty path is always
    // sent.
    if (path.isEmpty() || state().lastScreenPath == path)
        co_return;
    // Remembered before sending, so that two quick reports of one path send once, and a failed
    // screen view is not retried for the same path.
    state().lastScreenPath = path;
    co_await logScreenView(path);
}

QCoro::Task<> AppAnalytics::logScreenView(QString path)
{
    auto analytics = firebase();
    if (!analytics)
        co_return;
    try {
        co_await analytics->logScreenView(path, u"Zembira"_s);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::analytics, u"screen_view"_s, AppLog::describe(e));
    }
}

bool AppAnalytics::isActive()
{
    return firebase() != nullptr;
}

void AppAnalytics::resetForTests()
{
    // Assigning a fresh state drops the instance, the messenger and the remembered path, so
    // isActive is false until init succeeds again.
    state() = AnalyticsState{};
}
