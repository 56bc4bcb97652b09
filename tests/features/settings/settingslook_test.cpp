#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "appliedlook.h"
#include "core/look/apptheme.h"
#include "core/state/thememode.h"
#include "features/settings/presentation/settingsscreen.h"
#include "inkcontrast.h"
#include "settingswindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The app's look (style sheet, palette, font) installed for one test and taken off again, so the
// other tests of the process keep the plain style.
// A settings window in the look, with the theme holder saying the same, as the app runs it.
struct LookWindow
{
    LookWindow(bool dark, const QString &location) : look(dark), w(location)
    {
        auto theme = w.env.container().read(themeModeProvider);
        if (theme->state() != dark)
            await(theme->toggleTheme());
        w.resize(1200, 700);
        processEvents();
    }
    AppliedLook look;
    SettingsWindow w;
};

constexpr double readable = 3.0;

} // namespace

TEST(SettingsLook, TabsLogoTileAndTestPrintReadInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const AppColors colours = AppTheme::colors(dark);
        LookWindow l(dark, u"/settings"_s);
        SettingsWindow &w = l.w;
        ASSERT_TRUE(w.screen()->isWide());

        // The selected tab and the others: written readably, and only the selected one tinted.
        for (const QString &name : {u"settingsTab_0"_s, u"settingsTab_1"_s}) {
            auto *tab = w.visible<QPushButton>(name);
            ASSERT_TRUE(tab);
            EXPECT_GE(inkContrast(tab, colours.surface), readable) << name.toStdString();
            EXPECT_FALSE(tab->icon().isNull());
        }

        // The logo tile's store icon stands out from the tile.
        auto *tile = w.visible<QPushButton>(u"logoTile"_s);
        ASSERT_TRUE(tile);
        EXPECT_GE(inkContrast(tile, colours.surface), readable);
        // At 1200 × 700 the branding card fits beside the rail, inside the content pane.
        auto *branding = w.visible<QWidget>(u"brandingSection"_s);
        auto *pane = w.visible<QScrollArea>(u"settingsContentScroll"_s);
        ASSERT_TRUE(branding && pane);
        EXPECT_LE(branding->mapTo(pane->viewport(), QPoint(branding->width(), 0)).x(), pane->viewport()->width());
        EXPECT_LE(branding->minimumSizeHint().width(), branding->width());

        // With no printer the test print is disabled, and still readable on the accent card.
        w.openTab(SettingsScreen::hardware);
        auto *testPrint = w.visible<QPushButton>(u"printTestReceiptButton"_s);
        ASSERT_TRUE(testPrint);
        ASSERT_FALSE(testPrint->isEnabled());
        EXPECT_GE(inkContrast(testPrint, colours.primary), readable);
    }
}

TEST(SettingsLook, BackButtonsShowTheirArrow)
{
    for (const bool dark : {false, true}) {
        for (const QString &location : {u"/shop-profile"_s, u"/payment-settings"_s, u"/team-management"_s}) {
            SCOPED_TRACE(QString(location + (dark ? u" dark"_s : u" light"_s)).toStdString());
            LookWindow l(dark, location);
            auto *back = l.w.visible<QPushButton>(u"pageBack"_s);
            ASSERT_TRUE(back);
            EXPECT_FALSE(back->icon().isNull());
            EXPECT_EQ(back->accessibleName(), u"Back"_s);
            EXPECT_GE(inkContrast(back, AppTheme::colors(dark).background), readable);
        }
    }
}

TEST(SettingsLook, BackupTabActionsAndProfileSaveReadInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const AppColors colours = AppTheme::colors(dark);
        {
            LookWindow l(dark, u"/settings"_s);
            l.w.openTab(SettingsScreen::backupSync);
            // The warning-coloured restore and a plain action, each on the card behind it.
            for (const QString &name : {u"restoreBackupButton"_s, u"downloadBackupButton"_s}) {
                auto *button = l.w.visible<QPushButton>(name);
                ASSERT_TRUE(button) << name.toStdString();
                EXPECT_GE(inkContrast(button, colours.surface), readable) << name.toStdString();
            }
        }
        LookWindow l(dark, u"/shop-profile"_s);
        auto *save = l.w.visible<QPushButton>(u"saveProfileIcon"_s);
        ASSERT_TRUE(save);
        EXPECT_TRUE(save->text().isEmpty());
        EXPECT_FALSE(save->icon().isNull());
        EXPECT_EQ(save->accessibleName(), u"Save Profile"_s);
        EXPECT_GE(inkContrast(save, colours.background), readable);
    }
}
