/*
 * Declares the billing preferences section. It holds shared pointers to the instant-bill holder,
 * the shop profile and the profile saver, so its click handlers and refresh can reach them for the
 * widget's whole life.
 */
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class InstantBillNotifier;
class OptionCard;
class QCheckBox;
class QLabel;
class ShopProfileNotifier;
class ShopProfileSaver;
struct BillingPreferencesDeps;

// Instant bill, the quick checkout choice and the bill-archive block.
class BillingPreferencesSection : public QWidget
{
    Q_OBJECT
public:
    BillingPreferencesSection(const BillingPreferencesDeps &deps, bool dark, QWidget *parent = nullptr);
    ~BillingPreferencesSection() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    std::shared_ptr<InstantBillNotifier> m_instantBillHolder;
    std::shared_ptr<ShopProfileNotifier> m_profile;
    std::shared_ptr<ShopProfileSaver> m_saver;
    QCheckBox *m_instantBill;
    // Null when the card has no icon tile.
    QLabel *m_instantIcon;
    QList<QObject *> m_instantRowParts;
    bool m_dark;
    // Same order as the option table in the source file.
    std::vector<OptionCard *> m_quickCheckoutCards;
};
