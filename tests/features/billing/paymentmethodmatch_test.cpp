/*
 * Tests the payment-mode helpers: whole-word cash and UPI detection, the India region check,
 * matching a wanted method against a configured list, appending UPI for India, and the "Exact"
 * tender text. The last test sweeps many totals to show that the formatted tender always covers
 * its total and one paisa less never does.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "features/billing/domain/paymentmode.h"

using namespace Qt::Literals::StringLiterals;

TEST(PaymentModeTests, CashUpiAndRegion)
{
    // Matching ignores case and surrounding spaces but needs the whole word, so "Cash only" and
    // "UPI Pay" do not count.
    EXPECT_TRUE(isCashPaymentMode(u"  CASH "_s));
    EXPECT_FALSE(isCashPaymentMode(u"Cash only"_s));
    EXPECT_TRUE(isUpiPaymentMode(u" upi"_s));
    EXPECT_FALSE(isUpiPaymentMode(u"UPI Pay"_s));
    // "Indonesia" starts with "In" yet is rejected, so the region check does not match on a
    // prefix.
    const std::pair<QString, bool> regions[] = {
        {u"India"_s, true}, {u" IN "_s, true},       {u"Republic of India"_s, true}, {u"in"_s, true},
        {u""_s, false},     {u"Indonesia"_s, false}, {u"United States"_s, false},
    };
    for (const auto &[country, indian] : regions)
        EXPECT_EQ(isIndianRegion(country), indian) << country.toStdString();
}

TEST(PaymentModeTests, MatchesTheWantedMethodAsTheListSpellsIt)
{
    struct Case
    {
        QStringList list;
        std::optional<QString> wanted;
        QString expected;
    };
    // The result uses the list's own spelling, padding included; with no match or nothing wanted,
    // a cash entry is used if present ("cheque" gives "Cash"), else the first entry, and an empty
    // list gives "Cash".
    const Case cases[] = {
        {{}, u"card"_s, u"Cash"_s},
        {{u"Cash"_s, u"Card"_s, u"UPI"_s}, std::nullopt, u"Cash"_s},
        {{u"Cash"_s, u"Card"_s, u"UPI"_s}, u"card"_s, u"Card"_s},
        {{u"Cash"_s, u"Card"_s, u"UPI"_s}, u"upi"_s, u"UPI"_s},
        {{u"cash"_s, u"Card"_s, u"UPI"_s}, u"Cash"_s, u"cash"_s},
        {{u" Card "_s, u"Cash"_s}, u"card"_s, u" Card "_s},
        {{u"Card"_s, u"Cash"_s}, u"cheque"_s, u"Cash"_s},
        {{u"Card"_s, u"Wallet"_s}, std::nullopt, u"Card"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matchPaymentMethodToList(c.list, c.wanted), c.expected) << c.list.join(u',').toStdString();
}

TEST(PaymentModeTests, UpiAppendedOnlyForIndiaWithoutAnUpiEntry)
{
    struct Case
    {
        QStringList list;
        QString country;
        QStringList expected;
    };
    // UPI is appended only for an Indian country and only when no entry is exactly "UPI" in any
    // case.
    const Case cases[] = {
        {{u"Cash"_s, u"Card"_s}, u"India"_s, {u"Cash"_s, u"Card"_s, u"UPI"_s}},
        {{u"Cash"_s, u"upi"_s}, u"IN"_s, {u"Cash"_s, u"upi"_s}},
        // Entries are not trimmed for the test, so a padded one does not count.
        {{u"Cash"_s, u" UPI "_s}, u"India"_s, {u"Cash"_s, u" UPI "_s, u"UPI"_s}},
        {{u"Cash"_s, u"Card"_s}, u"Germany"_s, {u"Cash"_s, u"Card"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withRegionalPaymentMethods(c.list, c.country), c.expected) << c.country.toStdString();
}

// Over totals of 0 to 4 decimals: the tender "Exact" writes always covers its total, and one
// paisa less never does.
TEST(PaymentModeTests, ExactTenderCoversEveryTotalAndAPaisaLessDoesNot)
{
    for (int decimals = 0; decimals <= 4; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        for (qint64 units = 0; units <= 200000; units += 37) {
            // The 123456789 offset repeats each total at a larger size, where doubles hold fewer
            // decimals.
            for (const double total : {units / scale, (units + 123456789) / scale}) {
                const QString exact = paymentAmountText(total);
                ASSERT_TRUE(tenderCoversTotal(exact.toDouble(), total)) << exact.toStdString() << " for " << total;
                // Rounds the exact tender to whole paise so that subtracting 1 is exactly one
                // paisa less.
                const qint64 paise = std::llround(exact.toDouble() * 100);
                const double short_ = double(paise - 1) / 100;
                ASSERT_FALSE(tenderCoversTotal(short_, total)) << short_ << " for " << total;
            }
        }
    }
    // 101.3936 shows as 101.39; the two checks after it show that 101.40 covers it and 101.38 does
    // not.
    EXPECT_EQ(paymentAmountText(101.3936), u"101.39"_s);
    EXPECT_TRUE(tenderCoversTotal(101.40, 101.3936));
    EXPECT_FALSE(tenderCoversTotal(101.38, 101.3936));
}
