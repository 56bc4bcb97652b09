/*
 * Checks payment-mode normalisation for storage and the HSN and tax-percent validators.
 */
#include <gtest/gtest.h>

#include "features/billing/domain/paymentmode.h"
#include "features/inventory/domain/posvalidators.h"

using namespace Qt::Literals::StringLiterals;

TEST(PaymentMode, NormalisesKnownModesAndKeepsOthersTrimmed)
{
    // Known modes match case-insensitively and take their canonical spelling, blank input becomes
    // "Cash", and unknown modes are only trimmed, keeping their case ("gPay").
    const std::pair<QString, QString> cases[] = {
        {u"  upi "_s, u"UPI"_s}, {u"CARD"_s, u"Card"_s},         {u"cash"_s, u"Cash"_s}, {u""_s, u"Cash"_s},
        {u"   "_s, u"Cash"_s},   {u"  Cheque  "_s, u"Cheque"_s}, {u"gPay"_s, u"gPay"_s},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(normalizePaymentModeForDatabase(in), out) << in.toStdString();
}

// Blank or absent HSN passes; "12a4" gets the digits message before any length check; 4 to 8
// digits pass; tax is clamped to the range 0 to 100.
TEST(PosValidators, HsnAndTaxPercent)
{
    EXPECT_EQ(PosValidators::validateHsn(u" 0401 "_s), std::nullopt);
    EXPECT_EQ(PosValidators::validateHsn(u""_s), std::nullopt);
    EXPECT_EQ(PosValidators::validateHsn(std::nullopt), std::nullopt);
    EXPECT_EQ(PosValidators::validateHsn(u"12a4"_s), u"HSN must contain digits only."_s);
    EXPECT_EQ(PosValidators::validateHsn(u"123"_s), u"HSN must be 4–8 digits."_s);
    EXPECT_EQ(PosValidators::validateHsn(u"123456789"_s), u"HSN must be 4–8 digits."_s);
    EXPECT_EQ(PosValidators::validateHsn(u"12345678"_s), std::nullopt);
    EXPECT_EQ(PosValidators::clampTaxPercent(-5), 0.0);
    EXPECT_EQ(PosValidators::clampTaxPercent(250), 100.0);
    EXPECT_EQ(PosValidators::clampTaxPercent(18), 18.0);
}
