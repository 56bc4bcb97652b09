#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>

#include "core/database/dbseeder.h"
#include "core/logging/applog.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/providerscope.h"
#include "features/billing/presentation/tablemanagementscreen.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/printerstatus.h"
#include "shopenv.h"

// A register stand-in on a real shop file: a window with the app's router at "/billing", whose page
// is one entry field, the app-wide snack bar, fake printers and a watched open bill. Preferences
// given to the constructor are in the store before any holder loads.
struct RegisterWorld : BillingTestEnv
{
    explicit RegisterWorld(const QVariantMap &prefs = {}, bool sampleCatalogue = true)
    {
        plugins().preferences.insert(CurrencyKeys::userOverride, true);
        plugins().preferences.insert(CurrencyKeys::selected, QStringLiteral("₹"));
        for (auto it = prefs.begin(); it != prefs.end(); ++it)
            plugins().preferences.insert(it.key(), it.value());
        db = std::make_shared<AppDatabase>(dataDir() + QStringLiteral("/shop.sqlite"));
        container().overrideWith(appDatabaseProvider, db);
        container().overrideWith(kotPrinterProvider, std::static_pointer_cast<KotPrinter>(kot));
        container().overrideWith(receiptPrinterProvider, std::static_pointer_cast<ReceiptPrinter>(receipts));
        if (sampleCatalogue)
            await(DbSeeder::seed(*db));
        await(container().read(shopProfileProvider)->whenLoaded());
        await(container().read(paymentMethodsProvider)->whenLoaded());
        await(container().read(currencyProvider)->whenLoaded());
        await(container().read(customerModuleVisibleProvider)->whenLoaded());
        AppLog::setSink([this](const QString &line) { log.append(line); });

        window = std::make_unique<QWidget>();
        ProviderScope::attach(window.get(), &container());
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
             [](ProviderContainer &c, const RouteMatch &) { return new TableManagementScreen(c); }},
        };
        router = std::make_shared<AppRouter>(container(), routes, QStringLiteral("/billing"));
        layout->addWidget(router->view());
        messenger = new AppMessenger(window.get());
        messenger->makeAppWide();
        bill = container().watch(billingControllerProvider, &watcher);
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

    Item item(const QString &code)
    {
        return *await(db->run([code](Connection &c) {
            return c.items().select().where(Where(QStringLiteral("code = ?"), code)).getSingleOrNull();
        }));
    }
    // Adds units one by one, past the repeat guard.
    void add(const QString &code, int units = 1)
    {
        const Item it = item(code);
        for (int i = 0; i < units; ++i) {
            advanceMs(1000);
            bill->addItem(it);
        }
    }
    void setPrinterConnected(bool connected)
    {
        PrinterStatus s;
        s.isConnected = connected;
        s.type = connected ? PrinterConnectionType::usb : PrinterConnectionType::none;
        container().read(printerStatusProvider)->setState(s);
    }
    // The register page under the router: views placed here find the router.
    QWidget *page() const { return entry->parentWidget(); }
    QString message() const { return messenger->currentMessage(); }
    bool logged(const QString &text) const
    {
        return std::any_of(log.begin(), log.end(), [&](const QString &l) { return l.contains(text); });
    }
    QList<Bill> bills()
    {
        return await(db->run([](Connection &c) { return c.bills().select().orderBy(QStringLiteral("id")).get(); }));
    }
    QList<BillItem> billLines()
    {
        return await(db->run([](Connection &c) { return c.billItems().select().orderBy(QStringLiteral("id")).get(); }));
    }
    qint64 stockOf(const QString &code) { return item(code).stockQty; }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<FakeKotPrinter> kot = std::make_shared<FakeKotPrinter>();
    std::shared_ptr<FakeReceiptPrinter> receipts = std::make_shared<FakeReceiptPrinter>();
    std::unique_ptr<QWidget> window;
    std::shared_ptr<AppRouter> router;
    AppMessenger *messenger = nullptr; // owned by the window
    QObject watcher;
    std::shared_ptr<BillingController> bill;
    QLineEdit *entry = nullptr;
    QStringList log;
};
