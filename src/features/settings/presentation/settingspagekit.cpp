/*
 * Builds the shared frame of the pages opened from the settings: a back button and title over a
 * body that may scroll, plus the bordered card and two label styles. buildPage only creates
 * layouts and widgets on the given page and returns the title bar and body layouts for the caller
 * to fill. card creates the frame and its padded column and styles it through styleCard, which can
 * be called again on the same card when the look changes. Back and Escape share one closure that
 * runs `leave` when given and otherwise pops the router found from the page.
 */
#include "features/settings/presentation/settingspagekit.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/router/approuter.h"
#include "core/widgets/appicons.h"
#include "core/widgets/dampedscrollview.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/responsivelayout.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Logical pixels a long form moves per wheel notch.
constexpr double kFormWheelStep = 80;
} // namespace

namespace SettingsPageKit {

PageFrame buildPage(QWidget *page, const QString &title, BodyScroll scroll, std::function<void()> leave)
{
    page->setAccessibleName(title);
    // Pushed over the shell: paint a background so the shell does not show through.
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Window);
    auto *column = new QVBoxLayout(page);
    // The padding is taken for a fixed width of 1200, not the window's current width, and nothing
    // here changes it on resize.
    column->setContentsMargins(ResponsiveLayout::screenPaddingForWidth(1200));
    column->setSpacing(12);

    PageFrame frame;
    frame.titleBar = new QHBoxLayout;
    auto *back = makeButton(QString(), u"pageBack"_s, page, u"Back"_s);
    back->setIcon(AppIcons::icon(u"arrow_back"_s, AppTheme::primaryOf(page)));
    back->setIconSize(QSize(24, 24));
    // The app's text-button look: an arrow in the accent colour on no fill, not on a filled pill of
    // the same colour.
    back->setProperty("textButton", true);
    // Captures the page and a copy of `leave`. With no `leave` and no router found from the page,
    // a click or Escape does nothing.
    auto goBack = [page, leave] {
        if (leave)
            leave();
        else if (AppRouter *router = AppRouter::of(page))
            router->pop();
    };
    QObject::connect(back, &QPushButton::clicked, page, goBack);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
    // Escape fires only while focus is inside this page or its children, so pressing it in another
    // page does not close this one.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, page, goBack);
    auto *label = new QLabel(title, page);
    label->setObjectName(u"pageTitle"_s);
    label->setStyleSheet(u"font-size: 22px; font-weight: 700; background: transparent;"_s);
    frame.titleBar->addWidget(back);
    // The title takes the spare width, so controls added to the title bar later sit at its right
    // end.
    frame.titleBar->addWidget(label, 1);
    column->addLayout(frame.titleBar);

    // Without scrolling the body is a bare layout given the rest of the column, and anything
    // taller than the page is left to the caller.
    if (scroll == BodyScroll::none) {
        frame.body = new QVBoxLayout;
        column->addLayout(frame.body, 1);
        return frame;
    }
    auto *content = new QWidget;
    content->setObjectName(u"pageContent"_s);
    frame.body = new QVBoxLayout(content);
    // The 8 px right margin keeps the content off the scroll bar, and the 16 px at the bottom
    // leaves room under the last card.
    frame.body->setContentsMargins(0, 0, 8, 16);
    frame.body->setSpacing(16);
    QScrollArea *area = nullptr;
    if (scroll == BodyScroll::damped) {
        area = new DampedScrollView(content, kFormWheelStep, page);
    } else {
        area = new QScrollArea(page);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(content);
    }
    area->setObjectName(u"pageScroll"_s);
    column->addWidget(area, 1);
    return frame;
}

void styleCard(QFrame *card, bool dark)
{
    const AppColors colors = AppTheme::colors(dark);
    // Selected by property, so the card's own object name stays free and the labels inside keep
    // their plain look.
    card->setProperty("settingsPageCard", true);
    card->setStyleSheet(
        u"QFrame[settingsPageCard=\"true\"] { background: %1; border: 1px solid %2; border-radius: 16px; }"_s.arg(
            colors.surface.name(), colors.cardBorder.name(QColor::HexArgb)));
    // Removing the effect deletes any shadow left from an earlier light styling, so a card
    // switched to dark loses it.
    if (dark) {
        card->setGraphicsEffect(nullptr);
        return;
    }
    // Each call makes a new shadow, and setGraphicsEffect deletes the card's previous one, so
    // repeated calls never stack effects.
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(ThemeColors::cardShadow);
    card->setGraphicsEffect(shadow);
}

QFrame *card(bool dark, QWidget *parent, QVBoxLayout *&content)
{
    // `content` is an out-parameter: it receives the card's padded column, where the caller adds
    // the card's widgets.
    auto *frame = new QFrame(parent);
    styleCard(frame, dark);
    content = new QVBoxLayout(frame);
    content->setContentsMargins(20, 18, 20, 18);
    content->setSpacing(10);
    return frame;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"font-size: 17px; font-weight: 700; background: transparent; border: none;"_s);
    label->setWordWrap(true);
    return label;
}

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(
        u"font-size: 13px; color: palette(placeholder-text); background: transparent; border: none;"_s);
    return label;
}

} // namespace SettingsPageKit
