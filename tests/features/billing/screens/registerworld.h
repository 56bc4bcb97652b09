#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>

#include "app/screendeps.h"
#include "core/database/dbseeder.h"
#include "core/logging/applog.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/billing/presentation/customers/billingcustomerbar.h"
#include "features/billing/presentation/customers/billingcustomerviews.h"
#include "features/billing/presentation/customers/billingcustomerwiring.h"
#include "features/billing/presentation/register/registerdeps.h"
#include "features/billing/presentation/tables/tablemanagementscreen.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/printerstatus.h"
#include "testshop.h"

// A register stand-in on a real shop file: a window with the app's router at "/billing", whose page
// is one entry field, the app-wide snack bar, fake printers and a watched open bill. Preferences
// given to the constructor are in the store before any holder loads.
struct RegisterWorld : TestShop
{
    explicit RegisterWorld(const QVariantMap &prefs = {}, bool sampleCatalogue = true)
        : TestShop({.catalogue = sampleCatalogue ? Catalogue::sample : Catalogue::none})
    {
        loadPreferences(prefs);
        AppLog::setSink([this](const QString &line) { log.append(line); });

        window = std::make_unique<QWidget>();
        window->resize(1200, 760);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        const QList<RouteDefinition> routes = {
            {QStringLiteral("/billing"), true,
             [this](ProviderContainer &, const RouteMatch &) {
                 auto *page = new QWidget;
                 auto *column = new QVBoxLayout(page);
                 entry = new QLineEdit(page);
                 entry->setObjectName(QStringLiteral("quickEntryField"));
                 column->addWidget(entry);
                 return page;
             }},
            {QStringLiteral("/table-management"), false,
             [](ProviderContainer &c, const RouteMatch &) { return new TableManagementScreen(billingTableDeps(c)); }},
        };
        router = std::make_shared<AppRouter>(container(), routes, QStringLiteral("/billing"));
        layout->addWidget(router->view());
        messenger = new AppMessenger(window.get());
        messenger->makeAppWide();
        bill = controller();
        window->show();
        window->activateWindow();
        processEvents();
        entry->setFocus();
        processEvents();
    }

    ~RegisterWorld()
    {
        AppLog::setSink({});
        window.reset();
        processEvents();
    }

    // The register page under the router: views placed here find the router.
    QWidget *page() const { return entry->parentWidget(); }
    QString message() const { return messenger->currentMessage(); }
    // The customer chip's holders and picker, as the table and customer controls give them.
    BillingCustomerBarDeps customerBarDeps()
    {
        ProviderContainer &c = container();
        return {c.read(selectedBillingCustomerProvider), c.read(customerModuleVisibleProvider),
                c.read(themeModeProvider),
                [&c](QWidget *context) { return showBillingCustomerPicker(billingCustomerDeps(c), context); }};
    }
    bool logged(const QString &text) const
    {
        return std::any_of(log.begin(), log.end(), [&](const QString &l) { return l.contains(text); });
    }

    std::unique_ptr<QWidget> window;
    std::shared_ptr<AppRouter> router;
    AppMessenger *messenger = nullptr; // owned by the window
    std::shared_ptr<BillingController> bill;
    QLineEdit *entry = nullptr;
    QStringList log;
};
