/*
 * Uses a PageWindow backed by the host's real preference plug-in. It changes the shop profile,
 * adds a payment method and picks the cashier role, reads preferences.json back with
 * PreferenceStore, then calls restart(). restart() drops the window and container and starts a new
 * plug-in and container on the same file. Each page is then opened again and must show the stored
 * values.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

#include "app/screendeps.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/state/staffrole.h"
#include "features/settings/presentation/paymentsettingsscreen.h"
#include "features/settings/presentation/shopprofilescreen.h"
#include "features/settings/presentation/teammanagementscreen.h"
#include "host/plugins/preferences/preferencestore.h"
#include "pagewindow.h"

using namespace Qt::Literals::StringLiterals;

// What each page changes is in preferences.json under its key and shows again after a restart.
TEST(SettingsPagesRestart, EachPageShowsItsStoredChangesAgain)
{
    PageWindow w(true);
    await(w.container->read(shopProfileProvider)->whenLoaded());
    w.put(new ShopProfileScreen(shopProfileScreenDeps(*w.container)));
    w.find<QLineEdit>(u"shopNameField"_s)->setText(u"Tea Stall"_s);
    w.find<QLineEdit>(u"upiIdField"_s)->setText(u"tea@bank"_s);
    PageWindow::press(w.find<QPushButton>(u"saveProfileButton"_s), Qt::Key_Return);
    // The success message marks the end of the save, so the file is read only after that write.
    ASSERT_TRUE(pollUntil([&] { return w.message() == u"Shop profile saved successfully!"_s; }));

    w.put(new PaymentSettingsScreen(paymentSettingsDeps(*w.container)));
    w.find<QLineEdit>(u"newMethodField"_s)->setText(u"GPay"_s);
    PageWindow::press(w.find<QPushButton>(u"addMethodButton"_s), Qt::Key_Return);
    auto methods = w.container->read(paymentMethodsProvider);
    // The provider's value is an optional, and an empty list stands in for it while it is
    // unloaded.
    ASSERT_TRUE(pollUntil([&] { return methods->state().value.value_or(QStringList()).contains(u"GPay"_s); }));

    w.put(new TeamManagementScreen(teamManagementDeps(*w.container)));
    // press sends Space by default, which selects the cashier segment.
    PageWindow::press(w.find<QPushButton>(u"roleCashierSegment"_s));
    auto role = w.container->read(staffRoleProvider);
    ASSERT_TRUE(pollUntil([&] { return role->state() == StaffRole::cashier; }));
    processEvents();

    // Read back by the file's own reader, as the next start reads it.
    const QVariantMap file = PreferenceStore(w.preferencesFile()).values();
    // The profile (without a logo its key stays absent), the methods and the role; nothing else.
    EXPECT_EQ(file.size(), 30);
    EXPECT_EQ(file.value(ShopProfileKeys::shopName).toString(), u"Tea Stall"_s);
    EXPECT_EQ(file.value(ShopProfileKeys::upiId).toString(), u"tea@bank"_s);
    // The defaults Cash, Card and UPI are stored with the added GPay at the end.
    EXPECT_EQ(file.value(PaymentMethodKeys::paymentMethods).toStringList(),
              (QStringList{u"Cash"_s, u"Card"_s, u"UPI"_s, u"GPay"_s}));
    EXPECT_EQ(file.value(StaffRoleKeys::staffRole).toString(), u"cashier"_s);

    w.restart();
    // The new container starts empty, so the profile is loaded from the file before the page is
    // built.
    await(w.container->read(shopProfileProvider)->whenLoaded());
    w.put(new ShopProfileScreen(shopProfileScreenDeps(*w.container)));
    EXPECT_EQ(w.find<QLineEdit>(u"shopNameField"_s)->text(), u"Tea Stall"_s);
    EXPECT_EQ(w.find<QLineEdit>(u"upiIdField"_s)->text(), u"tea@bank"_s);
    w.put(new PaymentSettingsScreen(paymentSettingsDeps(*w.container)));
    auto *list = w.find<QListView>(u"methodsList"_s);
    // Polled because the payment list loads in a later turn; four rows means the stored list came
    // back.
    ASSERT_TRUE(pollUntil([&] { return static_cast<QStringListModel *>(list->model())->rowCount() == 4; }));
    w.put(new TeamManagementScreen(teamManagementDeps(*w.container)));
    // The checked cashier segment shows that the stored role was read back.
    ASSERT_TRUE(pollUntil([&] { return w.find<QPushButton>(u"roleCashierSegment"_s)->isChecked(); }));
}
