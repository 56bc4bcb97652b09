/*
 * Checks the shop profile holder, which gathers many preference keys into one ShopProfile record.
 * It compares the pre-load default record with what a fresh store loads, and checks how stored
 * receipt-layout text decides the price and tax switches unless explicit keys override them. It
 * also checks exact-name parsing of the quick-checkout mode. saveProfile writes every key before a
 * single publish, reads back in a new environment, and leaves the state unchanged when the writes
 * fail. copyWith is checked for replacing only the fields it is given.
 */
#include <gtest/gtest.h>

#include "core/state/shopprofile.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Returns a copy of the loaded record, so later changes to the holder do not affect what the
// caller compares.
ShopProfile loadedProfile(TestEnv &env)
{
    auto n = env.container().read(shopProfileProvider);
    await(n->whenLoaded());
    return n->state();
}
} // namespace

TEST(ShopProfile, BeforeLoadAndFreshStore)
{
    TestEnv env;
    auto n = env.container().read(shopProfileProvider);
    // Before loading, the state is a default-constructed ShopProfile: its shop name is empty and
    // its price column is on.
    EXPECT_EQ(n->state(), ShopProfile());
    EXPECT_TRUE(n->state().shopName.isEmpty());
    EXPECT_TRUE(n->state().receiptShowPriceColumn);

    await(n->whenLoaded());
    const ShopProfile p = n->state();
    EXPECT_EQ(p.shopName, u"POS Zembira Store"_s);
    EXPECT_EQ(p.country, u"India"_s);
    EXPECT_EQ(p.quickCheckoutMode, QuickCheckoutMode::askPayment);
    EXPECT_EQ(p.receiptLayout, ReceiptLayout::detailed);
    EXPECT_TRUE(p.receiptShowQtyColumn);
    // No stored layout text: the two layout-governed switches read as hidden.
    EXPECT_FALSE(p.receiptShowPriceColumn);
    EXPECT_FALSE(p.receiptShowTaxLine);
    // The tax column is off both here and in the default record, which is why the expected record
    // below leaves it alone.
    EXPECT_FALSE(p.receiptShowTaxColumn);
    EXPECT_EQ(p.receiptFooterLine1, u"Thank you for visiting!"_s);
    EXPECT_EQ(p.receiptFooterLine2, u"Please come again"_s);
    EXPECT_EQ(p.receiptItemCountLabel, u"Items"_s);
    EXPECT_FALSE(p.logoPath.has_value());
    // Only the shop name and the two layout switches differ from the before-load record.
    ShopProfile expected;
    expected.shopName = u"POS Zembira Store"_s;
    expected.receiptShowPriceColumn = false;
    expected.receiptShowTaxLine = false;
    EXPECT_EQ(p, expected);
}

TEST(ShopProfile, StoredValuesAndLayoutRule)
{
    struct Case
    {
        QVariantMap stored;
        bool priceColumn;
        bool taxLine;
        ReceiptLayout layout;
    };
    // The switches follow the layout text only when it is exactly "detailed". "Detailed" still
    // loads as the detailed layout, yet both switches read as hidden. Explicit show-price or
    // show-tax keys override the layout, in either direction.
    const std::vector<Case> cases = {
        {{{u"shop_receipt_layout"_s, u"detailed"_s}}, true, true, ReceiptLayout::detailed},
        {{{u"shop_receipt_layout"_s, u"simple"_s}}, false, false, ReceiptLayout::simple},
        {{{u"shop_receipt_layout"_s, u"Detailed"_s}}, false, false, ReceiptLayout::detailed},
        {{{u"shop_receipt_layout"_s, u"simple"_s}, {u"shop_receipt_show_price"_s, true}},
         true,
         false,
         ReceiptLayout::simple},
        {{{u"shop_receipt_layout"_s, u"detailed"_s}, {u"shop_receipt_show_tax"_s, false}},
         true,
         false,
         ReceiptLayout::detailed},
    };
    for (const Case &c : cases) {
        TestEnv env;
        env.plugins().preferences = c.stored;
        const ShopProfile p = loadedProfile(env);
        EXPECT_EQ(p.receiptShowPriceColumn, c.priceColumn) << c.stored.keys().join(u',').toStdString();
        EXPECT_EQ(p.receiptShowTaxLine, c.taxLine);
        EXPECT_EQ(p.receiptLayout, c.layout);
    }
}

TEST(ShopProfile, QuickCheckoutModeByExactMemberName)
{
    // Only exact member names are recognised; "DirectCash", the unknown "directcard" and the empty
    // text all fall back to askPayment.
    const std::vector<std::pair<QString, QuickCheckoutMode>> cases = {
        {u"directCash"_s, QuickCheckoutMode::directCash}, {u"directPrint"_s, QuickCheckoutMode::directPrint},
        {u"directUpi"_s, QuickCheckoutMode::directUpi},   {u"DirectCash"_s, QuickCheckoutMode::askPayment},
        {u"directcard"_s, QuickCheckoutMode::askPayment}, {u""_s, QuickCheckoutMode::askPayment},
    };
    for (const auto &[stored, expected] : cases) {
        TestEnv env;
        env.plugins().preferences.insert(u"quick_checkout_mode"_s, stored);
        EXPECT_EQ(loadedProfile(env).quickCheckoutMode, expected) << stored.toStdString();
    }
}

