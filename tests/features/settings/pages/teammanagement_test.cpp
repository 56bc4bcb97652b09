/*
 * Tests the team management screen: its staff role segments, its company ID row and its link to
 * the backup settings. The role segments and the Preferences staff role section both read the one
 * StaffRole holder from the container. A change made through either of them, or through setRole,
 * therefore shows on both and is stored under StaffRoleKeys::staffRole. The company ID tests seed
 * the preference store before the screen is built, then check which of the missing text, the value
 * button and the copy button are visible. The last test uses a FrameWindow router to move from
 * settings to the team page and back again.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>

#include "app/screendeps.h"
#include "core/state/staffrole.h"
#include "features/settings/presentation/preferencessections.h"
#include "features/settings/presentation/settingsscreen.h"
#include "features/settings/presentation/teammanagementscreen.h"
#include "framefixture.h"
#include "pagewindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// findChildren searches the whole widget tree, so text on any nested label or button is included
// in the result.
QString pageText(QWidget *page)
{
    QStringList texts;
    for (QLabel *label : page->findChildren<QLabel *>())
        texts << label->text();
    for (QPushButton *button : page->findChildren<QPushButton *>())
        texts << button->text();
    return texts.join(u'\n');
}
} // namespace

TEST(TeamManagement, RoleIsTheStoredSettingAndFollowsOtherScreens)
{
    PageWindow w;
    auto role = w.container->read(staffRoleProvider);
    // The holder must have loaded before the screen is built, so the admin segment already shows
    // the stored default when it is first checked.
    await(role->whenLoaded());
    auto *page = w.put(new TeamManagementScreen(teamManagementDeps(*w.container)));
    auto *admin = w.find<QPushButton>(u"roleAdminSegment"_s);
    auto *cashier = w.find<QPushButton>(u"roleCashierSegment"_s);
    auto *current = w.find<QLabel>(u"currentRole"_s);
    EXPECT_TRUE(admin->isChecked());
    EXPECT_EQ(current->text(), u"Current: Admin — all features enabled"_s);

    PageWindow::press(cashier);
    // The press reaches the holder later, so the test polls for the cashier state before reading
    // the stored preference.
    ASSERT_TRUE(pollUntil([&] { return role->state() == StaffRole::cashier; }));
    EXPECT_EQ(w.env.plugins().preferences.value(StaffRoleKeys::staffRole), u"cashier"_s);
    EXPECT_TRUE(cashier->isChecked());
    EXPECT_FALSE(admin->isChecked());
    EXPECT_EQ(current->text(), u"Current: Cashier — role recorded for this device"_s);

    // Another screen changing the same holder shows here at once; pressing the chosen segment
    // again changes nothing.
    await(role->setRole(StaffRole::admin));
    EXPECT_TRUE(admin->isChecked());
    // Pressing the segment that is already chosen; processEvents lets any queued work run before
    // the test confirms the state is still admin.
    PageWindow::press(admin);
    processEvents();
    EXPECT_EQ(role->state(), StaffRole::admin);

    // The role restricts nothing, and backups are the only way data moves: no text may say otherwise.
    const QString text = pageText(page);
    // Each phrase is searched without regard to case, across the joined text of all labels and
    // buttons.
    for (const QString &claim : {u"restricted to billing"_s, u"inventory view only"_s,
                                 u"without changing team settings"_s, u"Sync now"_s, u"via cloud sync"_s})
        EXPECT_FALSE(text.contains(claim, Qt::CaseInsensitive)) << claim.toStdString();
}

TEST(TeamManagement, RoleChosenOnEitherScreenShowsOnTheOther)
{
    PageWindow w;
    await(w.container->read(staffRoleProvider)->whenLoaded());
    w.put(new TeamManagementScreen(teamManagementDeps(*w.container)));
    // Puts the Preferences role section in the same window, built on the same holder, so a press
    // on one screen must update the other.
    w.put(PreferencesSections::staffRole(w.container->read(staffRoleProvider), false));
    auto *teamCashier = w.find<QPushButton>(u"roleCashierSegment"_s);
    auto *teamAdmin = w.find<QPushButton>(u"roleAdminSegment"_s);
    auto *prefsCashier = w.find<QPushButton>(u"staffRoleCashier"_s);
    auto *prefsAdmin = w.find<QPushButton>(u"staffRoleAdmin"_s);
    // A missing prefsCashier button would otherwise be dereferenced by the poll that follows.
    ASSERT_NE(prefsCashier, nullptr);

    PageWindow::press(teamCashier);
    // The other screen updates through the shared holder after the press returns, so this waits by
    // polling.
    ASSERT_TRUE(pollUntil([&] { return prefsCashier->isChecked(); }));
    EXPECT_FALSE(prefsAdmin->isChecked());

    PageWindow::press(prefsAdmin);
    ASSERT_TRUE(pollUntil([&] { return teamAdmin->isChecked(); }));
    EXPECT_FALSE(teamCashier->isChecked());
    // The stored value follows the last press, which came from the Preferences section.
    EXPECT_EQ(w.env.plugins().preferences.value(StaffRoleKeys::staffRole), u"admin"_s);
}

TEST(TeamManagement, CompanyIdIsShownAndCopiedOnlyWhenSet)
{
    struct Case
    {
        // nullopt means the key is never written; an empty string is written but must still count
        // as not linked.
        std::optional<QString> stored;
        bool linked;
    };
    // A 123-character ID, so the copy checks prove the clipboard gets the whole value.
    const QString longId = u"ws-"_s + QString(120, u'7');
    for (const Case &c : {Case{std::nullopt, false}, Case{u""_s, false}, Case{longId, true}}) {
        SCOPED_TRACE(c.stored.value_or(u"<absent>"_s).toStdString());
        PageWindow w;
        if (c.stored)
            w.env.plugins().preferences.insert(u"company_id"_s, *c.stored);
        // Clears the clipboard so a value left by an earlier case cannot pass the copy check.
        QApplication::clipboard()->clear();
        w.put(new TeamManagementScreen(teamManagementDeps(*w.container)));
        // The ID loads after the screen is built; visibility is only checked once the loading
        // label is hidden.
        ASSERT_TRUE(pollUntil([&] { return w.find<QLabel>(u"companyIdLoading"_s)->isHidden(); }));
        auto *value = w.find<QPushButton>(u"companyIdValue"_s);
        auto *copy = w.find<QPushButton>(u"companyIdCopy"_s);
        EXPECT_EQ(w.find<QLabel>(u"companyIdMissing"_s)->isVisible(), !c.linked);
        EXPECT_EQ(value->isVisible(), c.linked);
        EXPECT_EQ(copy->isVisible(), c.linked);
        if (!c.linked)
            continue;
        // The value button and the copy button must each copy the full ID and show the same
        // message.
        for (QPushButton *b : {value, copy}) {
            QApplication::clipboard()->clear();
            PageWindow::press(b, Qt::Key_Return);
            EXPECT_EQ(QApplication::clipboard()->text(), longId);
            ASSERT_TRUE(pollUntil([&] { return w.message() == u"Company ID copied"_s; }));
        }
    }
}

TEST(TeamManagement, GoToBackupShowsTheSettingsBackupCategory)
{
    FrameWindow w;
    w.router->go(u"/settings"_s);
    w.router->push(u"/team-management"_s);
    processEvents();
    // One page above the shell means the team page sits on top of settings.
    ASSERT_EQ(w.router->pagesAboveShell(), 1);
    EXPECT_EQ(w.currentTitle(), u"Team & Devices"_s);
    auto *go = w.find<QPushButton>(u"goToBackupSync"_s);
    ASSERT_NE(go, nullptr);
    PageWindow::press(go, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(w.router->pagesAboveShell(), 0);
    // The button pops the team page and moves the shell to settings with the backup category in
    // the query, which selects the backupSync tab.
    EXPECT_EQ(w.router->location(), u"/settings?category=backup"_s);
    auto *settings = dynamic_cast<SettingsScreen *>(w.router->shellPage());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->selectedTab(), SettingsScreen::backupSync);

    // Escape leaves the page the way its back button does.
    w.router->push(u"/team-management"_s);
    processEvents();
    ASSERT_EQ(w.router->pagesAboveShell(), 1);
    // Escape is sent to a button inside the page, and it must still pop the page.
    QTest::keyClick(w.find<QPushButton>(u"goToBackupSync"_s), Qt::Key_Escape);
    processEvents();
    EXPECT_EQ(w.router->pagesAboveShell(), 0);
}
