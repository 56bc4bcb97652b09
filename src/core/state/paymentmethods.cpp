#include "core/state/paymentmethods.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

#include <stdexcept>

#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"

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
    load();
}

QCoro::Task<> PaymentMethodsNotifier::load()
{
    // The holder can be dropped while the store is read.
    QPointer<PaymentMethodsNotifier> self(this);
    try {
        co_await m_prefs->ensureLoaded();
        if (!self)
            co_return;
        const auto stored = m_prefs->getStringList(PaymentMethodKeys::paymentMethods);
        if (!stored && m_prefs->containsKey(PaymentMethodKeys::paymentMethods))
            throw std::runtime_error("The stored payment methods are not a list of texts");
        setState(AsyncValue<QStringList>::data(stored.value_or(defaultPaymentMethods())));
    } catch (const std::exception &e) {
        setState(AsyncValue<QStringList>::failure(QString::fromUtf8(e.what())));
    }
    markLoaded();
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
        if (state().hasError())
            throw std::runtime_error(state().error.toStdString());
        const QStringList current = state().value.value_or(QStringList());
        QStringList next;
        if (add) {
            if (current.contains(name))
                co_return;
            next = appended(current, name);
        } else {
            next = current;
            next.removeAll(name);
        }
        requireWritten(co_await m_prefs->setStringList(PaymentMethodKeys::paymentMethods, next),
                       PaymentMethodKeys::paymentMethods);
        setState(AsyncValue<QStringList>::data(next));
    } catch (const std::exception &e) {
        setState(AsyncValue<QStringList>::failure(QString::fromUtf8(e.what())));
    }
}
