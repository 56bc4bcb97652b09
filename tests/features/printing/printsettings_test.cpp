/*
 * Checks the printing settings helpers: paper-width conversions, the raw-print text helpers, the
 * readers that take print values out of the preference store, and the holders that publish and
 * store the paper width, print mode and kot switch. The holder checks build a fresh TestEnv and
 * read the fake preference store back through plugins(). They therefore check what each holder
 * wrote as well as what it publishes.
 */
#include <gtest/gtest.h>

#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "features/printing/domain/kotprinting.h"
#include "features/printing/domain/printsettings.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

TEST(PrintSettings, PaperWidthRules)
{
    // Every row except 58 and 104 mm fits (mm − 8) × 8 dots clamped to 320..832, e.g. 76 → 68 × 8
    // = 544 and 10 → 320. Characters per line step from 32 (up to 58 mm) to 48 (59 to 80 mm) to 64
    // (81 mm and over).
    const std::vector<std::tuple<int, int, int>> cases = {
        // mm, dots, characters
        {58, 384, 32},  {80, 576, 48}, {104, 832, 64}, {57, 392, 32}, {105, 776, 64}, {48, 320, 32},
        {50, 336, 32},  {60, 416, 48}, {72, 512, 48},  {76, 544, 48}, {100, 736, 64}, {112, 832, 64},
        {200, 832, 64}, {40, 320, 32}, {10, 320, 32},  {59, 408, 48}, {81, 584, 64},
    };
    for (const auto &[mm, dots, chars] : cases) {
        SCOPED_TRACE(mm);
        EXPECT_EQ(paperMmToPixels(mm), dots);
        EXPECT_EQ(rawCharsPerLine(mm), chars);
    }
    EXPECT_EQ(rawTotalLabelWidth(48), 30);
    EXPECT_EQ(rawTotalAmountWidth(64), 24);
}

TEST(PrintSettings, SmallHelpers)
{
    EXPECT_EQ(currencySymbolForRawPrint(u"₹"_s), u"Rs"_s);
    for (const QString &kept : {u"Rs."_s, u"INR"_s, u"$"_s})
        EXPECT_EQ(currencySymbolForRawPrint(kept), kept);
    EXPECT_TRUE(buildReceiptCutSequence(false).isEmpty());
    EXPECT_EQ(buildReceiptCutSequence(), QByteArray::fromHex("1B64051D5601"));

    ShopProfile p;
    // A whitespace-only item count label falls back to "Items", while a whitespace-only column
    // title is kept exactly as typed.
    p.receiptItemCountLabel = u"   "_s;
    p.receiptColQty = u"  "_s;
    const auto format = ReceiptFormatSettings::fromProfile(p);
    EXPECT_EQ(format.itemCountLabel, u"Items"_s);
    EXPECT_EQ(format.columns.qtyTitle, u"  "_s);
}

TEST(PrintSettings, ReadersAndHolders)
{
    TestEnv env;
    auto prefs = env.container().read(preferencesProvider);
    await(prefs->ensureLoaded());
    EXPECT_TRUE(isStrictPrintMode(*prefs));
    EXPECT_EQ(paperWidthMmFromPrefs(*prefs), 80);
    EXPECT_TRUE(autoCutFromPrefs(*prefs));
    EXPECT_TRUE(usbAutoConnectFromPrefs(*prefs));
    // Only the exact lowercase "raw" reads as raw; "RAW" and the other texts here all read as
    // strict.
    for (const auto &[stored, strict] : std::vector<std::pair<QString, bool>>{
             {u"raw"_s, false}, {u"RAW"_s, true}, {u"strict"_s, true}, {u"laser"_s, true}}) {
        await(prefs->setString(PrintKeys::printMode, stored));
        EXPECT_EQ(isStrictPrintMode(*prefs), strict) << stored.toStdString();
    }

    // The paper width holder stores 80 on a first start; the print mode holder stores strict.
    env.plugins().preferences.remove(PrintKeys::printMode);
    TestEnv fresh;
    auto width = fresh.container().read(paperWidthProvider);
    auto mode = fresh.container().read(printModeProvider);
    auto kot = fresh.container().read(kotEnabledProvider);
    await(width->whenLoaded());
    await(mode->whenLoaded());
    await(kot->whenLoaded());
    EXPECT_EQ(fresh.plugins().preferences.value(PrintKeys::paperWidthMm).toInt(), 80);
    EXPECT_EQ(fresh.plugins().preferences.value(PrintKeys::printMode).toString(), u"strict"_s);
    // With nothing stored, the kot holder publishes false.
    EXPECT_FALSE(kot->state());

    await(kot->setEnabled(true));
    await(mode->setMode(PrintMode::raw));
    EXPECT_TRUE(kot->state());
    EXPECT_EQ(fresh.plugins().preferences.value(KotKeys::enabled).toBool(), true);
    EXPECT_EQ(fresh.plugins().preferences.value(PrintKeys::printMode).toString(), u"raw"_s);

    // A failed write is swallowed and the value published all the same.
    fresh.plugins().failPreferenceWrites = true;
    await(width->setWidth(58));
    EXPECT_EQ(width->state(), 58);
}
