#pragma once

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/widgets/scanner/scannerlistener.h"
#include "core/widgets/scanner/scannerlistenerhook.h"
#include "features/billing/presentation/checkout/checkoutscreen.h"
#include "manualscannerclock.h"
#include "screenworld.h"

// The payment page over the register, or null.
inline CheckoutScreen *checkoutPage(ScreenWorld &w)
{
    for (CheckoutScreen *page : w.window->findChildren<CheckoutScreen *>())
        if (page->isVisible())
            return page;
    return nullptr;
}

// The register over the sample catalogue and a bhujia whose code holds letters (and items whose codes
// hold "-" or "+"), with a wedge scanner on a clock the test moves: a scan's keys come a
// millisecond apart, the cashier's a second apart.
struct ScanningShop : ScreenWorld
{
    explicit ScanningShop(const QString &layout,
                          std::shared_ptr<ManualScannerClock> clock = std::make_shared<ManualScannerClock>())
        : ScreenWorld({{u"billing_mode"_s, layout}}, true, 1200,
                      [clock](TestShop &shop) {
                          auto hook = std::make_shared<ScannerListenerHook>();
                          hook->install = [clock](QWidget *scope, ScannerListenerHook::OnScan onScan) -> QObject * {
                              return new ScannerListener(scope, std::move(onScan), ManualScannerClock::of(clock));
                          };
                          shop.container().overrideWith(scannerListenerHookProvider, hook);
                          const qint64 namkeen = shop.addCategory(u"Namkeen"_s);
                          shop.addItem(u"Bhujia"_s, 20, {.category = namkeen, .code = u"BHU200"_s});
                          shop.addItem(u"Almond Bar"_s, 30, {.category = namkeen, .code = u"AB-12"_s});
                          shop.addItem(u"Mango Juice"_s, 40, {.category = namkeen, .code = u"M+7"_s});
                          shop.addItem(u"Upma Mix"_s, 50, {.category = namkeen, .code = u"U5"_s});
                      }),
          wedgeClock(std::move(clock))
    {
    }

    // Through the window, as the keyboard delivers them.
    void scan(const QString &code)
    {
        advanceMs(1000);
        wedgeClock->advance(1000);
        for (const QChar c : code) {
            wedgeClock->advance(1);
            QTest::keyClick(window->windowHandle(), c.toLatin1());
        }
        wedgeClock->advance(1);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        processEvents();
    }
    void cashier(Qt::Key key)
    {
        advanceMs(1000);
        wedgeClock->advance(1000);
        QTest::keyClick(window->windowHandle(), key);
        processEvents();
    }
    void cashier(char key)
    {
        advanceMs(1000);
        wedgeClock->advance(1000);
        QTest::keyClick(window->windowHandle(), key);
        processEvents();
    }
    // Lets the scanner's gap pass after the last key.
    void afterTheGap()
    {
        wedgeClock->advance(ScannerListener::maxGapMs + 1);
        processEvents();
    }
    // The open bill as item name -> units.
    std::map<std::string, qint64> lines()
    {
        std::map<std::string, qint64> units;
        for (const CartItem &line : bill()->state().items)
            units[line.item.name.toStdString()] += line.quantity;
        return units;
    }

    std::shared_ptr<ManualScannerClock> wedgeClock;
};

// Keys `gap` ms apart into the window that has the keyboard now, as a scanner's (a millisecond
// apart) or a person's reach it, and the Enter that ends them.
inline void keysIntoTheFocus(ScanningShop &w, const QString &keys, qint64 gap)
{
    for (const QChar c : keys) {
        w.wedgeClock->advance(gap);
        QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
    }
}
inline void enterIntoTheFocus(ScanningShop &w, qint64 gap)
{
    w.wedgeClock->advance(gap);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
    processEvents();
}
inline void scanKeys(ScanningShop &w, const QString &keys)
{
    keysIntoTheFocus(w, keys, 1);
}
inline void scanEnd(ScanningShop &w)
{
    enterIntoTheFocus(w, 1);
}

// A key into the window that has the keyboard now, `after` ms after the one before: a click, or a
// key held down (its press, its auto-repeats, its release). "\n" is the Enter.
struct Stroke
{
    enum Kind { click, press, repeat, release };
    qint64 after;
    QChar key;
    Kind kind = click;
};
inline void strike(ScanningShop &w, const std::vector<Stroke> &strokes)
{
    for (const Stroke &stroke : strokes) {
        w.wedgeClock->advance(stroke.after);
        QWindow *into = QGuiApplication::focusWindow();
        if (stroke.kind == Stroke::click && stroke.key == u'\n') {
            QTest::keyClick(into, Qt::Key_Return);
        } else if (stroke.kind == Stroke::click) {
            QTest::keyClick(into, stroke.key.toLatin1());
        } else {
            const QString text(stroke.key);
            QKeyEvent event(stroke.kind == Stroke::release ? QEvent::KeyRelease : QEvent::KeyPress,
                            QKeySequence(text)[0].key(), Qt::NoModifier, text, stroke.kind == Stroke::repeat);
            QCoreApplication::sendEvent(into, &event);
        }
        processEvents();
    }
}

// Keys a scanner typed a millisecond apart from the stamp `typedAt` on while the application was
// busy: they wait, typed but not read, until the listener asks for the input waiting or the
// application reads it again ("\n" is the Enter).
inline void scanKeysUnread(ScanningShop &w, const QString &keys, qint64 typedAt)
{
    for (const QChar c : keys) {
        w.wedgeClock->typedUnread(typedAt++, [c] {
            if (c == u'\n')
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
            else
                QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
        });
    }
}
// The busy application comes back at `at`: the wakes that came due meanwhile run first, late, then
// it reads the input still waiting.
inline void busyUntil(ScanningShop &w, qint64 at)
{
    w.wedgeClock->now = std::max(w.wedgeClock->now, at);
    w.wedgeClock->advance(0);
    w.wedgeClock->readWaiting();
    processEvents();
}
