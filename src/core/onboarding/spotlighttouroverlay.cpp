/*
 * Draws the tour's dimming layer and places the step card over it. The controller passes showStep
 * the target rectangle in overlay coordinates, the step and its position in the tour. showStep
 * restyles the card for light or dark, fills the labels and places the card. paintEvent cuts a
 * rounded hole six pixels around the target out of the dim and outlines it.
 * TooltipPosition::compute places the card using a fixed card size, not the card's laid-out size.
 * Presses and releases on the overlay are accepted so they stop there.
 */
#include "core/onboarding/spotlighttouroverlay.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/widgets/appicons.h"

using namespace Qt::Literals::StringLiterals;

QPoint TooltipPosition::compute(const QSize &area, const QRect &target)
{
    // Example with area 1280×800 and target (10,100,60,40): right is 70, left becomes 84, and
    // 84+320=404 fits within 1264, so the card stays right; top 100 plus 220 fits within 784,
    // giving (84,100).
    const int right = target.x() + target.width();
    const int bottom = target.y() + target.height();
    int left = right + 14;
    int top = target.y();
    // The right side crosses the 16-pixel margin, so the card moves to the left, 14 pixels clear
    // of the target.
    if (left + cardWidth > area.width() - 16)
        left = target.x() - 14 - cardWidth;
    // Neither side fits: the card drops below the target, against the left margin.
    if (left < 16) {
        top = bottom + 14;
        left = 16;
    }
    // Vertical clamping; the top margin is applied last, so in an area shorter than 252 pixels it
    // wins over the bottom one.
    if (top + cardHeight > area.height() - 16)
        top = area.height() - cardHeight - 16;
    if (top < 16)
        top = 16;
    return QPoint(left, top);
}

SpotlightTourOverlay::SpotlightTourOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"spotlightTourOverlay"_s);
    // The overlay paints its own translucent dim in paintEvent, so the content beneath shows
    // through.
    setAttribute(Qt::WA_NoSystemBackground);

    m_card = new QFrame(this);
    m_card->setObjectName(u"tourCard"_s);
    // The width is fixed to the constant compute reckons with; the height is left to the layout,
    // so compute's 220 is only an estimate.
    m_card->setFixedWidth(TooltipPosition::cardWidth);
    m_card->setAttribute(Qt::WA_StyledBackground);
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(32);
    shadow->setOffset(0, 10);
    shadow->setColor(ThemeColors::tourShadow);
    m_card->setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_icon = new QLabel(m_card);
    m_icon->setFixedSize(22, 22);
    m_title = new QLabel(m_card);
    m_title->setObjectName(u"tourTitle"_s);
    m_title->setWordWrap(true);
    header->addWidget(m_icon, 0, Qt::AlignTop);
    header->addWidget(m_title, 1);
    column->addLayout(header);
    m_body = new QLabel(m_card);
    m_body->setObjectName(u"tourBody"_s);
    m_body->setWordWrap(true);
    column->addWidget(m_body);
    auto *buttons = new QHBoxLayout;
    m_counter = new QLabel(m_card);
    m_counter->setObjectName(u"tourCounter"_s);
    m_skip = new QPushButton(u"Skip"_s, m_card);
    m_skip->setObjectName(u"tourSkip"_s);
    m_skip->setProperty("textButton", true);
    m_next = new QPushButton(u"Next"_s, m_card);
    m_next->setObjectName(u"tourNext"_s);
    buttons->addWidget(m_counter);
    buttons->addStretch(1);
    buttons->addWidget(m_skip);
    buttons->addWidget(m_next);
    column->addLayout(buttons);

    connect(m_next, &QPushButton::clicked, this, &SpotlightTourOverlay::nextClicked);
    connect(m_skip, &QPushButton::clicked, this, &SpotlightTourOverlay::skipClicked);
}

void SpotlightTourOverlay::showStep(std::optional<QRect> target, const SpotlightTourStep &step, int index, int count,
                                    bool dark)
{
    m_target = target;
    m_dark = dark;
    const QColor accent = dark ? AppTheme::darkPrimary : AppTheme::lightPrimary;
    const QColor text = dark ? AppTheme::darkOnSurface : AppTheme::lightOnSurface;
    const QColor soft = dark ? AppTheme::darkSecondaryText : AppTheme::lightSecondaryText;
    const QColor card = dark ? AppTheme::darkSurface : AppTheme::lightSurface;
    // Rebuilt on every step, so a theme switch between steps is picked up; %4, the accent, is both
    // the Next background and the Skip text colour.
    m_card->setStyleSheet(u"QFrame#tourCard { background: %1; border-radius: 14px; }"
                          " QLabel { background: transparent; }"
                          " QLabel#tourTitle { color: %2; font-size: 17px; font-weight: 700; }"
                          " QLabel#tourBody { color: %2; font-size: 13px; }"
                          " QLabel#tourCounter { color: %3; font-size: 13px; }"
                          " QPushButton { font-size: 14px; padding: 6px 14px; border-radius: 10px; }"
                          " QPushButton#tourNext { background: %4; color: %5; }"
                          " QPushButton#tourSkip { background: transparent; color: %4; }"_s.arg(
                              card.name(), text.name(), soft.name(), accent.name(),
                              (dark ? AppTheme::darkBackground : ThemeColors::onFill).name()));
    m_icon->setPixmap(AppIcons::pixmap(step.guide.icon, accent, 22, true, card, devicePixelRatioF()));
    m_title->setText(step.title());
    // Line height 1.4 through the rich-text line spacing.
    m_body->setText(u"<div style=\"line-height:140%\">"_s + step.body().toHtmlEscaped().replace(u"\n"_s, u"<br>"_s) +
                    u"</div>"_s);
    m_counter->setText(u"%1 / %2"_s.arg(index + 1).arg(count));
    // On the last step, e.g. index 10 of 11, the button reads "Done"; the controller ends the tour
    // on the same condition.
    m_next->setText(index + 1 >= count ? u"Done"_s : u"Next"_s);
    placeCard();
    update();
}

std::optional<QRect> SpotlightTourOverlay::hole() const
{
    if (!m_target)
        return std::nullopt;
    return m_target->adjusted(-6, -6, 6, 6);
}

void SpotlightTourOverlay::placeCard()
{
    // Sized first so the centred placement uses the card's real height for the new text.
    m_card->adjustSize();
    if (m_target)
        m_card->move(TooltipPosition::compute(size(), *m_target));
    else
        m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
    m_card->raise();
}

void SpotlightTourOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Placed again on every resize because both the centred and the beside-target positions depend
    // on the overlay's size.
    placeCard();
}

void SpotlightTourOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath dim;
    dim.addRect(rect());
    const auto h = hole();
    QPainterPath holePath;
    if (h) {
        holePath.addRoundedRect(QRectF(*h), 12, 12);
        // Subtracting leaves the hole unpainted rather than drawing over the dim, so the target
        // shows unshaded.
        dim = dim.subtracted(holePath);
    }
    p.fillPath(dim, ThemeColors::tourDim);
    if (h) {
        QPen pen(m_dark ? AppTheme::darkPrimary : AppTheme::lightPrimary, 3);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(holePath);
    }
}

void SpotlightTourOverlay::mousePressEvent(QMouseEvent *event)
{
    // Accepted so the press stops at the overlay and does not propagate to its parent; the card's
    // buttons get their own events first.
    event->accept();
}

void SpotlightTourOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
