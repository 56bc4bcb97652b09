/*
 * Builds the pay row under the bill: a quick-pay method chooser and two buttons, kept in step with
 * the bill, the shop's payment methods, its country and the shared quick-pay method holder.
 * Choosing a method writes it into that holder. The buttons only call the onQuickPay and
 * onCheckout callbacks that the owner sets. Each watched change runs refresh, which enables the
 * buttons, refills the chooser only when its list differs, and points the holder at the list's
 * cash entry when the chosen method is not in the list.
 */
#include "features/billing/presentation/billingpayactionsrow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "core/onboarding/spotlighttargets.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/widgets/providerwatch.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/domain/paymentmode.h"

using namespace Qt::Literals::StringLiterals;

QStringList quickPayMethodChoices(ProviderContainer &container)
{
    // The shop's methods as offered for choice, followed by the regional UPI addition decided by
    // the shop profile's country.
    return withRegionalPaymentMethods(paymentMethodsForChoice(container.read(paymentMethodsProvider)->state()),
                                      container.read(shopProfileProvider)->state().country);
}

BillingPayActionsRow::BillingPayActionsRow(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_methods(new QComboBox(this)),
      m_quickPay(new QPushButton(u"Quick pay  F9"_s, this)), m_checkout(new QPushButton(u"Checkout  F12"_s, this))
{
    setObjectName(u"billingPayActionsRow"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_methods->setObjectName(u"quickPayMethod"_s);
    m_methods->setAccessibleName(u"Quick pay method"_s);
    m_methods->setMinimumHeight(38);
    m_methods->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_methods->setMinimumContentsLength(4);
    m_methods->setMaxVisibleItems(6);
    m_quickPay->setObjectName(u"quickPayButton"_s);
    m_quickPay->setAccessibleName(u"Quick pay"_s);
    m_quickPay->setToolTip(u"Complete sale with the selected payment method (F9)."_s);
    m_quickPay->setProperty("primary", true);
    m_quickPay->setMinimumHeight(38);
    m_checkout->setObjectName(u"checkoutButton"_s);
    m_checkout->setAccessibleName(u"Checkout"_s);
    m_checkout->setToolTip(u"Open full checkout: tender, change, receipt (F12)."_s);
    m_checkout->setMinimumHeight(38);
    // Neither button is an auto-default, so pressing Enter elsewhere in the page does not trigger
    // a sale.
    for (QPushButton *b : {m_quickPay, m_checkout}) {
        b->setAutoDefault(false);
        // With the Ignored horizontal policy, the 4:3:3 stretch factors alone share the width,
        // whatever the widths of the button texts.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    m_methods->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_methods, 4);
    row->addWidget(m_quickPay, 3);
    row->addWidget(m_checkout, 3);
    SpotlightTargets::billingCheckoutButton().attach(m_checkout);

    // activated fires only for a choice the user makes, not for setCurrentIndex, so refresh's own
    // index changes never write back to the holder.
    connect(m_methods, &QComboBox::activated, this, [this](int index) {
        const QString method = m_methods->itemText(index);
        // A chooser with no entries yields empty text, and an empty text is never stored.
        if (!method.isEmpty())
            m_container.read(billingQuickPayMethodProvider)->setState(method);
    });
    connect(m_quickPay, &QPushButton::clicked, this, [this] {
        // Pays with the holder's value, read at click time, rather than with the chooser's text.
        if (onQuickPay)
            onQuickPay(m_container.read(billingQuickPayMethodProvider)->state());
    });
    connect(m_checkout, &QPushButton::clicked, this, [this] {
        if (onCheckout)
            onCheckout();
    });

    auto refreshLater = [this] { refresh(); };
    watchNotifier(m_container, billingControllerProvider, this, refreshLater);
    watchNotifier(m_container, paymentMethodsProvider, this, refreshLater);
    watchNotifier(m_container, shopProfileProvider, this, refreshLater);
    watchNotifier(m_container, billingQuickPayMethodProvider, this, refreshLater);
    refresh();
}

void BillingPayActionsRow::refresh()
{
    // Both buttons need at least one line in the bill.
    const bool hasLines = !m_container.read(billingControllerProvider)->state().items.isEmpty();
    m_quickPay->setEnabled(hasLines);
    m_checkout->setEnabled(hasLines);

    const QStringList methods = quickPayMethodChoices(m_container);
    const QString chosen = m_container.read(billingQuickPayMethodProvider)->state();
    // Keeps clear, addItems and setCurrentIndex from emitting signals while the chooser is
    // rebuilt.
    const QSignalBlocker block(m_methods);
    QStringList current;
    for (int i = 0; i < m_methods->count(); ++i)
        current.append(m_methods->itemText(i));
    // Refilling only when the list changed avoids clearing and rebuilding the chooser on every
    // change to the bill.
    if (current != methods) {
        m_methods->clear();
        m_methods->addItems(methods);
    }
    // indexOf is case-sensitive, so the holder must hold the list's exact spelling to be found.
    const int index = int(methods.indexOf(chosen));
    // A chosen method that is not in the list shows the first entry until the holder is matched
    // again.
    m_methods->setCurrentIndex(index >= 0 ? index : 0);
    // The flag stops several refreshes that run before the timer fires from queuing more than one
    // re-match.
    if (index < 0 && !methods.isEmpty() && !m_rematchScheduled) {
        // After this frame, as the list shows: the holder takes the list's own cash entry.
        m_rematchScheduled = true;
        QTimer::singleShot(0, this, [this, methods] {
            m_rematchScheduled = false;
            // Example: the holder holds "Cheque" and the list is {"Cash", "Card"}. The holder
            // becomes "Cash", and that change runs refresh again through the watch, which now
            // finds it at index 0.
            m_container.read(billingQuickPayMethodProvider)->setState(matchPaymentMethodToList(methods, u"cash"_s));
        });
    }
}
