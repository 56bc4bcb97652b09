#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include "appliedlook.h"
#include "core/database/cartitem.h"
#include "core/look/apptheme.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/billing/presentation/checkout/checkoutscreen.h"
#include "features/billing/presentation/register/billingscreen.h"
#include "framefixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Whether the whole widget can be seen in the window: shown, and cut by none of the views around it
// (a scroll area's viewport cuts what is scrolled away).
bool wholeInView(QWidget *widget, QWidget *window)
{
    if (!widget || !widget->isVisible())
        return false;
    for (QWidget *around = widget->parentWidget(); around; around = around->parentWidget()) {
        const QRect inAround(widget->mapTo(around, QPoint(0, 0)), widget->size());
        if (!around->rect().contains(inAround))
            return false;
        if (around == window)
            return true;
    }
    return false;
}

// The window's content area below the menu bar that the main window keeps on this platform.
int menuBarHeight()
{
    QMenuBar bar;
    bar.addMenu(u"Zembira"_s);
    return bar.sizeHint().height();
}
} // namespace

// The payment page as the app shows it, over the shell: the total due and "Complete Transaction"
// are in view without scrolling from the smallest window up.
TEST(CheckoutLayout, TotalDueAndCompleteStayInViewFromTheSmallestWindow)
{
    const int menu = menuBarHeight();
    for (const bool dark : {false, true}) {
        AppliedLook look(dark);
        for (const QSize window : {QSize(900, 600), QSize(1024, 700), QSize(1200, 700)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(window.width()).arg(window.height()).arg(dark).toStdString());
            FrameWindow w(window.width(), window.height() - menu);
            w.router->go(u"/billing"_s);
            ASSERT_TRUE(pollUntil([&] { return w.window->findChild<BillingScreen *>(); }));
            auto bill = w.env.container().read(billingControllerProvider);
            bill->addItem(customCartItem(1, -1, u"Masala Dosa"_s, 60, 5));
            bill->addItem(customCartItem(1, -2, u"Chicken Biryani"_s, 180, 5));
            bill->setDiscount(24);
            auto opened =
                CheckoutScreen::open(checkoutScreenDeps(w.env.container()), w.window->findChild<BillingScreen *>(),
                                     bill->state().total(), std::nullopt);
            ASSERT_TRUE(pollUntil([&] { return qobject_cast<CheckoutScreen *>(w.router->currentPage()); }));
            processEvents();
            auto *page = qobject_cast<CheckoutScreen *>(w.router->currentPage());
            for (const QString &name : {u"totalDueLabel"_s, u"totalDueValue"_s, u"discountValue"_s})
                EXPECT_TRUE(wholeInView(page->findChild<QLabel *>(name), w.window.get())) << name.toStdString();
            EXPECT_TRUE(wholeInView(page->findChild<QPushButton *>(u"completeTransactionButton"_s), w.window.get()));
            EXPECT_TRUE(wholeInView(page->findChild<QPushButton *>(u"paymentMethod_Cash"_s), w.window.get()));
            page->findChild<QPushButton *>(u"checkoutCloseButton"_s)->click();
            EXPECT_FALSE(await(std::move(opened)));
        }
    }
}
