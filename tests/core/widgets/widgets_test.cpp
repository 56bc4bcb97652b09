#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/look/apptheme.h"
#include "core/widgets/appscrollbehavior.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/copyableappscope.h"
#include "core/widgets/dampedscrollview.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/responsivelayout.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
void wheel(QWidget *target, int angleDeltaY, QPoint pixelDelta = {})
{
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(pos, target->mapToGlobal(pos), pixelDelta, QPoint(0, angleDeltaY), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

QWidget *tallContent(int height)
{
    auto *w = new QWidget;
    w->setMinimumHeight(height);
    return w;
}

// The messenger's message and its close button show at the bottom of the layer, above all it holds.
bool drawnOnTopOf(const AppMessenger &messenger, const QWidget *layer)
{
    QFrame *bar = messenger.currentSnackBar();
    QToolButton *close = messenger.currentCloseButton();
    if (!bar || !close || !bar->isVisible() || !close->isVisible())
        return false;
    const QObjectList &stack = layer->children();
    return stack.size() >= 2 && stack[stack.size() - 2] == bar && stack.back() == close &&
           bar->geometry().bottom() == layer->height() - 16 - 1;
}
} // namespace

TEST(AppSnackBar, ShowsAfterTheFrameAndTheSecondReplacesTheFirst)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    {
        auto *messenger = new AppMessenger(&host);
        messenger->makeAppWide();
        showAppSnackBar(u"Saved"_s, QColor(0xFF38A169));
        EXPECT_EQ(messenger->currentMessage(), QString()); // not within the current frame
        showAppSnackBar(u"Print failed: offline"_s, QColor(0xFFE53E3E), std::chrono::seconds(30));
        processEvents();
        EXPECT_EQ(messenger->currentMessage(), u"Print failed: offline"_s);
        EXPECT_EQ(host.findChildren<QFrame *>(u"appSnackBar"_s).size(), 1);
        QFrame *bar = messenger->currentSnackBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->geometry().bottom(), host.height() - 16 - 1);

        // It goes by itself when its time is up.
        messenger->showSnackBar(u"Brief"_s, Qt::black, std::chrono::milliseconds(30));
        ASSERT_TRUE(pollUntil([&] { return messenger->currentMessage().isEmpty(); }));
    }
    // No messenger mounted: nothing happens.
    delete AppMessenger::appMessenger();
    showAppSnackBar(u"Nobody hears this"_s, Qt::black);
    processEvents();
    EXPECT_EQ(AppMessenger::appMessenger(), nullptr);
}

// A message laid over a footer button leaves the button's clicks to it; its close button still works.
TEST(AppSnackBar, ClicksReachTheControlUnderTheMessage)
{
    QWidget host;
    host.resize(800, 600);
    auto *recall = new QPushButton(u"Recall"_s, &host);
    recall->setGeometry(300, 560, 200, 36);
    int recalls = 0;
    QObject::connect(recall, &QPushButton::clicked, [&] { ++recalls; });
    auto *messenger = new AppMessenger(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    messenger->showSnackBar(u"Bill held"_s, QColor(0xFF38A169), std::chrono::seconds(30));
    processEvents();
    ASSERT_TRUE(messenger->currentSnackBar()->geometry().contains(recall->geometry().center()));

    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, recall->geometry().center());
    EXPECT_EQ(recalls, 1);
    EXPECT_EQ(messenger->currentMessage(), u"Bill held"_s);

    QToolButton *close = messenger->currentCloseButton();
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(messenger->currentSnackBar()->geometry().contains(close->geometry()));
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, close->geometry().center());
    EXPECT_EQ(messenger->currentMessage(), QString());
    EXPECT_EQ(recalls, 1);
}

