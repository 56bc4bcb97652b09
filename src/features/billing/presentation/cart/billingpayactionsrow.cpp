/*
 * Builds the register's pay row: a box for choosing the quick-pay method beside the Quick pay and
 * Checkout buttons, which are painted by hand. The chosen method lives in the sale's
 * quickPayMethod holder. Picking an item in the box writes to the holder, and refresh reads it
 * back. refresh runs whenever the bill, the payment methods, the shop profile or the chosen method
 * changes. It enables the buttons only for a bill with lines and rebuilds the list from the
 * configured methods plus the regional ones for the shop's country. Resizing switches the layout
 * between one row and two. Clicks are passed on through onQuickPay and onCheckout.
 */
#include "features/billing/presentation/cart/billingpayactionsrow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/onboarding/spotlighttargets.h"
#include "core/providers/live.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appicons.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/paymentmode.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The box and both buttons share this height, so the row lines up.
constexpr int buttonHeight = 38;
constexpr int rowSpacing = 6;

// One of the two large pay buttons: an icon, the label and a small tag naming its key, on one
// line. It paints itself so that the tag is a box of its own; its content shrinks to fit a
// narrower button and never grows.
class PayButton : public QPushButton
{
public:
    PayButton(const QString &label, QString icon, QString key, bool primary, QWidget *parent)
        : QPushButton(label, parent), m_icon(std::move(icon)), m_key(std::move(key)), m_primary(primary)
    {
        setMinimumHeight(buttonHeight);
        setAutoDefault(false);
        setAttribute(Qt::WA_Hover);
    }