TEST(ShopProfile, StoredEmptyTextStaysEmpty)
{
    TestEnv env;
    // An entry stored as empty text counts as present, so the loaded field stays empty instead of
    // getting its fresh-store default.
    env.plugins().preferences.insert(u"shop_name"_s, u""_s);
    env.plugins().preferences.insert(u"shop_receipt_footer_line1"_s, u""_s);
    const ShopProfile p = loadedProfile(env);
    EXPECT_TRUE(p.shopName.isEmpty());
    EXPECT_TRUE(p.receiptFooterLine1.isEmpty());
}

TEST(ShopProfile, SaveWritesEveryKeyThenPublishesAndRoundTrips)
{
    TestEnv env;
    env.plugins().preferences.insert(u"shop_logo_path"_s, u"/old/logo.png"_s);
    auto n = env.container().read(shopProfileProvider);
    await(n->whenLoaded());
    ASSERT_EQ(n->state().logoPath, std::optional<QString>(u"/old/logo.png"_s));

    ShopProfile p = n->state();
    // With the path cleared, the save removes the stored logo key instead of writing an empty
    // value.
    p.logoPath.reset();
    p.shopName = u"Anand Stores"_s;
    p.quickCheckoutMode = QuickCheckoutMode::directUpi;
    p.receiptLayout = ReceiptLayout::simple;
    p.receiptShowPriceColumn = true;

    int published = 0;
    bool storeCompleteAtPublish = false;
    // The item-count label key is absent before the save, since only the logo path was seeded, so
    // its presence in the handler shows that the writes came before the publish.
    QObject::connect(n.get(), &Notifier::changed, n.get(), [&] {
        ++published;
        storeCompleteAtPublish = env.plugins().preferences.value(u"shop_receipt_item_count_label"_s).isValid();
    });
    // Clears the calls recorded during loading, so the count below covers only the save: 29 calls
    // on the preferences channel.
    env.plugins().calls.clear();
    await(n->saveProfile(p));
    EXPECT_EQ(published, 1);
    EXPECT_TRUE(storeCompleteAtPublish);
    EXPECT_EQ(env.plugins().callsOn(u"zembira/preferences"_s).size(), 29u);
    EXPECT_FALSE(env.plugins().preferences.contains(u"shop_logo_path"_s));
    EXPECT_EQ(env.plugins().preferences.value(u"quick_checkout_mode"_s), QVariant(u"directUpi"_s));
    EXPECT_EQ(env.plugins().preferences.value(u"shop_receipt_layout"_s), QVariant(u"simple"_s));

    // A new process reads back what was saved.
    TestEnv second;
    // Copying the backing map into a fresh environment stands for a restart; the loaded record
    // must equal everything saved, including the cleared logo path.
    second.plugins().preferences = env.plugins().preferences;
    EXPECT_EQ(loadedProfile(second), p);
}

TEST(ShopProfile, FailedWriteThrowsAndKeepsState)
{
    TestEnv env;
    auto n = env.container().read(shopProfileProvider);
    await(n->whenLoaded());
    const ShopProfile before = n->state();
    env.plugins().failPreferenceWrites = true;
    // The save is given a changed copy; after the refusal the holder still publishes the record it
    // had before.
    EXPECT_ANY_THROW(await(n->saveProfile(before.copyWith({.shopName = u"Other"_s}))));
    EXPECT_EQ(n->state(), before);
    // Every field's write went out together and each was answered before the refusal was raised.
    EXPECT_EQ(env.plugins().callsOn(u"zembira/preferences"_s).size(), 31u); // two reads + 29 writes
}

TEST(ShopProfile, CopyWithReplacesOnlyGivenFields)
{
    ShopProfile p;
    p.logoPath.emplace(u"/logo.png"_s);
    p.phone = u"123"_s;
    // copyWith takes a designated-initializer set of optional replacements; a field left out, such
    // as phone, keeps its value.
    const ShopProfile q = p.copyWith({.shopName = u"X"_s, .logoPath = std::nullopt, .pricesIncludeTax = true});
    EXPECT_EQ(q.shopName, u"X"_s);
    EXPECT_EQ(q.logoPath, p.logoPath); // none cannot clear the path
    EXPECT_TRUE(q.pricesIncludeTax);
    EXPECT_EQ(q.phone, u"123"_s);
    // With no fields given, copyWith returns an equal record.
    EXPECT_EQ(q.copyWith({}), q);
}
