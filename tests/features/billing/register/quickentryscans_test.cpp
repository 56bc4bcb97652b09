#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <map>
#include <string>

#include "features/billing/presentation/register/quickentryview.h"
#include "scanningshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Quick entry once it has read the catalogue, its entry line with the keyboard; null if it did not.
QuickEntryView *quickEntryWithTheKeyboard(ScanningShop &w)
{
    QuickEntryView *view = nullptr;
    if (!pollUntil([&] {
            view = w.find<QuickEntryView>(u"quickEntryView"_s);
            return view && view->isLoaded();
        }))
        return nullptr;
    view->entryField()->setFocus();
    return pollUntil([&] { return QApplication::focusWidget() == view->entryField(); }) ? view : nullptr;
}
} // namespace

// Quick entry with an item waiting for its quantity: a code scanned then is the next code, never the
// quantity. The waiting item goes on the bill once, with the default quantity, and the scanned item
// waits for its own; a person's digits and Enter there are still the quantity.
TEST(QuickEntryScans, ACodeScannedWhileAnItemWaitsForItsQuantityIsTheNextCode)
{
    using Lines = std::map<std::string, qint64>;
    const struct
    {
        const char *name;
        std::function<void(ScanningShop &)> then;
        Lines afterIt;
        std::optional<QString> waiting; // the item waiting for its quantity then
        Lines afterAnEnter;             // the cashier's Enter a moment later: quantity 1
    } cases[] = {
        {"a short code",
         [](ScanningShop &w) { w.scan(u"00112"_s); },
         {{"Bhujia", 1}},
         u"Sugar"_s,
         {{"Bhujia", 1}, {"Sugar", 1}}},
        {"a 13-digit code",
         [](ScanningShop &w) { w.scan(u"8901234567890"_s); },
         {{"Bhujia", 1}},
         u"Kaju"_s,
         {{"Bhujia", 1}, {"Kaju", 1}}},
        {"the same code", [](ScanningShop &w) { w.scan(u"BHU200"_s); }, {{"Bhujia", 1}}, u"Bhujia"_s, {{"Bhujia", 2}}},
        {"a person's 3 and Enter",
         [](ScanningShop &w) {
             w.wedgeClock->advance(1000);
             keysIntoTheFocus(w, u"3"_s, 60);
             enterIntoTheFocus(w, 60);
         },
         {{"Bhujia", 3}},
         std::nullopt,
         {{"Bhujia", 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScanningShop w(u"quickEntry"_s);
        w.addItem(u"Sugar"_s, 45, {.code = u"00112"_s});
        w.addItem(u"Kaju"_s, 120, {.code = u"8901234567890"_s});
        QuickEntryView *view = quickEntryWithTheKeyboard(w);
        ASSERT_NE(view, nullptr);
        // The item waiting for its quantity, as its chip names it, once the entries are handled.
        const auto *pending = w.find<QLabel>(u"quickEntryPending"_s);
        const auto waitingFor = [&](const std::optional<QString> &name) {
            return pollUntil([&] {
                if (!view->isIdle())
                    return false;
                if (!name)
                    return view->step() == QuickEntryView::Step::waitingForCode;
                return view->step() == QuickEntryView::Step::waitingForQty && pending->isVisible() &&
                       pending->text().startsWith(*name + u"  "_s);
            });
        };
        w.scan(u"BHU200"_s);
        ASSERT_TRUE(waitingFor(u"Bhujia"_s));
        ASSERT_TRUE(w.lines().empty());

        c.then(w);
        EXPECT_TRUE(waitingFor(c.waiting));
        EXPECT_EQ(w.lines(), c.afterIt);
        EXPECT_EQ(view->entryField()->text(), QString());
        w.cashier(Qt::Key_Return);
        EXPECT_TRUE(waitingFor(std::nullopt));
        EXPECT_EQ(w.lines(), c.afterAnEnter);
    }
}

// A waiting item the bill refuses (the same item a moment after it was added) stays waiting, and the
// code scanned then is said, not looked up in its place.
TEST(QuickEntryScans, AWaitingItemTheBillRefusesStaysAndTheCodeIsSaid)
{
    ScanningShop w(u"quickEntry"_s);
    w.addItem(u"Sugar"_s, 45, {.code = u"00112"_s});
    QuickEntryView *view = quickEntryWithTheKeyboard(w);
    ASSERT_NE(view, nullptr);
    w.scan(u"BHU200"_s);
    ASSERT_TRUE(pollUntil([&] { return view->isIdle() && view->step() == QuickEntryView::Step::waitingForQty; }));
    w.cashier(Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return w.lines() == std::map<std::string, qint64>{{"Bhujia", 1}}; }));

    // Both scanned within the bill's guard against a double read of the same item.
    w.wedgeClock->advance(1000);
    scanKeys(w, u"BHU200"_s);
    scanEnd(w);
    ASSERT_TRUE(pollUntil([&] { return view->isIdle() && view->step() == QuickEntryView::Step::waitingForQty; }));
    w.wedgeClock->advance(1000);
    scanKeys(w, u"00112"_s);
    scanEnd(w);
    EXPECT_TRUE(pollUntil([&] {
        return view->feedback() == u"✗ Scanned 00112: not added while Bhujia waits for its quantity; enter it and "
                                   u"scan again."_s;
    }));
    EXPECT_EQ(view->step(), QuickEntryView::Step::waitingForQty);
    EXPECT_EQ(w.lines(), (std::map<std::string, qint64>{{"Bhujia", 1}}));
}
