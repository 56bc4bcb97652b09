/*
 * Checks the keyboard order of four settings pages. tabChain walks the focus chain from a page and
 * keeps controls that are visible, enabled, accept Tab focus and are not scroll areas. The
 * accessible names of the kept controls must equal the expected list in the same order. Pages are
 * added to one window in turn, and each page is hidden after its check.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollArea>

#include "app/screendeps.h"
#include "core/state/shopprofile.h"
#include "features/settings/presentation/paymentsettingsscreen.h"
#include "features/settings/presentation/shopprofilescreen.h"
#include "features/settings/presentation/teammanagementscreen.h"
#include "core/platform/urllauncher.h"
#include "core/state/thememode.h"
#include "features/support/presentation/supportscreen.h"
#include "pagewindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The controls Tab reaches, in the order it reaches them, from the page's first one.
QList<QWidget *> tabChain(QWidget *page)
{
    QList<QWidget *> chain;
    QWidget *first = nullptr;
    // Qt's focus chain is circular, so the walk ends when it comes back to the page. It passes
    // through every widget in the window's chain, not only the page's own children.
    for (QWidget *w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QScrollArea *>(w)) {
            if (!first)
                first = w;
            chain << w;
        }
    return chain;
}
} // namespace

TEST(SettingsPagesKeyboard, EveryControlIsNamedAndTabFollowsTheReadingOrder)
{
    PageWindow w;
    // The company id is stored before the team page is built, so its first label reads "Company ID
    // ws-1".
    w.env.plugins().preferences.insert(u"company_id"_s, u"ws-1"_s);
    // The profile is loaded before its page is built, so the form opens filled and enabled.
    await(w.container->read(shopProfileProvider)->whenLoaded());
    const std::vector<std::pair<QWidget *, QStringList>> pages = {
        {new TeamManagementScreen(teamManagementDeps(*w.container)),
         {u"Back"_s, u"Company ID ws-1"_s, u"Copy Company ID"_s, u"Admin"_s, u"Cashier"_s, u"Go to Backup & Sync"_s}},
        {new ShopProfileScreen(shopProfileScreenDeps(*w.container)),
         {u"Back"_s, u"Save Profile"_s, u"Shop Name"_s, u"Address"_s, u"Phone Number"_s, u"Email"_s,
          u"Tax ID / GST Number"_s, u"Country"_s, u"UPI ID (VPA) — e.g. myshop@bank"_s, u"Enable Tax Management"_s,
          u"Enable Stock Management"_s, u"Save Profile"_s}},
        {new PaymentSettingsScreen(paymentSettingsDeps(*w.container)),
         {u"Back"_s, u"New payment method"_s, u"Add"_s, u"Payment methods"_s}},
        {new SupportScreen(w.container->read(themeModeProvider), w.container->read(urlLauncherProvider), nullptr,
                           nullptr, u"+919876543210"_s),
         {u"Copy WhatsApp"_s, u"Open WhatsApp"_s, u"Copy Email"_s, u"Open Email"_s}},
    };
    for (const auto &[page, expected] : pages) {
        SCOPED_TRACE(page->objectName().toStdString());
        w.put(page);
        // Polls until at least as many controls as expected are reachable, since some appear only
        // after a page's loads answer.
        ASSERT_TRUE(pollUntil([&] { return tabChain(page).size() >= expected.size(); }));
        QStringList names;
        for (QWidget *control : tabChain(page))
            names << control->accessibleName();
        EXPECT_EQ(names, expected);
        // Hiding the checked page takes its controls out of the next page's chain, because
        // tabChain skips widgets that are not visible.
        page->hide();
    }
}
