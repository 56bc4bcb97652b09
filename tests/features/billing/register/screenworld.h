#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/screendeps.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/register/billingscreen.h"
#include "features/billing/presentation/register/registerdeps.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receiptprinter.h"
#include "testshop.h"

// The real register in a window, behind the app's router at "/billing" (with plain pages for the
// places it leads to), over a real shop file; the app-wide snack bar shows its messages.
// Preferences given are in the store before any holder loads.
struct ScreenWorld : TestShop
{
    // `before` runs on the shop before the register opens (to stock it).
    explicit ScreenWorld(const QVariantMap &prefs = {}, bool sampleCatalogue = true, int width = 1200,
                         const std::function<void(TestShop &)> &before = {})
        : TestShop({.catalogue = sampleCatalogue ? Catalogue::sample : Catalogue::drinks})
    {
        if (before)
            before(*this);
        loadPreferences(prefs);

        window = std::make_unique<QWidget>();
        window->resize(width, 760);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto plain = [](const QString &path, bool inShell) {
            return RouteDefinition{path, inShell, [path](ProviderContainer &, const RouteMatch &) {
                                       auto *page = new QWidget;
                                       page->setObjectName(QStringLiteral("placeholderPage"));
                                       page->setAccessibleName(path);
                                       return page;
                                   }};
        };
        const QList<RouteDefinition> routes = {
            {QStringLiteral("/billing"), true,
             [](ProviderContainer &c, const RouteMatch &m) {
                 return new BillingScreen(registerDeps(c), RouteArgs::quotationId(m));
             }},
            plain(QStringLiteral("/dashboard"), true),
            plain(QStringLiteral("/quotations"), true),
            plain(QStringLiteral("/quotations/create"), false),
            plain(QStringLiteral("/printer-settings"), false),
        };
        router = std::make_shared<AppRouter>(container(), routes, QStringLiteral("/billing"));
        layout->addWidget(router->view());
        messenger = new AppMessenger(window.get());
        messenger->makeAppWide();
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
        processEvents();
        screen()->setFocus();
        processEvents();
    }

    // Dialogs still open are answered, and the waits on them finish, while the register lives: a
    // wait whose dialog goes down with the window never resumes and keeps its frame for good.
    ~ScreenWorld()
    {
        processEvents();
        QList<QPointer<QDialog>> open;
        for (QDialog *d : window->findChildren<QDialog *>())
            if (d->isVisible())
                open.append(d);
        for (const QPointer<QDialog> &d : open)
            if (d)
                d->reject();
        processEvents();
        window.reset();
        processEvents();
    }

    BillingScreen *screen() const { return window->findChild<BillingScreen *>(); }
    // The register's parts that own its scans and its footer's bill actions.
    RegisterScans *scans() const { return screen()->findChild<RegisterScans *>({}, Qt::FindDirectChildrenOnly); }
    RegisterBillActions *actions() const
    {
        return screen()->findChild<RegisterBillActions *>({}, Qt::FindDirectChildrenOnly);
    }
    std::shared_ptr<BillingController> bill() { return container().read(billingControllerProvider); }
    template <class W = QWidget> W *find(const QString &name) const { return window->findChild<W *>(name); }
    // The dialog the register has open now, or null.
    QDialog *dialog(const QString &name) const
    {
        for (QDialog *d : window->findChildren<QDialog *>(name))
            if (d->isVisible())
                return d;
        return nullptr;
    }
    bool waitDialog(const QString &name) const
    {
        return pollUntil([&] { return dialog(name) != nullptr; });
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : screen();
        QTest::keyClick(target, k, mods);
        processEvents();
    }
    void type(QWidget *field, const QString &text) { QTest::keyClicks(field, text); }
    QString message() const { return messenger->currentMessage(); }
    bool waitMessage(const QString &text) const
    {
        return pollUntil([&] { return messenger->currentMessage() == text; });
    }

    std::unique_ptr<QWidget> window;
    std::shared_ptr<AppRouter> router;
    AppMessenger *messenger = nullptr; // owned by the window
};
