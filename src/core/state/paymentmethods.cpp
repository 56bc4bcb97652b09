/*
 * Keeps the shop's payment method names in the preference store. The holder starts as loading, and
 * PreferenceLoad publishes the stored list, the default list or an error. addMethod and
 * removeMethod both go through change, which waits for that first load, computes the new list,
 * writes it and publishes only after the write. paymentMethodsForChoice turns any state into a
 * non-empty list for a chooser.
 */
#include "core/state/paymentmethods.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

#include <stdexcept>

#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"
#include "core/state/preferencesetting.h"

using namespace Qt::Literals::StringLiterals;

const Provider<PaymentMethodsNotifier> paymentMethodsProvider(u"paymentMethodsProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<PaymentMethodsNotifier>(c.read(preferencesProvider));
});

QStringList defaultPaymentMethods()
{
    return {u"Cash"_s, u"Card"_s, u"UPI"_s};
}

QStringList paymentMethodsForChoice(const AsyncValue<QStringList> &value)
{
    if (value.hasData() && value.value && !value.value->isEmpty())
        return *value.value;
    return defaultPaymentMethods();
}

namespace {
QStringList appended(QStringList list, const QString &name)
{
    list.append(name);
    return list;
}
} // namespace

PaymentMethodsNotifier::PaymentMethodsNotifier(std::shared_ptr<Preferences> prefs)
    : LoadedStateNotifier(AsyncValue<QStringList>::loading()), m_prefs(std::move(prefs))
{
    PreferenceLoad::start<AsyncValue<QStringList>>(
        this, m_prefs,
        [](const Preferences &p) {
            const auto stored = p.getStringList(PaymentMethodKeys::paymentMethods);
            // A key that exists but does not read as a list of texts is an error, not the default,
            // so a later change refuses to overwrite it.
            if (!stored && p.containsKey(PaymentMethodKeys::paymentMethods))
                return AsyncValue<QStringList>::failure(u"The stored payment methods are not a list of texts"_s);
            return AsyncValue<QStringList>::data(stored.value_or(defaultPaymentMethods()));
        },
        AsyncValue<QStringList>::failure(u"The preference store could not be read"_s), u"PaymentMethodsNotifier"_s);
}

QCoro::Task<> PaymentMethodsNotifier::addMethod(QString name)
{
    co_await change(std::move(name), true);
}

QCoro::Task<> PaymentMethodsNotifier::removeMethod(QString name)
{
    co_await change(std::move(name), false);
}

QCoro::Task<> PaymentMethodsNotifier::change(QString name, bool add)
{
    // Changing before the stored list is known would overwrite it with the default one.
    co_await whenLoaded();
    try {
        // In the error state no change is made; the throw lands in the catch below, which
        // publishes the same error again.
        if (state().hasError())
            throw std::runtime_error(state().error.toStdString());
        const QStringList current = state().value.value_or(QStringList());
        QStringList next;
        if (add) {
            // An exact duplicate ends here, with no write and no new state.
            if (current.contains(name))
                co_return;
            next = appended(current, name);
        } else {
            next = current;
            next.removeAll(name);
        }
        // The new list is published only after the write returns; any exception thrown in this
        // block becomes the failure state instead, and the new list is not shown.
        requireWritten(co_await m_prefs->setStringList(PaymentMethodKeys::paymentMethods, next),
                       PaymentMethodKeys::paymentMethods);
        setState(AsyncValue<QStringList>::data(next));
    } catch (const std::exception &e) {
        setState(AsyncValue<QStringList>::failure(QString::fromUtf8(e.what())));
    }
}
