#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PaymentMethodsNotifier;
class ShopProfileNotifier;

// The payment page's method: the methods it shows (the shop's list, or the fixed one, with UPI for
// India), the one chosen, and the choice made again when the methods shown no longer hold it.
class CheckoutMethodChoice : public QObject
{
    Q_OBJECT
public:
    // The first choice is the wanted method as the fixed list spells it (cash when none is wanted).
    CheckoutMethodChoice(std::shared_ptr<PaymentMethodsNotifier> methods,
                         std::shared_ptr<ShopProfileNotifier> shopProfile, std::optional<QString> wanted,
                         QObject *parent);

    QString selectedPaymentMethod() const { return m_selected; }
    // The methods the page shows now: the shop's list (or the fixed one) with UPI for India.
    QStringList shownPaymentMethods() const;
    void selectPaymentMethod(const QString &method);
    // When the methods shown no longer hold the chosen one, it is chosen again from them a turn
    // later (once, however many renders come first): the wanted method as they spell it.
    void scheduleRematchIfNeeded(const QStringList &methods);

signals:
    // A method chosen, by the cashier or again after the methods changed.
    void chosen(const QString &method);

private:
    std::shared_ptr<PaymentMethodsNotifier> m_methods;
    std::shared_ptr<ShopProfileNotifier> m_shopProfile;
    std::optional<QString> m_wanted;
    QString m_selected;
    bool m_rematchScheduled = false;
};
