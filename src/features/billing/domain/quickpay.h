#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class ProviderContainer;

enum class QuickPayMessageKind { failure, success, printFailure };

// What quick pay needs from the view that starts it. It must outlive the view: messages of the
// print job arrive after the sale, when the register may be gone.
class QuickPayHost
{
public:
    virtual ~QuickPayHost() = default;
    // "Printer Not Connected": true only for "Proceed" while the starting view is still there.
    virtual QCoro::Task<bool> confirmSaveWithoutPrinter() = 0;
    // A short bottom message through the application-wide message area.
    virtual void showMessage(const QString &text, QuickPayMessageKind kind) = 0;
};

// Completes the open bill in one step with the given payment method: checks it out (with the
// customer picked for the bill), counts it, and starts the receipt without waiting for it. With no
// printer connected the host is asked first whether to save without printing.
QCoro::Task<> performBillingQuickPay(ProviderContainer &container, std::shared_ptr<QuickPayHost> host,
                                     QString paymentMethod);
