#pragma once

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class Preferences;

namespace PaymentMethodKeys {
inline const QString paymentMethods = QStringLiteral("payment_methods");
}

// "Cash", "Card", "UPI": the list of a shop that has stored none.
QStringList defaultPaymentMethods();

// The methods to offer wherever one must be chosen: the shop's list, or the default list while it
// loads, after it failed, or when the stored list is empty (so a chooser never has nothing).
QStringList paymentMethodsForChoice(const AsyncValue<QStringList> &value);

// Holds the shop's payment method names: loading, then the stored list (the default list when none
// is stored, not written back until the first change), or the error of a failed load or write.
class PaymentMethodsNotifier : public LoadedStateNotifier<AsyncValue<QStringList>>
{
    Q_OBJECT
public:
    explicit PaymentMethodsNotifier(std::shared_ptr<Preferences> prefs);

    // Completes once the first load has published.

    // Appends a name that the list does not hold exactly; writes, then publishes. Never throws: a
    // failure becomes the error state.
    QCoro::Task<> addMethod(QString name);
    // Removes every entry equal to the name; writes (even when nothing went), then publishes.
    QCoro::Task<> removeMethod(QString name);

private:
    QCoro::Task<> change(QString name, bool add);

    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<PaymentMethodsNotifier> paymentMethodsProvider;