// Pages shown over the window cover the area the messenger serves: while one is open the message is
// drawn at the bottom of the topmost, above what it holds, and it follows pages that open and close
// while it shows, keeping its text.
TEST(AppSnackBar, AMessageShowsOverThePageOnTopOfTheWindow)
{
    QWidget window;
    window.resize(800, 600);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addSpacing(28); // the menu bar
    auto *area = new QWidget(&window);
    column->addWidget(area, 1);
    auto *messenger = new AppMessenger(area);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto drawnOnTopOf = [&](const QWidget *layer) { return ::drawnOnTopOf(*messenger, layer); };

    messenger->showSnackBar(u"Bill held"_s, QColor(0xFF38A169), std::chrono::seconds(30));
    EXPECT_TRUE(drawnOnTopOf(area));
    PageOverlay *form = PageOverlay::show(area, new QLabel(u"Form"_s));
    EXPECT_TRUE(drawnOnTopOf(form));
    PageOverlay *detail = PageOverlay::show(area, new QLabel(u"Detail"_s));
    EXPECT_TRUE(drawnOnTopOf(detail));
    messenger->showSnackBar(u"Failed to save: disk says no"_s, QColor(0xFFD32F2F), std::chrono::seconds(30));
    EXPECT_TRUE(drawnOnTopOf(detail));
    detail->close();
    EXPECT_TRUE(drawnOnTopOf(form));
    form->close();
    EXPECT_TRUE(drawnOnTopOf(area));
    EXPECT_EQ(messenger->currentMessage(), u"Failed to save: disk says no"_s);

    // Over a page, its close button takes the click.
    PageOverlay *again = PageOverlay::show(area, new QLabel(u"Form"_s));
    ASSERT_TRUE(drawnOnTopOf(again));
    QToolButton *close = messenger->currentCloseButton();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, close->mapTo(&window, close->rect().center()));
    EXPECT_EQ(messenger->currentMessage(), QString());

    // A message over a page goes with its messenger.
    messenger->showSnackBar(u"Bill held"_s, QColor(0xFF38A169), std::chrono::seconds(30));
    ASSERT_TRUE(drawnOnTopOf(again));
    delete messenger;
    EXPECT_TRUE(again->findChildren<QFrame *>(u"appSnackBar"_s).isEmpty());
    EXPECT_TRUE(again->findChildren<QToolButton *>(u"appSnackBarClose"_s).isEmpty());
    again->close();
    processEvents();
}

// A widget laid over the whole window that is no page (a sheet over a shade) covers the area the
// messenger serves all the same: treated as a page, it has the message drawn on it while it shows,
// also one shown before it opened, and gives it back when it hides.
TEST(AppSnackBar, AMessageShowsOverAWidgetTreatedAsAPage)
{
    QWidget window;
    window.resize(800, 600);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *area = new QWidget(&window);
    column->addWidget(area, 1);
    auto *messenger = new AppMessenger(area);
    messenger->makeAppWide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    messenger->showSnackBar(u"Bill held"_s, QColor(0xFF38A169), std::chrono::seconds(30));
    ASSERT_TRUE(drawnOnTopOf(*messenger, area));
    auto *sheet = new QWidget(&window);
    sheet->setGeometry(window.rect());
    AppMessenger::treatAsPage(sheet);
    sheet->show();
    sheet->raise();
    EXPECT_TRUE(drawnOnTopOf(*messenger, sheet));
    messenger->showSnackBar(u"Scanned 8901234567890: not added"_s, QColor(0xFFD32F2F), std::chrono::seconds(30));
    EXPECT_TRUE(drawnOnTopOf(*messenger, sheet));
    sheet->hide();
    EXPECT_TRUE(drawnOnTopOf(*messenger, area));
    EXPECT_EQ(messenger->currentMessage(), u"Scanned 8901234567890: not added"_s);

    // A widget over the window not treated as a page takes no message.
    auto *other = new QWidget(&window);
    other->setGeometry(window.rect());
    other->show();
    messenger->showSnackBar(u"Bill held"_s, QColor(0xFF38A169), std::chrono::seconds(30));
    EXPECT_TRUE(drawnOnTopOf(*messenger, area));
}

TEST(DampedScrollView, OneStepPerSignalAndNothingWhenTheContentFits)
{
    DampedScrollView fits(tallContent(100), 80);
    fits.resize(300, 400);
    fits.show();
    processEvents();
    wheel(fits.viewport(), -120);
    EXPECT_EQ(fits.targetOffset(), 0);

    DampedScrollView view(tallContent(2000), 80);
    view.resize(300, 400);
    view.show();
    processEvents();
    // A trackpad gesture sends many small signals: each is one full step.
    for (int i = 0; i < 3; ++i) {
        wheel(view.viewport(), 0, QPoint(0, -2));
        EXPECT_EQ(view.targetOffset(), 80 * (i + 1));
        ASSERT_TRUE(pollUntil([&] { return view.verticalScrollBar()->value() == view.targetOffset(); }));
    }
    wheel(view.viewport(), 120); // up one step
    EXPECT_EQ(view.targetOffset(), 160);
    view.scrollBy(-10000);
    EXPECT_EQ(view.targetOffset(), 0); // clamped to the start

    // Dragging down moves the content down, one and a half times as far.
    view.verticalScrollBar()->setValue(600);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 140), view.viewport()->mapToGlobal(QPointF(100, 140)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    EXPECT_EQ(view.targetOffset(), 540);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(100, 140));
}

