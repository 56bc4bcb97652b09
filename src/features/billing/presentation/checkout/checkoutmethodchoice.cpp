/*
 * Tracks which payment method is chosen on the checkout page against the list the page currently
 * shows. The constructor matches the wanted method against the fixed list. shownPaymentMethods
 * builds the live list from the shop's methods, or the fixed list before they load, plus regional
 * additions for the shop's country. Each render passes the shown list to scheduleRematchIfNeeded,
 * which defers at most one rematch and emits chosen.
 */
#include "features/billing/presentation/checkout/checkoutmethodchoice.h"

#include <QTimer>

#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "features/billing/domain/paymentmode.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QStringList fixedMethods()
{
    return {u"Cash"_s, u"Card"_s, u"UPI"_s};
}
} // namespace

CheckoutMethodChoice::CheckoutMethodChoice(std::shared_ptr<PaymentMethodsNotifier> methods,
                                           std::shared_ptr<ShopProfileNotifier> shopProfile,
                                           std::optional<QString> wanted, QObject *parent)
    : QObject(parent), m_methods(std::move(methods)), m_shopProfile(std::move(shopProfile)), m_wanted(std::move(wanted))
{
    // The fixed list is used even though the shop's list may not have loaded yet; a later render
    // rematches if the shown list lacks this choice.
    m_selected = matchPaymentMethodToList(fixedMethods(), m_wanted);
}

QStringList CheckoutMethodChoice::shownPaymentMethods() const
{
    const auto &methods = m_methods->state();
    const QStringList list = methods.hasData() ? paymentMethodsForChoice(methods) : fixedMethods();
    return withRegionalPaymentMethods(list, m_shopProfile->state().country);
}

void CheckoutMethodChoice::selectPaymentMethod(const QString &method)
{
    m_selected = method;
    emit chosen(method);
}

void CheckoutMethodChoice::scheduleRematchIfNeeded(const QStringList &methods)
{
    // An empty list is ignored so that a list still loading does not replace the choice. The flag
    // folds many renders within one turn into a single rematch.
    if (methods.isEmpty() || methods.contains(m_selected) || m_rematchScheduled)
        return;
    m_rematchScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_rematchScheduled = false;
        // The list is read again after the turn because it, or the choice, may have changed in the
        // meantime.
        const QStringList now = shownPaymentMethods();
        if (now.isEmpty() || now.contains(m_selected))
            return;
        selectPaymentMethod(matchPaymentMethodToList(now, m_wanted));
    });
}
