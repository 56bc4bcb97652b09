/*
 * Checks the generic preference-backed setting through a three-member enum stored under one key.
 * The enum's name table is checked first: exact names map both ways and anything else has no
 * member. Then loading is checked: the setting shows its default until whenLoaded finishes, keeps
 * what it read, and writes the default back only under WhenMissing::storeDefault and only for a
 * missing entry. Last come writes: WriteOrder decides whether the store or the published state
 * changes first, and OnWriteFailure decides whether a refused write is logged, raised, or raised
 * after the old value is put back.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/platform/preferences.h"
#include "core/state/preferencesetting.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
enum class Glaze { matte, gloss, satin };
}

// The member-to-name table that toName and fromName read; as the first test shows, a name matches
// only when it is identical, letter case included.
template <> struct EnumNames<Glaze>
{
    static constexpr std::pair<Glaze, QStringView> members[] = {
        {Glaze::matte, u"matte"}, {Glaze::gloss, u"gloss"}, {Glaze::satin, u"satin"}};
};

namespace {

const QString kGlazeKey = u"test_glaze"_s;

// Binds the setting to kGlazeKey with matte as the default; every case reads it back through the
// same preferences provider that the environment's container hands out.
struct GlazeSetting : PreferenceSetting<Glaze>
{
    GlazeSetting(TestEnv &env, WriteOrder order, OnWriteFailure onFailure,
                 WhenMissing whenMissing = WhenMissing::keepMissing)
        : PreferenceSetting(env.container().read(preferencesProvider), {kGlazeKey, Glaze::matte}, order, onFailure,
                            whenMissing)
    {
    }
};

// Returns a setting that has already finished its load, so the writes that follow start from the
// loaded state and not from the pre-load default.
std::unique_ptr<GlazeSetting> loadedGlaze(TestEnv &env, WriteOrder order, OnWriteFailure onFailure,
                                          WhenMissing whenMissing = WhenMissing::keepMissing)
{
    auto setting = std::make_unique<GlazeSetting>(env, order, onFailure, whenMissing);
    await(setting->whenLoaded());
    return setting;
}

} // namespace

TEST(EnumNames, NamesRoundTripAndOtherTextsAreNone)
{
    for (const auto &[member, name] : EnumNames<Glaze>::members) {
        EXPECT_EQ(toName(member), name.toString());
        EXPECT_EQ(fromName<Glaze>(name), member);
    }
    // A different letter case, a leading space, the empty text and a longer word each fail. With a
    // fallback given, fromName returns that fallback (satin here) instead of an empty optional.
    for (const QString &other : {u"Gloss"_s, u" gloss"_s, u""_s, u"glossy"_s}) {
        EXPECT_EQ(fromName<Glaze>(other), std::nullopt) << other.toStdString();
        EXPECT_EQ(fromName(other, Glaze::satin), Glaze::satin) << other.toStdString();
    }
}

TEST(PreferenceSetting, LoadsTheStoredMemberOrFallsBackToTheDefault)
{
    struct Case
    {
        const char *what;
        QVariant stored; // invalid: no entry
        Glaze loaded;
        QVariant storedAfterwards; // with WhenMissing::storeDefault
    };
    // A stored value that cannot be read still counts as present. "SATIN" and the number 7 load as
    // matte but stay in the store under storeDefault, and only the missing entry gets "matte"
    // written in.
    const std::vector<Case> cases{
        {"a member name", u"satin"_s, Glaze::satin, u"satin"_s},
        {"another letter case", u"SATIN"_s, Glaze::matte, u"SATIN"_s},
        {"not a text", 7, Glaze::matte, 7},
        {"missing", QVariant(), Glaze::matte, u"matte"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs in a fresh environment under both missing-entry policies, so a write made
        // by one run cannot leak into the next.
        for (const WhenMissing whenMissing : {WhenMissing::keepMissing, WhenMissing::storeDefault}) {
            TestEnv env;
            if (c.stored.isValid())
                env.plugins().preferences.insert(kGlazeKey, c.stored);
            GlazeSetting setting(env, WriteOrder::writeThenPublish, OnWriteFailure::log, whenMissing);
            EXPECT_EQ(setting.state(), Glaze::matte); // before the load
            await(setting.whenLoaded());
            EXPECT_EQ(setting.state(), c.loaded);
            // Under keepMissing the load never writes, so the store still holds exactly what was
            // seeded, or nothing at all.
            const QVariant expected = whenMissing == WhenMissing::storeDefault ? c.storedAfterwards : c.stored;
            EXPECT_EQ(env.plugins().preferences.value(kGlazeKey), expected);
        }
    }

    // A whole number beyond an int's range is clamped into it.
    TestEnv env;
    // 1 << 40 is 1099511627776, well above INT_MAX (2147483647). The load clamps it to INT_MAX and
    // does not fall back to the default of 5.
    env.plugins().preferences.insert(u"test_days"_s, qint64(1) << 40);
    PreferenceSetting<int> days(env.container().read(preferencesProvider), {u"test_days"_s, 5},
                                WriteOrder::writeThenPublish);
    await(days.whenLoaded());
    EXPECT_EQ(days.state(), INT_MAX);
}

TEST(PreferenceSetting, WritesInItsOrderAndMeetsARefusalAsItWasMadeTo)
{
    struct Case
    {
        WriteOrder order;
        OnWriteFailure onFailure;
        bool throws;
        Glaze shownAfterRefusal;
        // Read through the provider, which can differ from the plugin's backing map: once a write
        // is refused the map keeps "gloss", while the provider may already report "satin".
        QString storeCopyAfterRefusal; // what readers of the store see; empty: no entry
    };
    // Tracing the refused write of satin: log never throws and shows satin. With raise,
    // writeThenPublish throws before publishing and so still shows gloss, while publishThenWrite
    // has already shown satin. Only restoreAndRaise puts "gloss" back into the provider's copy.
    const std::vector<Case> cases{
        {WriteOrder::writeThenPublish, OnWriteFailure::log, false, Glaze::satin, u"satin"_s},
        {WriteOrder::publishThenWrite, OnWriteFailure::log, false, Glaze::satin, u"satin"_s},
        {WriteOrder::writeThenPublish, OnWriteFailure::raise, true, Glaze::gloss, u"satin"_s},
        {WriteOrder::publishThenWrite, OnWriteFailure::raise, true, Glaze::satin, u"satin"_s},
        {WriteOrder::writeThenPublish, OnWriteFailure::restoreAndRaise, true, Glaze::gloss, u"gloss"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << int(c.order) << ", on failure " << int(c.onFailure));
        TestEnv env;
        auto setting = loadedGlaze(env, c.order, c.onFailure);
        auto prefs = env.container().read(preferencesProvider);

        // Whether the store held the new name when the setting published it.
        std::optional<bool> storedAtPublish;
        // Reads the plugin's backing map at the moment changed fires, which shows whether the
        // write came before or after the publish.
        QObject::connect(setting.get(), &Notifier::changed, setting.get(),
                         [&] { storedAtPublish = env.plugins().preferences.value(kGlazeKey) == QVariant(u"gloss"_s); });
        await(setting->set(Glaze::gloss));
        EXPECT_EQ(setting->state(), Glaze::gloss);
        EXPECT_EQ(env.plugins().preferences.value(kGlazeKey), QVariant(u"gloss"_s));
        // Holds true only for writeThenPublish; under publishThenWrite the handler runs while the
        // map still lacks "gloss".
        EXPECT_EQ(storedAtPublish, c.order == WriteOrder::writeThenPublish);

        // From here on the plugin refuses every preference write, so the second set meets a
        // failure under each case's policy.
        env.plugins().failPreferenceWrites = true;
        bool threw = false;
        try {
            await(setting->set(Glaze::satin));
        } catch (const PreferenceWriteError &e) {
            threw = true;
            EXPECT_EQ(e.key(), kGlazeKey);
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(setting->state(), c.shownAfterRefusal);
        EXPECT_EQ(prefs->getString(kGlazeKey).value_or(QString()), c.storeCopyAfterRefusal);
        // A refused write never reaches the backing map, whatever the policy.
        EXPECT_EQ(env.plugins().preferences.value(kGlazeKey), QVariant(u"gloss"_s));
    }

    // With nothing stored before, putting back means removing the entry again.
    TestEnv env;
    // The setting is loaded from an empty store, so the value restored after the refusal is "no
    // entry", not the default name.
    auto setting = loadedGlaze(env, WriteOrder::writeThenPublish, OnWriteFailure::restoreAndRaise);
    env.plugins().failPreferenceWrites = true;
    EXPECT_THROW(await(setting->set(Glaze::satin)), PreferenceWriteError);
    EXPECT_FALSE(env.container().read(preferencesProvider)->containsKey(kGlazeKey));
    // The published state also stays at the default, since writeThenPublish never got past the
    // failed write.
    EXPECT_EQ(setting->state(), Glaze::matte);
}