    // The hint is the content's natural width. The minimum is only the padding, so the layout may
    // squeeze the button, and paintEvent then scales the content down to fit.
    QSize sizeHint() const override { return {contentWidth() + 2 * padding, buttonHeight}; }
    QSize minimumSizeHint() const override { return {2 * padding, buttonHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor accent = AppTheme::primaryOf(this);
        const bool on = isEnabled();
        auto faded = [](QColor c, double alpha) {
            c.setAlphaF(alpha);
            return c;
        };
        QColor ink;
        QColor tagInk;
        QColor tagFill;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A half-pixel inset keeps the 1-pixel outline on whole device pixels.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The primary button is filled with the accent colour. The other is outlined and is tinted
        // only while hovered or pressed.
        if (m_primary) {
            QColor fill = on ? accent : faded(accent, 0.35);
            if (on && (isDown() || underMouse()))
                fill = accent.lighter(115);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(box, radius, radius);
            ink = on ? ThemeColors::onFill : faded(ThemeColors::onFill, 0.7);
            tagInk = ink;
            tagFill = faded(ThemeColors::onFill, 0.22);
        } else {
            if (on && (isDown() || underMouse())) {
                p.setPen(Qt::NoPen);
                p.setBrush(faded(accent, 0.08));
                p.drawRoundedRect(box, radius, radius);
            }
            p.setPen(QPen(on ? accent : faded(accent, 0.35), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, radius, radius);
            ink = on ? accent : faded(accent, 0.4);
            tagInk = ink;
            tagFill = faded(accent, 0.12);
        }
        if (hasFocus()) {
            // On the accent fill an accent ring would not show, so the primary button's focus ring
            // uses the window text colour.
            p.setPen(QPen(m_primary ? palette().color(QPalette::WindowText) : accent, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        }

        // The content at its own size, scaled down about the centre when the button is narrower.
        const int natural = contentWidth();
        const double room = width() - 2 * padding;
        // Example: natural 120 and room 90 give a scale of 0.75. Room below 1 is taken as 1. The
        // scale never exceeds 1, so the content never grows.
        const double scale = natural > room && natural > 0 ? std::max(room, 1.0) / natural : 1.0;
        // Drawing starts from the centre with x at minus half the natural width, so scaling
        // shrinks the content about the centre.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(scale, scale);
        double x = -natural / 2.0;
        const QPixmap icon = AppIcons::pixmap(m_icon, ink, iconSize, false, ThemeColors::onFill, devicePixelRatioF());
        p.drawPixmap(QPointF(x, -iconSize / 2.0), icon);
        x += iconSize + gap;
        p.setFont(labelFont());
        p.setPen(ink);
        const QFontMetrics labelMetrics(labelFont());
        const int labelWidth = labelMetrics.horizontalAdvance(text());
        p.drawText(QRectF(x, -height() / 2.0, labelWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += labelWidth + gap;
        const QFontMetrics tagMetrics(tagFont());
        // The tag is two pixels taller than the font and is shifted up by one, so it stays centred
        // on the line.
        const QRectF tag(x, -tagMetrics.height() / 2.0 - 1, tagMetrics.horizontalAdvance(m_key) + 2 * tagPadding,
                         tagMetrics.height() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(tagFill);
        p.drawRoundedRect(tag, 3, 3);
        p.setFont(tagFont());
        p.setPen(tagInk);
        p.drawText(tag, Qt::AlignCenter, m_key);
    }

private:
    static constexpr int padding = 6;
    static constexpr int gap = 4;
    static constexpr int iconSize = 16;
    static constexpr int tagPadding = 3;
    static constexpr double radius = 8;

    QFont labelFont() const
    {
        QFont f = AppTheme::font(TextStyle::labelLarge);
        f.setWeight(QFont::Bold);
        return f;
    }
    QFont tagFont() const
    {
        QFont f(u"monospace"_s);
        f.setStyleHint(QFont::Monospace);
        f.setPixelSize(AppTheme::font(TextStyle::labelMedium).pixelSize());
        f.setBold(true);
        return f;
    }
    // This must add up the same advances that paintEvent draws; otherwise the scaled content would
    // be off-centre or clipped.
    int contentWidth() const
    {
        return iconSize + gap + QFontMetrics(labelFont()).horizontalAdvance(text()) + gap +
               QFontMetrics(tagFont()).horizontalAdvance(m_key) + 2 * tagPadding;
    }

    QString m_icon;
    QString m_key;
    bool m_primary;
};

} // namespace

// The methods offered for choice, with the regional ones for the shop's country added.
QStringList quickPayMethodChoices(const RegisterLook &look, const RegisterSaleRoads &sale)
{
    return withRegionalPaymentMethods(paymentMethodsForChoice(sale.paymentMethods->state()),
                                      look.shopProfile->state().country);
}

BillingPayActionsRow::BillingPayActionsRow(const RegisterOpenBill &bill, const RegisterLook &look,
                                           const RegisterSaleRoads &sale, QWidget *parent)
    : QWidget(parent), m_bill(bill), m_look(look), m_sale(sale), m_methods(new QComboBox(this)),
      m_quickPay(new PayButton(u"Quick pay"_s, u"bolt"_s, u"F9"_s, true, this)),
      m_checkout(new PayButton(u"Checkout"_s, u"shopping_cart"_s, u"F12"_s, false, this)), m_grid(new QGridLayout(this))
{
    setObjectName(u"billingPayActionsRow"_s);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(rowSpacing);
    m_methods->setObjectName(u"quickPayMethod"_s);
    m_methods->setAccessibleName(u"Quick pay method"_s);
    m_methods->setMinimumHeight(buttonHeight);
    m_methods->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_methods->setMinimumContentsLength(4);
    m_methods->setMaxVisibleItems(6);
    // A letter picks the method the next quick pay stores, on the box and in its open list (where
    // Enter takes it): no key of a scanned code does.
    ScannerListener::keepScansFrom(m_methods);
    // Both the closed box and its popup list need to be excluded from scan capture.
    ScannerListener::keepScansFrom(m_methods->view());
    m_quickPay->setObjectName(u"quickPayButton"_s);
    m_quickPay->setAccessibleName(u"Quick pay"_s);
    m_quickPay->setToolTip(u"Complete sale with the selected payment method (F9)."_s);
    m_checkout->setObjectName(u"checkoutButton"_s);
    m_checkout->setAccessibleName(u"Checkout"_s);
    m_checkout->setToolTip(u"Open full checkout: tender, change, receipt (F12)."_s);
    for (QWidget *w :
         {static_cast<QWidget *>(m_methods), static_cast<QWidget *>(m_quickPay), static_cast<QWidget *>(m_checkout)})
        w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The first call fills the empty grid even though m_stacked already equals false.
    arrange(false);
    SpotlightTargets::billingCheckoutButton().attach(m_checkout);

    // activated fires only on a user's pick, not on setCurrentIndex, so refresh does not write
    // back to the holder. Empty text is ignored.
    connect(m_methods, &QComboBox::activated, this, [this](int index) {
        const QString method = m_methods->itemText(index);
        if (!method.isEmpty())
            m_sale.quickPayMethod->setState(method);
    });
    connect(m_quickPay, &QPushButton::clicked, this, [this] {
        // The holder's method is passed, not the box's text, so the holder is the source of truth.
        if (onQuickPay)
            onQuickPay(m_sale.quickPayMethod->state());
    });
    connect(m_checkout, &QPushButton::clicked, this, [this] {
        if (onCheckout)
            onCheckout();
    });

    auto refreshLater = [this] { refresh(); };
    m_bill.controller.onChange(this, refreshLater);
    connect(m_sale.paymentMethods.get(), &Notifier::changed, this, refreshLater);
    connect(m_look.shopProfile.get(), &Notifier::changed, this, refreshLater);
    connect(m_sale.quickPayMethod.get(), &Notifier::changed, this, refreshLater);
    refresh();
}

void BillingPayActionsRow::refresh()
{
    const bool hasLines = !m_bill.controller()->state().items.isEmpty();
    m_quickPay->setEnabled(hasLines);
    m_checkout->setEnabled(hasLines);

    const QStringList methods = quickPayMethodChoices(m_look, m_sale);
    const QString chosen = m_sale.quickPayMethod->state();
    // Blocks the box's signals while its items and current index are rewritten.
    const QSignalBlocker block(m_methods);
    QStringList current;
    for (int i = 0; i < m_methods->count(); ++i)
        current.append(m_methods->itemText(i));
    // The items are rebuilt only when the list actually differs.
    if (current != methods) {
        m_methods->clear();
        m_methods->addItems(methods);
    }
    // A chosen method missing from the list shows the first item instead, and a rematch is
    // scheduled.
    const int index = int(methods.indexOf(chosen));
    m_methods->setCurrentIndex(index >= 0 ? index : 0);
    // The flag allows only one pending rematch, however many refreshes run before it fires.
    if (index < 0 && !methods.isEmpty() && !m_rematchScheduled) {
        // After this frame, as the list shows: the holder takes the list's own cash entry.
        m_rematchScheduled = true;
        QTimer::singleShot(0, this, [this, methods] {
            m_rematchScheduled = false;
            // Setting the holder fires changed, which runs refresh again with the matched method.
            m_sale.quickPayMethod->setState(matchPaymentMethodToList(methods, u"cash"_s));
        });
    }
}

void BillingPayActionsRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Beside the method each button gets 3 of 10 shares of the width; below it, half.
    const int share = (event->size().width() - 2 * rowSpacing) * 3 / 10;
    const int wanted = std::max(m_quickPay->sizeHint().width(), m_checkout->sizeHint().width());
    arrange(share < wanted);
}

void BillingPayActionsRow::arrange(bool stacked)
{
    // Nothing is moved when the layout is unchanged, but an empty grid is always filled.
    if (stacked == m_stacked && m_grid->count() > 0)
        return;
    m_stacked = stacked;
    for (QWidget *w :
         {static_cast<QWidget *>(m_methods), static_cast<QWidget *>(m_quickPay), static_cast<QWidget *>(m_checkout)})
        m_grid->removeWidget(w);
    // All three stretches are reset, because the stacked layout uses only two columns and a stale
    // third stretch would otherwise remain.
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnStretch(c, 0);
    if (stacked) {
        // Stacked layout: the box spans both columns on top, and the two buttons share the second
        // row equally.
        m_grid->addWidget(m_methods, 0, 0, 1, 2);
        m_grid->addWidget(m_quickPay, 1, 0);
        m_grid->addWidget(m_checkout, 1, 1);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
    } else {
        m_grid->addWidget(m_methods, 0, 0);
        m_grid->addWidget(m_quickPay, 0, 1);
        m_grid->addWidget(m_checkout, 0, 2);
        // Single row: the box takes 4 of 10 shares and each button takes 3.
        m_grid->setColumnStretch(0, 4);
        m_grid->setColumnStretch(1, 3);
        m_grid->setColumnStretch(2, 3);
    }
}
