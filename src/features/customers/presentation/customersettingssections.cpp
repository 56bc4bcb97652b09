/*
 * Builds the customers' settings card: a trailing switch tied to the customer module notifier, and
 * a details block with loyalty text and a button that leads to the customer list. The details
 * block shows only while the module is on. A render lambda reads the notifier's state; it runs
 * once at build and again on every change signal. The switch writes back only through setEnabled.
 * registerCustomerSettingsSections adds a factory for this card to the General tab.
 */
#include "features/customers/presentation/customersettingssections.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/router/approuter.h"
#include "core/widgets/settingsregistry.h"
#include "core/widgets/settingssectioncard.h"
#include "features/customers/domain/customermodule.h"

using namespace Qt::Literals::StringLiterals;

namespace CustomerSettingsSections {

QWidget *customerModule(std::shared_ptr<CustomerModuleNotifier> module, bool dark, QWidget *parent)
{
    auto *card =
        new SettingsSectionCard(u"people"_s, u"Customer database"_s,
                                u"Manage profiles, purchase history, and link customers at checkout."_s, dark, parent);
    QCheckBox *enabled = card->addTrailingSwitch(u"customerModuleSwitch"_s);

    // Made without a parent; adding it to the card's content layout below reparents it to the
    // card.
    auto *details = new QWidget;
    details->setObjectName(u"loyaltyDetails"_s);
    auto *detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    auto *divider = new QFrame(details);
    divider->setFrameShape(QFrame::HLine);
    // HexArgb keeps the divider colour's alpha in the style sheet.
    divider->setStyleSheet(u"color: %1;"_s.arg(AppTheme::colors(dark).divider.name(QColor::HexArgb)));
    detailColumn->addWidget(divider);
    detailColumn->addWidget(SettingsSection::boldLabel(u"Loyalty & visit tracking"_s, TextStyle::bodyMedium, details));
    detailColumn->addWidget(SettingsSection::mutedLabel(
        u"Lifetime spend and visit counts update automatically when a customer is linked to a bill."_s, dark, details));
    QPushButton *open = SettingsSection::outlinedButton(u"Open customer database"_s, u"people"_s, dark, details);
    open->setObjectName(u"openCustomersButton"_s);
    detailColumn->addWidget(open);
    card->contentLayout()->addWidget(details);

    // The lambda holds its own copy of the shared pointer, so the notifier stays alive as long as
    // this connection does.
    auto render = [module, enabled, details] {
        const bool on = module->state();
        // Setting the check mark from code would emit toggled and send the notifier's own value
        // back through setEnabled; the blocker stops that echo.
        const QSignalBlocker block(enabled);
        enabled->setChecked(on);
        details->setVisible(on);
    };
    render();
    // The card is the context object, so both connections end when the card is destroyed.
    QObject::connect(module.get(), &Notifier::changed, card, render);
    // The switch only asks the module to change; the details appear or hide when the notifier
    // reports its change and render runs.
    QObject::connect(enabled, &QCheckBox::toggled, card, [module](bool on) { module->setEnabled(on); });
    QObject::connect(open, &QPushButton::clicked, card, [card] {
        // The customer list replaces the settings page inside the shell.
        if (AppRouter *router = AppRouter::of(card))
            router->go(u"/customers"_s);
    });
    return card;
}

} // namespace CustomerSettingsSections

void registerCustomerSettingsSections(SettingsRegistry &registry, std::shared_ptr<CustomerModuleNotifier> module)
{
    // The factory ignores everything in the context but its dark flag.
    registry.add({SettingsTab::general, 5, u"Customers & loyalty"_s,
                  u"Customer database, visit tracking, and lifetime spend."_s, u"customers"_s,
                  [module](const SettingsSectionContext &s) {
                      // The card is made without a parent.
                      return CustomerSettingsSections::customerModule(module, s.dark);
                  }});
}
