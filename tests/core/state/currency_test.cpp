/*
 * Tests how a currency symbol is chosen from a SystemLocaleSnapshot (zone, process locale name, UI
 * language and country, UTC offset), how locale names are reduced and fingerprinted, and how
 * amounts are formatted. It also tests how CurrencyNotifier and the providers built on it load,
 * store and refresh the choice. FixedLocaleSource replaces the real source through overrideWith
 * and counts its reads. A test can therefore change the snapshot between calls and see whether the
 * source was asked. Stored values live in the fake plug-ins' preferences map. The last test sets
 * real environment variables to check the unreplaced SystemLocaleSource.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "core/state/currency.h"
#include "core/state/currencylocale.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
class FixedLocaleSource : public SystemLocaleSource
{
public:
    // Tests change this between awaits; each snapshot() returns the value as it is at that moment.
    SystemLocaleSnapshot value;
    int reads = 0;
    QCoro::Task<SystemLocaleSnapshot> snapshot() override
    {
        ++reads;
        // QCoro moves from a co_returned lvalue; return a copy.
        co_return SystemLocaleSnapshot(value);
    }
};

// The arguments must follow SystemLocaleSnapshot's field order: zone, process locale name, UI
// language, UI country, offset in minutes.
SystemLocaleSnapshot snap(std::optional<QString> zone, std::optional<QString> processName, QString uiLanguage,
                          QString uiCountry, int offset)
{
    return SystemLocaleSnapshot{std::move(zone), std::move(processName), std::move(uiLanguage), std::move(uiCountry),
                                offset};
}

// A shared empty optional that keeps the case tables short.
const std::optional<QString> none;
} // namespace

TEST(CurrencyDetection, ZoneThenRegionThenLanguageThenOffset)
{
    struct Case
    {
        SystemLocaleSnapshot s;
        QString expected;
    };
    // Each row shows one rule winning. A known zone beats any locale. Surrounding spaces in a zone
    // are ignored, and Asia/Calcutta gives the same result as Asia/Kolkata. A zone that maps to
    // nothing falls to the region. A numeric region falls past it to the offset. In the
    // offset-only rows, 330 gives ₹, 0 and 180 give €, 540 gives ¥, and -300, 345, -600 and -660
    // give $.
    const std::vector<Case> cases = {
        {snap(u"Europe/London"_s, u"fr_FR"_s, u"fr"_s, u"FR"_s, 0), u"£"_s}, // a zone beats the region
        {snap(u"Asia/Hong_Kong"_s, none, u"en"_s, u""_s, 480), u"¥"_s},
        {snap(none, u"en_HK"_s, u"en"_s, u"HK"_s, 480), u"$"_s},
        {snap(u"Europe/Berlin"_s, none, u"en"_s, u""_s, 60), u"€"_s},
        {snap(u"Asia/Kolkata"_s, u"en_US"_s, u"en"_s, u"US"_s, 330), u"₹"_s},
        {snap(u"Asia/Calcutta"_s, none, u"en"_s, u""_s, 330), u"₹"_s},
        {snap(u" Asia/Manila "_s, none, u"en"_s, u""_s, 480), u"₱"_s},
        {snap(u"Asia/Kuching"_s, none, u"en"_s, u""_s, 480), u"RM"_s},
        {snap(u"Africa/Windhoek"_s, none, u"en"_s, u""_s, 120), u"R"_s},
        {snap(u"America/New_York"_s, u"de_DE"_s, u"de"_s, u"DE"_s, -300), u"$"_s},
        {snap(u"Asia/Dubai"_s, none, u"ar"_s, u""_s, 240), u"$"_s},
        {snap(u"Asia/Karachi"_s, u"en_NP"_s, u"en"_s, u"NP"_s, 300), u"₹"_s}, // unknown zone: region
        {snap(none, u"en_NP"_s, u"en"_s, u""_s, 345), u"₹"_s},
        {snap(none, u"de"_s, u"de"_s, u""_s, 0), u"€"_s}, // language alone
        {snap(none, none, u"ja"_s, u""_s, -300), u"¥"_s},
        {snap(none, u"ta-IN"_s, u"en"_s, u""_s, 0), u"₹"_s},    // hyphenated tag
        {snap(none, u"es_419"_s, u"xx"_s, u""_s, 330), u"₹"_s}, // numeric region: offset
        {snap(none, none, u"en"_s, u"GB"_s, 0), u"£"_s},        // UI country
        {snap(none, none, u"en"_s, u""_s, 330), u"₹"_s},
        {snap(none, none, u"en"_s, u""_s, 0), u"€"_s},
        {snap(none, none, u"en"_s, u""_s, -300), u"$"_s},
        {snap(none, none, u"en"_s, u""_s, 345), u"$"_s},
        {snap(none, none, u"en"_s, u""_s, 180), u"€"_s},
        {snap(none, none, u"en"_s, u""_s, 540), u"¥"_s},
        {snap(none, none, u"en"_s, u""_s, -600), u"$"_s},
        {snap(none, none, u"en"_s, u""_s, -660), u"$"_s},
    };
    // The failure message names the zone, the process locale and the offset, with "-" for an
    // absent one.
    for (const Case &c : cases)
        EXPECT_EQ(currencySymbolFromSnapshot(c.s), c.expected)
            << c.s.timeZone.value_or(u"-"_s).toStdString() << " "
            << c.s.processLocaleName.value_or(u"-"_s).toStdString() << " " << c.s.utcOffsetMinutes;
}

TEST(CurrencyDetection, LocaleNamesAndRegions)
{
    // reduceLocaleName drops the codeset after '.' and the modifier after '@', in either order of
    // presence: "de_DE.ISO-8859-1@euro" becomes "de_DE".
    const std::vector<std::pair<QString, QString>> reduced = {
        {u"en_IN.UTF-8"_s, u"en_IN"_s}, {u"ta_IN@euro"_s, u"ta_IN"_s}, {u"de_DE.ISO-8859-1@euro"_s, u"de_DE"_s},
        {u"C.UTF-8"_s, u"C"_s},         {u"en_US"_s, u"en_US"_s},
    };
    for (const auto &[in, out] : reduced)
        EXPECT_EQ(reduceLocaleName(in), out) << in.toStdString();

    // Either '_' or '-' separates the parts, and the region is upper-cased and taken from the last
    // part, so "zh_Hant_TW" gives TW. A numeric region, a bare language, or an empty part on
    // either side gives none.
    const std::vector<std::pair<QString, std::optional<QString>>> regions = {
        {u"en_IN"_s, u"IN"_s}, {u"en-gb"_s, u"GB"_s}, {u"zh_Hant_TW"_s, u"TW"_s}, {u"es_419"_s, none},
        {u"en"_s, none},       {u"_IN"_s, none},      {u"en_"_s, none},
    };
    for (const auto &[tag, region] : regions)
        EXPECT_EQ(countryFromLocaleTag(tag), region) << tag.toStdString();

    // Without a process locale name the tag comes from the UI locale.
    EXPECT_EQ(systemLocaleTag(snap(none, none, u"hi"_s, u"IN"_s, 0)), u"hi_IN"_s);
    EXPECT_EQ(systemLocaleTag(snap(none, none, u"hi"_s, u""_s, 0)), u"hi"_s);
    // The fingerprint is tag|zone|offset, with "null" when there is no zone; a negative offset
    // such as -150 is kept as written.
    EXPECT_EQ(currencyFingerprint(snap(none, u"en_IN"_s, u"en"_s, u""_s, -150)), u"en_IN|null|-150"_s);
    EXPECT_EQ(currencyFingerprint(snap(u"Asia/Kolkata"_s, u"en_IN"_s, u"en"_s, u""_s, 330)),
              u"en_IN|Asia/Kolkata|330"_s);
}

TEST(CurrencyFormat, AmountsAndTotalsOnly)
{
    // The symbol comes first, with two decimals and no grouping, and a minus sign goes after the
    // symbol. With the fourth argument true, the symbol shows only when the third is also true.
    EXPECT_EQ(formatCurrencyAmount(u"₹"_s, 1234.5), u"₹1234.50"_s);
    EXPECT_EQ(formatCurrencyAmount(u"₹"_s, 1234.5, false, true), u"1234.50"_s);
    EXPECT_EQ(formatCurrencyAmount(u"₹"_s, 1234.5, true, true), u"₹1234.50"_s);
    EXPECT_EQ(formatCurrencyAmount(u"₹"_s, 0), u"₹0.00"_s);
    EXPECT_EQ(formatCurrencyAmount(u"₹"_s, -5), u"₹-5.00"_s);
    EXPECT_EQ(formatAmountDecimals(1234567.891), u"1234567.89"_s);
    EXPECT_EQ((CurrencyFormatter{u"RM"_s, true}.format(3, true)), u"RM3.00"_s);
    // A saved symbol is kept only if it is one the detector can produce; "Rs", an empty string or
    // no value all fall back to "$".
    EXPECT_EQ(currencySymbolFromSaved(u"RM"_s), u"RM"_s);
    EXPECT_EQ(currencySymbolFromSaved(u"Rs"_s), u"$"_s);
    EXPECT_EQ(currencySymbolFromSaved(u""_s), u"$"_s);
    EXPECT_EQ(currencySymbolFromSaved(std::nullopt), u"$"_s);
}

// Every test starts from a snapshot whose fingerprint is "en_IN|Asia/Kolkata|330" and which
// derives ₹.
class CurrencyHolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture keeps its own pointer to the source, so a test can change the snapshot and
        // count reads after the container took it.
        source = std::make_shared<FixedLocaleSource>();
        source->value = snap(u"Asia/Kolkata"_s, u"en_IN"_s, u"en"_s, u"IN"_s, 330);
        env.container().overrideWith(systemLocaleSourceProvider, std::static_pointer_cast<SystemLocaleSource>(source));
    }
    // Checks that "$" is published before loading completes, then waits for the loaded value.
    std::shared_ptr<CurrencyNotifier> loaded()
    {
        auto n = env.container().read(currencyProvider);
        EXPECT_EQ(n->state(), u"$"_s);
        await(n->whenLoaded());
        return n;
    }
    // Reads the fake's stored preference directly; an absent key gives an invalid QVariant.
    QVariant stored(const QString &key) { return env.plugins().preferences.value(key); }
    QString storedText(const QString &key) { return stored(key).toString(); }

    TestEnv env;
    std::shared_ptr<FixedLocaleSource> source;
};

TEST_F(CurrencyHolder, FollowingTheSystemDerivesAndStores)
{
    // The stored fingerprint equals the current one, yet the symbol is still derived and stored on
    // start.
    env.plugins().preferences.insert(u"currency_system_fingerprint"_s, u"en_IN|Asia/Kolkata|330"_s);
    auto n = loaded();
    EXPECT_EQ(n->state(), u"₹"_s); // derived at every start, whatever fingerprint is stored
    EXPECT_TRUE(env.container().read(currencyUsesSystemDefaultProvider)->state());
    EXPECT_EQ(stored(u"selected_currency"_s), QVariant(u"₹"_s));
    EXPECT_EQ(storedText(u"currency_system_fingerprint"_s), u"en_IN|Asia/Kolkata|330"_s);
}

TEST_F(CurrencyHolder, OverrideUsesTheSavedSymbol)
{
    // Each case runs in its own TestEnv so the saved preferences do not carry over; only the
    // fixture's source is shared.
    const std::vector<std::pair<QString, QString>> cases = {{u"RM"_s, u"RM"_s}, {u"Rs"_s, u"$"_s}, {u""_s, u"$"_s}};
    for (const auto &[saved, expected] : cases) {
        TestEnv local;
        local.container().overrideWith(systemLocaleSourceProvider,
                                       std::static_pointer_cast<SystemLocaleSource>(source));
        local.plugins().preferences.insert(u"currency_user_override"_s, true);
        local.plugins().preferences.insert(u"selected_currency"_s, saved);
        auto n = local.container().read(currencyProvider);
        await(n->whenLoaded());
        EXPECT_EQ(n->state(), expected);
        EXPECT_FALSE(local.container().read(currencyUsesSystemDefaultProvider)->state());
    }
}

TEST_F(CurrencyHolder, ManualChoiceResumeAndReset)
{
    auto n = loaded();
    // Recorded after loading, so the resume check below proves the source was not asked again.
    const int readsAfterLoad = source->reads;

    // An unsupported symbol publishes and stores "$" and still sets the override.
    await(n->setCurrency(u"Rs"_s));
    EXPECT_EQ(n->state(), u"$"_s);
    EXPECT_EQ(stored(u"currency_user_override"_s), QVariant(true));
    EXPECT_EQ(stored(u"selected_currency"_s), QVariant(u"$"_s));
    EXPECT_EQ(storedText(u"currency_system_fingerprint"_s), u"en_IN|Asia/Kolkata|330"_s);

    // Overridden: a resume changes nothing even though the system moved.
    source->value = snap(u"Europe/London"_s, u"en_GB"_s, u"en"_s, u"GB"_s, 0);
    await(n->onResumed());
    EXPECT_EQ(n->state(), u"$"_s);
    EXPECT_EQ(source->reads, readsAfterLoad);

    // Resetting asks the source again, now London, so the symbol becomes £ and the fingerprint is
    // rewritten for the new snapshot.
    await(n->resetToSystemDefault());
    EXPECT_EQ(n->state(), u"£"_s);
    EXPECT_EQ(stored(u"currency_user_override"_s), QVariant(false));
    EXPECT_EQ(storedText(u"currency_system_fingerprint"_s), u"en_GB|Europe/London|0"_s);
}

TEST_F(CurrencyHolder, ResumeDerivesOnlyWhenTheFingerprintChanged)
{
    auto n = loaded();
    int published = 0;
    QObject::connect(n.get(), &Notifier::changed, n.get(), [&] { ++published; });
    // Cleared so that the empty check below proves an unchanged fingerprint causes no preferences
    // traffic at all.
    env.plugins().calls.clear();
    await(n->onResumed());
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(env.plugins().callsOn(u"zembira/preferences"_s).empty());

    // A daylight-saving change alone gives a new fingerprint.
    source->value.timeZone = u"Europe/Berlin"_s;
    source->value.utcOffsetMinutes = 120;
    // The new fingerprint "en_IN|Europe/Berlin|120" differs from the stored one, so exactly one
    // publish of € follows.
    await(n->onResumed());
    EXPECT_EQ(published, 1);
    EXPECT_EQ(n->state(), u"€"_s);
}

TEST_F(CurrencyHolder, TotalOnlyPublishesFirstAndTheFormatterFollows)
{
    // Total-only is loaded first; the formatter combines it with the currency symbol, which must
    // also finish loading.
    auto totalOnly = env.container().read(currencySymbolTotalOnlyProvider);
    await(totalOnly->whenLoaded());
    auto formatter = env.container().read(currencyFormatterProvider);
    await(env.container().read(currencyProvider)->whenLoaded());
    EXPECT_EQ(formatter->state().format(5), u"₹5.00"_s);

    // Starts true so that a false result proves the handler ran and saw nothing stored: the state
    // is published before the write.
    bool storedAtPublish = true;
    QObject::connect(totalOnly.get(), &Notifier::changed, totalOnly.get(),
                     [&] { storedAtPublish = stored(u"currency_symbol_total_only"_s).isValid(); });
    await(totalOnly->setEnabled(true));
    EXPECT_FALSE(storedAtPublish);
    EXPECT_EQ(stored(u"currency_symbol_total_only"_s), QVariant(true));
    EXPECT_EQ(formatter->state().format(5), u"5.00"_s);
    EXPECT_EQ(formatter->state().format(5, true), u"₹5.00"_s);

    // With writes failing, setEnabled throws, but the value it already published stays in place.
    env.plugins().failPreferenceWrites = true;
    EXPECT_ANY_THROW(await(totalOnly->setEnabled(false)));
    EXPECT_FALSE(totalOnly->state()); // shown, not stored
}

namespace {
// Sets (or with a null value unsets) an environment variable for one scope, then re-reads the zone.
class ScopedVar
{
public:
    // Records whether the variable existed, and its old value, before changing it, so the
    // destructor can restore or unset it exactly.
    ScopedVar(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        // A null QByteArray unsets the variable, while an empty but non-null one sets it to empty.
        // tzset makes the C library re-read TZ.
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
        ::tzset();
    }
    ~ScopedVar()
    {
        m_had ? qputenv(m_name, m_old) : qunsetenv(m_name);
        ::tzset();
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace

TEST(SystemLocaleSource, ReadsTheProcessLocaleAndTheOffsetOfTheRealEnvironment)
{
    struct Case
    {
        const char *lcAll;
        const char *lang;
        const char *tz;
        std::optional<QString> processName;
        int offsetMinutes;
    };
    // POSIX TZ strings give the offset west of UTC, so "IST-5:30" means 330 minutes east, "CET-1"
    // 60, "EST5" -300 and "JST-9" 540.
    const std::vector<Case> cases{
        {"hi_IN.UTF-8", "de_DE.UTF-8", "IST-5:30", u"hi_IN"_s, 330}, // LC_ALL wins; east of UTC
        {nullptr, "de_DE.UTF-8@euro", "CET-1", u"de_DE"_s, 60},
        {"", "en_US.UTF-8", "EST5", u"en_US"_s, -300}, // an empty LC_ALL counts as unset; west of UTC
        {nullptr, nullptr, "JST-9", std::nullopt, 540},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tz);
        // A null pointer becomes a null QByteArray and unsets the variable; "" sets it to empty,
        // which the source treats like unset.
        ScopedVar lcAll("LC_ALL", c.lcAll ? QByteArray(c.lcAll) : QByteArray());
        ScopedVar lang("LANG", c.lang ? QByteArray(c.lang) : QByteArray());
        ScopedVar tz("TZ", c.tz);
        SystemLocaleSource source; // no time-zone plug-in: the zone is unknown
        const SystemLocaleSnapshot s = await(source.snapshot());
        EXPECT_EQ(s.timeZone, std::nullopt);
        EXPECT_EQ(s.processLocaleName, c.processName);
        EXPECT_EQ(s.utcOffsetMinutes, c.offsetMinutes);
        // A process locale with a region decides the symbol before the offset does.
        if (c.processName == u"hi_IN"_s) {
            EXPECT_EQ(currencySymbolFromSnapshot(s), u"₹"_s);
        }
        if (c.processName == u"de_DE"_s) {
            EXPECT_EQ(currencySymbolFromSnapshot(s), u"€"_s);
        }
    }
}
