#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class BinaryMessenger;
class FirebaseCore;
class PackageInfo;

// The one gateway to usage analytics: events and screen views go to the host's Firebase Analytics
// plug-in while a Firebase app is configured, and nowhere otherwise. Nothing here ever throws; a
// failure is only logged as a warning.
class AppAnalytics
{
public:
    // Called once at start-up, after Firebase was initialised: events go over the messenger while
    // `firebase` has an app, with the default parameters from `packageInfo`.
    static QCoro::Task<> init(BinaryMessenger *messenger, std::shared_ptr<FirebaseCore> firebase,
                              std::shared_ptr<PackageInfo> packageInfo);

    static QCoro::Task<> logBillCompleted(bool fromQuotation, int lineCount, QString paymentMode, int totalUnits,
                                          double value);
    static QCoro::Task<> logQuotationSaved(int lineCount, double value);
    // Reports a location change once per path; the query part is ignored.
    static QCoro::Task<> trackNavigation(QString location);
    static QCoro::Task<> logScreenView(QString path);

    // True while events are being sent (a Firebase app was there at init).
    static bool isActive();
    static void resetForTests();

    // The platform named in the default event parameters.
    static constexpr const char *kPlatform = "Linux";
};
