#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <map>
#include <string>

#include "core/widgets/appscrollbehavior.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/cart/cartlines.h"
#include "features/billing/presentation/customers/billingcustomerviews.h"
#include "screenworld.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The open bill as item name -> units.
std::map<std::string, qint64> units(ScreenWorld &w)
{
    std::map<std::string, qint64> out;
    for (const CartItem &line : w.bill()->state().items)
        out[line.item.name.toStdString()] += line.quantity;
    return out;
}

template <class W> W *shown(const ScreenWorld &w, const QString &name)
{
    for (W *widget : w.window->findChildren<W *>(name))
        if (widget->isVisible())
            return widget;
    return nullptr;
}

// Where, in the window, a click acts on the register: the "−" or the "✕" of each bill line, or
// each row of quick entry's list.
enum class Beneath { lineDecrease, lineRemove, quickEntryRow };

QList<QPoint> actingPoints(const ScreenWorld &w, Beneath beneath)
{
    QList<QPoint> points;
    auto *list = shown<QListView>(w, beneath == Beneath::quickEntryRow ? u"quickEntryList"_s : u"cartLines"_s);
    if (!list)
        return points;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        if (!list->viewport()->rect().contains(r))
            continue;
        QPoint at = r.center();
        if (beneath == Beneath::lineDecrease)
            at = QPoint(r.left() + 6, r.bottom() - 3);
        else if (beneath == Beneath::lineRemove)
            at = QPoint(r.right() - 6, r.center().y());
        if (beneath != Beneath::quickEntryRow) {
            const CartRowZone wanted = beneath == Beneath::lineDecrease ? CartRowZone::decrease : CartRowZone::remove;
            EXPECT_EQ(CartLineDelegate::zoneAt(r, at), wanted);
        }
        points << list->viewport()->mapTo(w.window.get(), at);
    }
    return points;
}

} // namespace

// A double click on a customer in the picker sheet picks them with its first click, which closes
// the sheet; its second click then lands on the register the sheet uncovered and must do nothing
// there: not take a unit off a bill line or remove it (they act on a release), nor add quick
// entry's item (it adds on a click).
TEST(RegisterCustomerPicker, ADoubleClickOnACustomerPicksOnceAndLeavesTheBillAsItWas)
{
    const struct
    {
        QString layout;
        Beneath beneath;
    } cases[] = {
        {u"dashboard"_s, Beneath::lineDecrease},
        {u"dashboard"_s, Beneath::lineRemove},
        {u"quickEntry"_s, Beneath::quickEntryRow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout.toStdString() + " " + std::to_string(int(c.beneath)));
        ScreenWorld w({{u"billing_mode"_s, c.layout}});
        for (int i = 0; i < 40; ++i)
            w.addCustomer(u"Customer %1"_s.arg(i, 2, 10, QChar(u'0')), u"90000 %1"_s.arg(i, 5, 10, QChar(u'0')));
        // Enough lines that some lie low in the cart, where the sheet's list covers them.
        for (const QString &code : {u"DRINK001"_s, u"DRINK002"_s, u"DRINK003"_s, u"DRINK004"_s, u"SNACK001"_s,
                                    u"SNACK002"_s, u"MEAL001"_s, u"MEAL002"_s})
            w.add(code, 2);
        ASSERT_TRUE(pollUntil([&] { return !actingPoints(w, c.beneath).isEmpty(); }));
        const std::map<std::string, qint64> before = units(w);

        auto *chip = shown<QPushButton>(w, u"customerBarChip"_s);
        ASSERT_NE(chip, nullptr);
        chip->click();
        BillingCustomerPickerSheet *sheet = nullptr;
        ASSERT_TRUE(pollUntil([&] {
            sheet = shown<BillingCustomerPickerSheet>(w, u"customerPickerSheet"_s);
            return sheet && !sheet->isLoading();
        }));
        sheet->setHeightFraction(BillingCustomerPickerSheet::maxHeight);
        processEvents();
        auto *list = sheet->findChild<QListView *>(u"customerPickerList"_s);
        // Dragged to scroll, as the application's lists are: such a list may hold a press back
        // and hand it on later without its time, and Qt then sees no double click at all.
        AppScrollBehavior::applyTo(list);
        for (auto *view : w.window->findChildren<QAbstractItemView *>())
            AppScrollBehavior::applyTo(view);

        // A point that acts on the register, under a row of the sheet's list.
        QPoint at;
        QModelIndex row;
        for (const QPoint &p : actingPoints(w, c.beneath)) {
            const QPoint inList = list->viewport()->mapFrom(w.window.get(), p);
            if (list->viewport()->rect().contains(inList) && list->indexAt(inList).isValid()) {
                at = p;
                row = list->indexAt(inList);
            }
        }
        ASSERT_TRUE(row.isValid());
        const QString picked = row.data().toString().section(u'\n', 0, 0);

        QTest::mouseDClick(w.window->windowHandle(), Qt::LeftButton, {}, at);
        processEvents();
        EXPECT_EQ(shown<BillingCustomerPickerSheet>(w, u"customerPickerSheet"_s), nullptr);
        const auto attached = w.container().read(selectedBillingCustomerProvider)->state();
        ASSERT_TRUE(attached.has_value());
        EXPECT_EQ(attached->name, picked);
        EXPECT_EQ(units(w), before);

        // The next click of the cashier's own acts as ever.
        QTest::mouseClick(w.window->windowHandle(), Qt::LeftButton, {}, at);
        processEvents();
        EXPECT_NE(units(w), before);
    }
}