TEST(AppScrollBehavior, ValueControlsInAPageTakeTheWheelOnlyWithTheFocus)
{
    AppScrollBehavior::install();
    QWidget window;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(50);
    auto *spin = new QSpinBox;
    spin->setValue(50);
    auto *combo = new QComboBox;
    combo->addItems({u"a"_s, u"b"_s, u"c"_s});
    combo->setCurrentIndex(1);
    for (QWidget *w : std::initializer_list<QWidget *>{slider, spin, combo})
        column->addWidget(w);
    column->addSpacing(3000);
    auto *page = new QScrollArea;
    page->setWidgetResizable(true);
    page->setWidget(content);
    auto *outside = new QSpinBox;
    outside->setValue(50);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(page);
    layout->addWidget(outside);
    window.resize(400, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QScrollBar *bar = page->verticalScrollBar();

    const struct
    {
        QWidget *control;
        std::function<int()> value;
    } cases[] = {{slider, [slider] { return slider->value(); }},
                 {spin, [spin] { return spin->value(); }},
                 {combo, [combo] { return combo->currentIndex(); }}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control->metaObject()->className());
        // A wheel notch would hand the focus over before the value.
        EXPECT_NE(c.control->focusPolicy(), Qt::WheelFocus);
        outside->setFocus();
        bar->setValue(0);
        const int before = c.value();
        wheel(c.control, -120);
        EXPECT_EQ(c.value(), before);
        EXPECT_GT(bar->value(), 0);

        c.control->setFocus();
        const int scrolled = bar->value();
        wheel(c.control, -120);
        EXPECT_NE(c.value(), before);
        EXPECT_EQ(bar->value(), scrolled);
    }
    // Outside a scrolling page a control keeps the wheel.
    spin->setFocus();
    wheel(outside, -120);
    EXPECT_NE(outside->value(), 50);
}

TEST(CopyableAppScope, CopiesTheTextUnderThePointer)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(u"Bill #42 total ₹120.00"_s, page);
    layout->addWidget(label);
    CopyableAppScope scope(page);
    scope.resize(400, 200);
    scope.show();
    processEvents();
    const QPoint at = label->mapTo(&scope, label->rect().center());
    EXPECT_EQ(scope.textAt(at), u"Bill #42 total ₹120.00"_s);
    EXPECT_EQ(scope.textAt(QPoint(399, 199)), QString());
}

// The look's fonts are sized in pixels: scaling by points would leave them unchanged.
TEST(AppTheme, ScaledFontKeepsTheUnitItsSizeIsSetIn)
{
    const QFont pixels = AppTheme::scaledFont(AppTheme::font(TextStyle::bodyMedium), 1.5);
    EXPECT_EQ(pixels.pixelSize(), qRound(AppTheme::font(TextStyle::bodyMedium).pixelSize() * 1.5));
    QFont points;
    points.setPointSizeF(10);
    EXPECT_DOUBLE_EQ(AppTheme::scaledFont(points, 1.2).pointSizeF(), 12.0);
}

// The look is Fusion: another style is replaced, while a host's proxy over Fusion stays, through
// later changes of the look too.
TEST(AppTheme, KeepsFusionAndAProxyOverIt)
{
    struct Case
    {
        QStyle *style;
        bool kept;
    };
    for (const Case &c : {Case{new QProxyStyle(QStyleFactory::create(u"Fusion"_s)), true},
                          Case{QStyleFactory::create(u"Windows"_s), false}}) {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(c.style);
        const QPointer<QStyle> set(c.style);
        AppTheme::apply(false);
        AppTheme::apply(true);
        EXPECT_EQ(!set.isNull(), c.kept) << (c.kept ? "a proxy over Fusion" : "Windows");
    }
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    AppTheme::apply(false);
}

TEST(AppTheme, ColoursAndPadding)
{
    QColor tint = AppTheme::primaryTint(true);
    EXPECT_EQ(tint.rgb(), QColor(0xFF9BA3FF).rgb());
    EXPECT_NEAR(tint.alphaF(), 0.22, 0.01);
    tint = AppTheme::primaryTint(false);
    EXPECT_EQ(tint.rgb(), QColor(0xFF1A227F).rgb());
    EXPECT_NEAR(tint.alphaF(), 0.10, 0.01);
    EXPECT_NEAR(AppTheme::primaryTint(false, 0.18, 0.08).alphaF(), 0.08, 0.01);
    EXPECT_EQ(AppTheme::palette(true).color(QPalette::Window), QColor(0xFF121320));
    EXPECT_EQ(AppTheme::palette(false).color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(AppTheme::font(TextStyle::titleLarge).pixelSize(), 26);
    EXPECT_EQ(AppTheme::font(TextStyle::bodyMedium).family(), u"Inter"_s);

    EXPECT_EQ(ResponsiveLayout::screenPaddingForWidth(599), QMargins(12, 12, 12, 16));
    EXPECT_EQ(ResponsiveLayout::screenPaddingForWidth(600), QMargins(16, 14, 16, 20));
    EXPECT_EQ(ResponsiveLayout::screenPaddingForWidth(719), QMargins(16, 14, 16, 20));
    EXPECT_EQ(ResponsiveLayout::screenPaddingForWidth(720), QMargins(20, 16, 20, 24));
    EXPECT_TRUE(ResponsiveLayout::isCompactWidth(719));
    EXPECT_FALSE(ResponsiveLayout::isCompactWidth(720));
}
