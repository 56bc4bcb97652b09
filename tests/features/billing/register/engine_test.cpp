/*
 * Checks three engine rules: when BillingController adds several units at once and when it
 * refuses, how CatalogueIndex turns typed text into an item by code or id and matches names, and
 * that billing mode names map only by their exact spelling.
 */
#include <gtest/gtest.h>

#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingmode.h"
#include "features/inventory/domain/catalogueindex.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

TEST(AddItemUnits, SeveralUnitsInOneStepUnderTheUsualGuards)
{
    TestShop env;
    const Item tea = env.addItem(u"Tea"_s, 10);
    QObject watcher;
    auto controller = env.container().watch(billingControllerProvider, &watcher);

    EXPECT_TRUE(controller->addItemUnits(tea, 3));
    EXPECT_EQ(controller->state().items.first().quantity, 3);
    // The same item again within 250 ms is refused, one unit or many.
    EXPECT_FALSE(controller->addItem(tea));
    EXPECT_FALSE(controller->addItemUnits(tea, 2));
    // Accepted at exactly 250 ms, so the repeat window is shorter than that; 3 units plus 2 make
    // the 5 below.
    env.advanceMs(250);
    EXPECT_TRUE(controller->addItemUnits(tea, 2));
    EXPECT_EQ(controller->state().items.first().quantity, 5);
    // Past the repeat window, so the refusals of 0 and -4 units come from the count alone.
    env.advanceMs(300);
    EXPECT_FALSE(controller->addItemUnits(tea, 0));
    EXPECT_FALSE(controller->addItemUnits(tea, -4));
    EXPECT_EQ(controller->state().items.size(), 1);
    EXPECT_EQ(controller->state().items.first().quantity, 5);

    // A processing state refuses both kinds of add, even well past the repeat window.
    BillingState busy = controller->state();
    busy.isProcessing = true;
    controller->setState(busy);
    env.advanceMs(300);
    EXPECT_FALSE(controller->addItem(tea));
    EXPECT_FALSE(controller->addItemUnits(tea, 2));
}

TEST(CatalogueIndexLookups, CodeBeatsIdAndSharedCodesTakeTheLowestId)
{
    auto item = [](qint64 id, const QString &name, std::optional<QString> code) {
        Item i;
        i.id = id;
        i.name = name;
        i.code = code;
        return i;
    };
    // In position order: the later id comes first, so the code hash must choose by id.
    const CatalogueIndex index({item(7, u"Chai"_s, u"12"_s), item(3, u"Coffee"_s, u"12"_s),
                                item(12, u"Lassi"_s, std::nullopt), item(4, u"Masala Chai"_s, u"MC"_s)});
    const struct
    {
        QString text;
        std::optional<qint64> id;
    } cases[] = {{u"12"_s, 3}, {u" 12 "_s, 3},          {u"mc"_s, std::nullopt}, {u"MC"_s, 4},
                 {u"4"_s, 4},  {u"99"_s, std::nullopt}, {u""_s, std::nullopt}};
    for (const auto &c : cases) {
        const auto found = index.findByCodeOrId(c.text);
        // Ids are compared rather than items, and the text is printed so a failure names its case.
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id) << c.text.toStdString();
    }
    EXPECT_EQ(index.match(u"chai"_s), (std::vector<int>{0, 3}));
    // Masala Chai's name holds no "mc", so match also reads codes and ignores their case, which
    // findByCodeOrId keeps.
    EXPECT_EQ(index.match(u"mc"_s), (std::vector<int>{3}));
    // The limit of 2 stops after Chai and Lassi at positions 0 and 2; Coffee, with no a, is
    // skipped.
    EXPECT_EQ(index.match(u"a"_s, 2), (std::vector<int>{0, 2}));
}

TEST(BillingModeNames, ExactNamesOnly)
{
    EXPECT_EQ(billingModeFromName(u"scanner"_s), BillingMode::scanner);
    EXPECT_EQ(billingModeFromName(u"quickEntry"_s), BillingMode::quickEntry);
    EXPECT_EQ(billingModeFromName(u"Scanner"_s), std::nullopt);
    EXPECT_EQ(billingModeName(BillingMode::dashboard), u"dashboard"_s);
}
