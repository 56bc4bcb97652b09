/*
 * Checks the app's four small preference holders: language, dark theme, staff role and the
 * instant-bill switch, plus the string table's fallback. Each holder comes from the environment's
 * container and is seeded through the plugin's backing map. Loading maps stored text or booleans
 * onto members, and anything unrecognised becomes the holder's default. The write tests tell the
 * holders apart: language and staff role write before they publish, the two toggles publish first,
 * a failed language write throws and keeps the old state, and a failed role write still publishes.
 */
#include <gtest/gtest.h>

#include "core/l10n/appstrings.h"
#include "core/state/applanguage.h"
#include "core/state/instantbill.h"
#include "core/state/staffrole.h"
#include "core/state/thememode.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Reads the holder from the container and waits until its stored value has been read, so state()
// reflects the store and not the pre-load default.
template <class N> std::shared_ptr<N> loaded(TestEnv &env, const Provider<N> &p)
{
    auto n = env.container().read(p);
    await(n->whenLoaded());
    return n;
}

// Whether the store already held `key` = `value` when the holder published.
template <class N> std::shared_ptr<bool> storedAtPublish(TestEnv &env, N &notifier, QString key, QVariant value)
{
    // The flag is shared so the connected lambda can keep setting it after this helper returns.
    // The lambda holds env by reference, so env must outlive the notifier, as it does in every
    // test here.
    auto seen = std::make_shared<bool>(false);
    QObject::connect(&notifier, &Notifier::changed, &notifier,
                     [&env, seen, key, value] { *seen = env.plugins().preferences.value(key) == value; });
    return seen;
}
} // namespace

TEST(AppLanguage, LoadsByExactCode)
{
    // Only exact lowercase codes are recognised: "TA", the unsupported "fr" and a missing entry
    // all load as English.
    const std::vector<std::pair<QVariant, AppLanguage>> cases = {
        {u"ta"_s, AppLanguage::ta}, {u"id"_s, AppLanguage::id},    {u"TA"_s, AppLanguage::en},
        {u"fr"_s, AppLanguage::en}, {QVariant(), AppLanguage::en},
    };
    for (const auto &[stored, expected] : cases) {
        TestEnv env;
        if (stored.isValid())
            env.plugins().preferences.insert(u"app_language"_s, stored);
        // Before whenLoaded completes, a freshly read holder shows English whatever is stored.
        EXPECT_EQ(env.container().read(appLanguageProvider)->state(), AppLanguage::en);
        EXPECT_EQ(loaded(env, appLanguageProvider)->state(), expected) << stored.toString().toStdString();
    }
    EXPECT_EQ(supportedLocaleCodes(), (QStringList{u"en"_s, u"hi"_s, u"ta"_s, u"id"_s}));
    EXPECT_EQ(appLanguageLocale(AppLanguage::id).language(), QLocale::Indonesian);
}

TEST(AppLanguage, SetLanguageWritesFirstAndStopsOnFailure)
{
    TestEnv env;
    auto n = loaded(env, appLanguageProvider);
    auto seen = storedAtPublish(env, *n, u"app_language"_s, u"hi"_s);
    // Because the write lands first, the store already holds "hi" when changed fires.
    await(n->setLanguage(AppLanguage::hi));
    EXPECT_TRUE(*seen);
    EXPECT_EQ(n->state(), AppLanguage::hi);

    env.plugins().failPreferenceWrites = true;
    // With writes refused, setLanguage throws and the holder keeps Hindi; nothing is published
    // before the failed write.
    EXPECT_ANY_THROW(await(n->setLanguage(AppLanguage::ta)));
    EXPECT_EQ(n->state(), AppLanguage::hi);
}

