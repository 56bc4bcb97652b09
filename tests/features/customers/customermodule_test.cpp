/*
 * Checks the stored switch that shows or hides the customer features. A missing value means shown,
 * the value survives a restart through the preferences map, and a failed write still hides the
 * features for the running session.
 */
#include <gtest/gtest.h>

#include "features/customers/domain/customermodule.h"
#include "framefixture.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Waits for the notifier to load, so its state is the stored value rather than its starting one.
std::shared_ptr<CustomerModuleNotifier> loadedSwitch(TestEnv &env)
{
    auto n = env.container().read(customerModuleEnabledProvider);
    await(n->whenLoaded());
    return n;
}
} // namespace

TEST(CustomerModule, LoadsTheStoredSwitchAndShowsFeaturesWhenMissing)
{
    // An invalid QVariant stands for no stored value, which shows the features.
    const std::vector<std::pair<QVariant, bool>> cases = {{QVariant(), true}, {false, false}, {true, true}};
    for (const auto &[stored, expected] : cases) {
        TestEnv env;
        if (stored.isValid())
            env.plugins().preferences.insert(u"customer_module_enabled"_s, stored);
        EXPECT_TRUE(env.container().read(customerModuleVisibleProvider)->state()); // until loaded
        EXPECT_EQ(loadedSwitch(env)->state(), expected);
        EXPECT_EQ(env.container().read(customerModuleVisibleProvider)->state(), expected);
    }
}

TEST(CustomerModule, SwitchIsKeptAcrossARestart)
{
    QVariantMap stored;
    {
        TestEnv env;
        await(loadedSwitch(env)->setEnabled(false));
        // The preferences written by this run seed the next one; processEvents lets pending work
        // end before this environment is destroyed.
        stored = env.plugins().preferences;
        processEvents();
    }
    FrameWindow w(1200, 700, true, true, [&](TestEnv &env) { env.plugins().preferences = stored; });
    EXPECT_FALSE(w.env.container().read(customerModuleVisibleProvider)->state());
    w.router->go(u"/customers"_s);
    EXPECT_EQ(w.router->location(), u"/dashboard"_s);
}

TEST(CustomerModule, AFailingWriteStillHidesTheFeaturesUntilTheNextStart)
{
    FrameWindow w;
    auto n = loadedSwitch(w.env);
    w.env.plugins().failPreferenceWrites = true;
    await(n->setEnabled(false));
    EXPECT_FALSE(w.env.container().read(customerModuleVisibleProvider)->state());
    w.router->go(u"/customers"_s);
    EXPECT_EQ(w.router->location(), u"/dashboard"_s);
    // The failed write left no key, so a new start falls back to shown.
    EXPECT_FALSE(w.env.plugins().preferences.contains(u"customer_module_enabled"_s));

    TestEnv restarted;
    restarted.plugins().preferences = w.env.plugins().preferences;
    EXPECT_TRUE(loadedSwitch(restarted)->state());
}