TEST(AppStrings, TranslatesWithFallbacks)
{
    EXPECT_EQ(AppStrings::t(AppLanguage::hi, u"upi_payment"_s), u"UPI भुगतान"_s);
    EXPECT_EQ(AppStrings::t(AppLanguage::id, u"send_kot"_s), u"Kirim KOT"_s);
    EXPECT_EQ(AppStrings::t(AppLanguage::ta, u"settings"_s), u"அமைப்புகள்"_s);
    EXPECT_EQ(AppStrings::t(AppLanguage::en, u"download_backup"_s), u"Download backup (ZIP to Downloads)"_s);
    // For every supported language, an unknown key comes back as the key text itself.
    for (AppLanguage l : allAppLanguages())
        EXPECT_EQ(AppStrings::t(l, u"no_such_key"_s), u"no_such_key"_s);
}

TEST(ThemeMode, DefaultsToLightAndTwoTogglesEndWhereTheyStarted)
{
    TestEnv env;
    auto n = loaded(env, themeModeProvider);
    EXPECT_FALSE(n->state());

    auto seen = storedAtPublish(env, *n, u"isDarkMode"_s, true);
    // The toggle publishes dark at once, before its write completes, so at publish time the store
    // does not yet hold true.
    auto first = n->toggleTheme();
    EXPECT_TRUE(n->state()); // published before the write
    EXPECT_FALSE(*seen);
    // A second toggle issued before the first is awaited flips the state back. After both finish,
    // the store holds false, the value of the last toggle.
    auto second = n->toggleTheme();
    await(std::move(first));
    await(std::move(second));
    EXPECT_FALSE(n->state());
    EXPECT_EQ(env.plugins().preferences.value(u"isDarkMode"_s), QVariant(false));

    TestEnv dark;
    dark.plugins().preferences.insert(u"isDarkMode"_s, true);
    EXPECT_TRUE(loaded(dark, themeModeProvider)->state());
}

TEST(StaffRole, OnlyExactCashierIsCashierAndFailedWritesStillPublish)
{
    // Only the exact text "cashier" picks the cashier role; another letter case, a leading space,
    // "admin" and a missing entry all give admin.
    const std::vector<std::pair<QVariant, StaffRole>> cases = {
        {u"cashier"_s, StaffRole::cashier}, {u"Cashier"_s, StaffRole::admin}, {u"admin"_s, StaffRole::admin},
        {u" cashier"_s, StaffRole::admin},  {QVariant(), StaffRole::admin},
    };
    for (const auto &[stored, expected] : cases) {
        TestEnv env;
        if (stored.isValid())
            env.plugins().preferences.insert(u"staff_role_v1"_s, stored);
        EXPECT_EQ(loaded(env, staffRoleProvider)->state(), expected) << stored.toString().toStdString();
    }

    TestEnv env;
    auto n = loaded(env, staffRoleProvider);
    auto seen = storedAtPublish(env, *n, u"staff_role_v1"_s, u"cashier"_s);
    await(n->setRole(StaffRole::cashier));
    EXPECT_TRUE(*seen); // written first
    env.plugins().failPreferenceWrites = true;
    // A refused role write neither throws nor blocks the publish: the holder shows admin while the
    // store keeps "cashier".
    await(n->setRole(StaffRole::admin));
    EXPECT_EQ(n->state(), StaffRole::admin);
    EXPECT_EQ(env.plugins().preferences.value(u"staff_role_v1"_s), QVariant(u"cashier"_s));
}

TEST(InstantBill, DefaultsOnAndTogglesPublishFirst)
{
    TestEnv env;
    // The instant-bill switch is on both before and after loading from an empty store.
    auto n = env.container().read(instantBillProvider);
    EXPECT_TRUE(n->state());
    await(n->whenLoaded());
    EXPECT_TRUE(n->state());

    // Like the theme toggle, this one publishes first: the state is already off before the
    // returned future is awaited.
    auto first = n->toggle();
    EXPECT_FALSE(n->state());
    auto second = n->toggle();
    await(std::move(first));
    await(std::move(second));
    EXPECT_TRUE(n->state());
    EXPECT_EQ(env.plugins().preferences.value(u"instant_bill_enabled"_s), QVariant(true));

    TestEnv off;
    off.plugins().preferences.insert(u"instant_bill_enabled"_s, false);
    EXPECT_FALSE(loaded(off, instantBillProvider)->state());
}
