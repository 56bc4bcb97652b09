/*
 * Builds and runs the register page: a header with the layout switch, the recent bills and printer
 * buttons; a work area holding an entry pane and a bill pane; a footer of bill actions; and a
 * status bar of chips. The panes are rebuilt for each billing mode (grid, quick entry, scanner)
 * and moved between a side-by-side layout and a two-segment stack as the width crosses
 * compactBelow. Watched providers re-render the header, status bar and segments. Keys, scans and
 * dialogs pass their work to RegisterSales, the bill controller, the router and the printing
 * interface. Deferred and awaited work checks a QPointer guard, because the page may be gone when
 * it resumes.
 */
#include "features/billing/presentation/billingscreen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/database/billdisplay.h"
#include "core/logging/applog.h"
#include "core/onboarding/spotlighttargets.h"
#include "core/platform/preferences.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/apptheme.h"
#include "core/widgets/messagecolors.h"
#include "core/widgets/providerwatch.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingcustomer.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/domain/registerprinting.h"
#include "features/billing/presentation/billdiscountdialog.h"
#include "features/billing/presentation/billingpayactionsrow.h"
#include "features/billing/presentation/cartview.h"
#include "features/billing/presentation/checkoutscreen.h"
#include "features/billing/presentation/itemgrid.h"
#include "features/billing/presentation/manualitemdialog.h"
#include "features/billing/presentation/quickentryview.h"
#include "features/billing/presentation/registerdialogs.h"
#include "features/billing/presentation/registersales.h"
#include "features/billing/presentation/scannerview.h"
#include "features/billing/presentation/tabchain.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/domain/customermodule.h"
#include "features/inventory/domain/barcoderesolution.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receiptprinting.h"
#include "features/printing/presentation/scannerlistener.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
// How long a scan banner stays up after it is shown.
constexpr auto bannerTime = 2s;

QColor withAlpha(QColor colour, double alpha)
{
    // Takes the colour by value, so the caller's colour keeps its own alpha.
    colour.setAlphaF(alpha);
    return colour;
}

QString rgba(const QColor &c)
{
    // Writes the alpha as an integer from 0 to 255, in the form the style sheets below use inside
    // rgba().
    return u"rgba(%1, %2, %3, %4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// A status-bar chip: a small icon before a one-line label, both in the chip's colour. The mode
// tag has no icon.
class StatusChip : public QLabel
{
public:
    // The icon's edge in pixels. The printer chip uses it too, for its icon size, so that all the
    // chips' icons match.
    static constexpr int iconSize = 12;

    StatusChip(const QString &name, QWidget *parent) : QLabel(parent)
    {
        setObjectName(name);
        // The same text style that setStatusButtonColour takes its pixel size from, so the label
        // chips and the printer button share one text size.
        QFont font = AppTheme::font(TextStyle::labelSmall);
        font.setWeight(QFont::DemiBold);
        setFont(font);
    }
    void setLook(const QString &icon, const QColor &colour)
    {
        m_icon = icon;
        m_colour = colour;
        // The room for the icon is padding: a style sheet sets a label's margins itself.
        setSheet(
            this,
            u"QLabel { color: %1; padding-left: %2px; }"_s.arg(rgba(colour)).arg(icon.isEmpty() ? 0 : iconSize + 4));
        // Repaints so that paintEvent draws the new icon in the new colour.
        update();
    }
    // What the chip stands for, for its tooltip and for screen readers (the compact bar shows
    // bare numbers).
    void setName(const QString &name)
    {
        // Sets only the tooltip and accessible name; the visible text is set separately, so the
        // two can differ.
        setToolTip(name);
        setAccessibleName(name);
    }

    static void setSheet(QWidget *w, const QString &sheet)
    {
        // Restyling is not free, and the bar is rendered on every change of the bill.
        if (w->styleSheet() != sheet)
            w->setStyleSheet(sheet);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The label draws its text first, shifted right by the padding that setLook gives it. The
        // icon then goes into that left padding, centred vertically.
        QLabel::paintEvent(event);
        if (m_icon.isEmpty())
            return;
        QPainter p(this);
        // Drawn at the widget's device pixel ratio, so the pixmap has the right size on screens
        // that scale.
        p.drawPixmap(0, (height() - iconSize) / 2,
                     AppIcons::pixmap(m_icon, m_colour, iconSize, false, Qt::white, devicePixelRatioF()));
    }

private:
    QString m_icon;
    QColor m_colour;
};

// A free-standing name for the same skip-if-unchanged setter, used by the helpers below and by the
// render methods.
void setSheet(QWidget *w, const QString &sheet)
{
    StatusChip::setSheet(w, sheet);
}

// A choice of a row of choices (layout switch, compact segments): the chosen one filled with the
// accent and white, the others plain in `ink` with the given border colour. The focused one is
// ringed in the text colour; every border is as wide as the ring, so the focus moves nothing.
void styleChoice(QPushButton *b, const QString &icon, bool chosen, const QColor &accent, const QColor &ink,
                 const AppColors &c, const QColor &border)
{
    // White text and icon on the accent when chosen; otherwise the given ink.
    const QColor fg = chosen ? QColor(Qt::white) : ink;
    b->setIcon(AppIcons::icon(icon, fg));
    // The unchosen border colour comes from the caller: transparent for the header's layout
    // switch, the accent at 30 % for the compact segments. The 2px width matches the focus ring.
    setSheet(b, u"QPushButton { background: %1; color: %2; border: %3; border-radius: 8px; padding: 4px 12px;"
                " font-size: 14px; font-weight: %4; }"
                " QPushButton:hover { background: %5; }"
                " QPushButton:focus { border: 2px solid %6; }"_s.arg(
                    chosen ? accent.name() : u"transparent"_s, fg.name(),
                    u"2px solid "_s + (chosen ? u"transparent"_s : rgba(border)), chosen ? u"700"_s : u"500"_s,
                    chosen ? accent.name() : rgba(withAlpha(accent, 0.1)), c.onSurface.name()));
}

// A footer action: outlined in its colour at 30 % (a faint line for the default colour), an icon
// and, in the wide bar, its name.
void styleAction(QPushButton *b, const QString &icon, const QColor &ink, const QColor &border, const AppColors &c)
{
    // renderStatus passes each action's own colour, or the theme's text colour for actions that
    // have none.
    b->setIcon(AppIcons::icon(icon, ink));
    setSheet(b, u"QPushButton { background: transparent; color: %1; border: 2px solid %2; border-radius: 8px;"
                " padding: 4px 10px; font-size: 13px; font-weight: 700; }"
                " QPushButton:hover { background: %3; }"
                " QPushButton:focus { border: 2px solid %4; }"_s.arg(ink.name(), rgba(border),
                                                                     rgba(withAlpha(ink, 0.08)), c.onSurface.name()));
}

// The status bar's printer chip is a button drawn like the bar's other chips: no box, the chips'
// text size, so it fits the bar's height.
void setStatusButtonColour(QPushButton *button, const QColor &colour, const AppColors &c)
{
    const QFont font = AppTheme::font(TextStyle::labelSmall);
    // A transparent 1px border keeps room for the 1px focus border, so focusing the chip shifts
    // nothing. The pixel size matches the StatusChip text.
    setSheet(button, u"QPushButton { color: %1; background: transparent; border: 1px solid transparent;"
                     u" padding: 0px 2px; font-size: %2px; font-weight: 600; }"
                     u" QPushButton:focus { border: 1px solid %3; }"_s.arg(colour.name())
                         .arg(font.pixelSize())
                         .arg(c.onSurface.name()));
}

QFrame *divider(QWidget *parent)
{
    // A short vertical line, 12 px high, placed between status chips.
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 12);
    return line;
}

} // namespace

// The order matters: the header, work area, footer and status bar must exist before buildPanes
// (which toggles m_footer) and placePanes (which renders all of them).
BillingScreen::BillingScreen(ProviderContainer &container, std::optional<qint64> quotationId, QWidget *parent)
    : QWidget(parent), m_container(container), m_quotationId(quotationId)
{
    setObjectName(u"billingScreen"_s);
    setAccessibleName(u"Register"_s);
    setFocusPolicy(Qt::StrongFocus);
    // Runs quick pay, the payment page and instant print for the keys and the pay rows, and
    // reports through isRunning whether a sale is under way.
    m_sales = new RegisterSales(m_container, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = buildHeader();
    column->addWidget(m_header);
    m_work = new QWidget(this);
    m_work->setObjectName(u"billingWorkArea"_s);
    auto *workColumn = new QVBoxLayout(m_work);
    workColumn->setContentsMargins(0, 0, 0, 0);
    workColumn->setSpacing(8);
    // The segment row is the compact layout's two-way switch between the entry pane and the bill
    // pane. placePanes shows it only in compact layout.
    m_segments = new QWidget(m_work);
    auto *segmentRow = new QHBoxLayout(m_segments);
    segmentRow->setContentsMargins(12, 8, 12, 0);
    m_segment0 = new QPushButton(m_segments);
    m_segment0->setObjectName(u"compactSegment0"_s);
    m_segment1 = new QPushButton(m_segments);
    m_segment1->setObjectName(u"compactSegment1"_s);
    // In an exclusive group, only one segment is checked at a time.
    auto *segmentGroup = new QButtonGroup(m_segments);
    for (QPushButton *b : {m_segment0, m_segment1}) {
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setIconSize(QSize(18, 18));
        segmentGroup->addButton(b);
        segmentRow->addWidget(b, 1);
    }
    connect(m_segment0, &QPushButton::clicked, this, [this] { setCompactTab(0); });
    connect(m_segment1, &QPushButton::clicked, this, [this] { setCompactTab(1); });
    workColumn->addWidget(m_segments);
    // Holds the panes in compact layout, while m_wideArea holds them side by side otherwise.
    // placePanes shows exactly one of the two.
    m_compactStack = new QStackedWidget(m_work);
    m_compactStack->setObjectName(u"compactPanes"_s);
    workColumn->addWidget(m_compactStack, 1);
    m_wideArea = new QWidget(m_work);
    m_wideArea->setObjectName(u"widePanes"_s);
    m_wideLayout = new QHBoxLayout(m_wideArea);
    m_wideLayout->setContentsMargins(0, 0, 0, 0);
    m_wideLayout->setSpacing(0);
    workColumn->addWidget(m_wideArea, 1);
    column->addWidget(m_work, 1);
    m_footer = buildFooter();
    column->addWidget(m_footer);
    m_status = buildStatusBar();
    column->addWidget(m_status);

    // The banner is not in any layout: it floats over the page, and showScanResult and resizeEvent
    // place it.
    m_banner = new QLabel(this);
    m_banner->setObjectName(u"scanBanner"_s);
    m_banner->setAlignment(Qt::AlignCenter);
    QFont bannerFont = m_banner->font();
    bannerFont.setBold(true);
    bannerFont.setPointSizeF(15 * 0.75);
    m_banner->setFont(bannerFont);
    m_banner->hide();

    // The keys answer wherever the keyboard is in the window while the register is the page shown
    // (a shortcut of a hidden widget never fires); a dialog or a page over it covers them.
    auto bind = [this](const QKeySequence &keys, void (BillingScreen::*action)(), const QString &name) {
        // Each shortcut is parented to the page, so it goes when the page goes.
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setObjectName(name);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // F9 and F12 work in every layout. Ctrl+P and Alt+D are bound here too, but their handlers act
    // only in the scanner layout.
    bind(QKeySequence(Qt::Key_F9), &BillingScreen::quickCheckoutKey, u"keyF9"_s);
    bind(QKeySequence(Qt::Key_F12), &BillingScreen::checkoutKey, u"keyF12"_s);
    bind(QKeySequence(Qt::ControlModifier | Qt::Key_P), &BillingScreen::printLastKey, u"keyCtrlP"_s);
    bind(QKeySequence(Qt::AltModifier | Qt::Key_D), &BillingScreen::cashDrawerKey, u"keyAltD"_s);

    // A listener is installed only when the hook offers one. Its callback can fire after the page
    // is destroyed, hence the guard.
    auto hook = m_container.read(scannerListenerHookProvider);
    if (hook->install) {
        QPointer<BillingScreen> self(this);
        hook->install(this, [self](const QString &code) {
            if (self)
                self->handleScan(code);
        });
    }

    // Each watched change re-renders all three parts. Theme and printer affect both header and
    // status, and the bill affects both status and segments.
    auto status = [this] {
        renderHeader();
        renderStatus();
        renderSegments();
    };
    watchNotifier(m_container, billingControllerProvider, this, status);
    watchNotifier(m_container, printerStatusProvider, this, status);
    watchNotifier(m_container, heldBillsProvider, this, status);
    watchNotifier(m_container, printCountProvider, this, status);
    watchNotifier(m_container, themeModeProvider, this, status);
    watchNotifier(m_container, currencyFormatterProvider, this, status);

    // Builds panes for the current mode. A stored layout replaces them once loadSavedMode has read
    // it.
    buildPanes();
    // The width at construction picks the first layout. Later crossings come through resizeEvent.
    m_compact = width() < compactBelow;
    placePanes();
    status();
    SpotlightTargets::billingHeader().attach(m_header);

    // Not awaited: the task carries on after the constructor returns and swaps the panes if the
    // stored layout differs.
    loadSavedMode();
    QPointer<BillingScreen> self(this);
    // Deferred to the next turn of the event loop, so the page is built and placed before the
    // printer session is started and an estimate is loaded into it.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_container.read(printerStatusProvider)->ensureUsbSessionActive();
        // Skips loading when this id is the estimate already loaded.
        if (self->m_quotationId && self->m_quotationId != self->m_lastQuotationId)
            self->loadQuotation(*self->m_quotationId);
    });
}

BillingScreen::~BillingScreen() = default;

// Called on each route change, and always accepts the route. A new quotation id loads that
// estimate after this turn. A route without an id clears m_lastQuotationId, so the same estimate
// can be loaded again later.
bool BillingScreen::updateRoute(const RouteMatch &match)
{
    const std::optional<qint64> id = RouteArgs::quotationId(match);
    if (!id && m_quotationId)
        m_lastQuotationId.reset();
    // A route with the same id as now loads nothing.
    const bool load = id && id != m_quotationId;
    m_quotationId = id;
    if (load) {
        QPointer<BillingScreen> self(this);
        QTimer::singleShot(0, this, [self, id] {
            // Checked again when the timer fires, because a load for this id may have finished in
            // the meantime.
            if (self && id != self->m_lastQuotationId)
                self->loadQuotation(*id);
        });
    }
    return true;
}

QWidget *BillingScreen::buildHeader()
{
    auto *header = new QFrame(this);
    header->setObjectName(u"billingHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 6, 12, 6);
    m_logo = new QLabel(header);
    m_logo->setObjectName(u"billingLogo"_s);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFixedSize(40, 40);
    row->addWidget(m_logo);
    m_titleBlock = new QWidget(header);
    auto *titles = new QVBoxLayout(m_titleBlock);
    titles->setContentsMargins(4, 0, 0, 0);
    titles->setSpacing(0);
    auto *title = new QLabel(u"Zembira"_s, m_titleBlock);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(18 * 0.75);
    title->setFont(titleFont);
    titles->addWidget(title);
    titles->addWidget(new QLabel(u"Terminal"_s, m_titleBlock));
    row->addWidget(m_titleBlock);
    row->addStretch(1);

    auto *modes = new QFrame(header);
    modes->setObjectName(u"modeSwitch"_s);
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(2, 2, 2, 2);
    modeRow->setSpacing(2);
    // The entries must follow BillingMode's numbering: renderHeader checks a button by comparing
    // its index with int(m_mode), and styles it from its own list in the same order.
    const struct
    {
        BillingMode mode;
        QString label;
        QString name;
    } entries[] = {{BillingMode::dashboard, u"Grid"_s, u"modeGrid"_s},
                   {BillingMode::quickEntry, u"Quick"_s, u"modeQuick"_s},
                   {BillingMode::scanner, u"Scan"_s, u"modeScan"_s}};
    for (const auto &e : entries) {
        auto *button = new QPushButton(e.label, modes);
        button->setObjectName(e.name);
        button->setAccessibleName(e.label);
        button->setToolTip(e.label);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setIconSize(QSize(18, 18));
        const BillingMode mode = e.mode;
        // The mode is captured by value, so each button switches to its own layout.
        connect(button, &QPushButton::clicked, this, [this, mode] { setMode(mode); });
        modeRow->addWidget(button);
        m_modeButtons.append(button);
    }
    row->addWidget(modes);
    m_modeSwitch = modes;
    m_recentBills = new QPushButton(header);
    m_recentBills->setObjectName(u"recentBillsButton"_s);
    m_recentBills->setAccessibleName(u"Recent Bills"_s);
    m_recentBills->setToolTip(u"Recent Bills"_s);
    m_recentBills->setAutoDefault(false);
    m_recentBills->setFixedSize(34, 34);
    m_recentBills->setIconSize(QSize(20, 20));
    connect(m_recentBills, &QPushButton::clicked, this, [this] { showRecentBills(); });
    row->addWidget(m_recentBills);
    m_printerButton = new QPushButton(header);
    m_printerButton->setObjectName(u"printerButton"_s);
    m_printerButton->setFixedSize(34, 34);
    m_printerButton->setIconSize(QSize(20, 20));
    m_printerButton->setAutoDefault(false);
    // The header's printer button and the status bar's printer chip open the same connect sheet.
    connect(m_printerButton, &QPushButton::clicked, this,
            [this] { m_container.read(registerPrintingProvider)->showPrinterConnectSheet(this); });
    row->addWidget(m_printerButton);
    m_avatar = new QLabel(u"ZB"_s, header);
    m_avatar->setObjectName(u"billingAvatar"_s);
    m_avatar->setFixedSize(40, 40);
    static_cast<QLabel *>(m_avatar)->setAlignment(Qt::AlignCenter);
    row->addWidget(m_avatar);
    return header;
}

QWidget *BillingScreen::buildFooter()
{
    // A scroll area, so the actions stay reachable when the bar is narrower than they are. Its
    // height is fixed here, and renderStatus sets it again for each layout.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"billingFooter"_s);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(48);
    auto *bar = new QWidget(scroll);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    // The colour of each action is kept on it; an invalid one is the text colour of the look.
    auto action = [&](const QString &label, const QString &name, const QString &icon, const QColor &colour) {
        auto *button = new QPushButton(label, bar);
        button->setObjectName(name);
        button->setAccessibleName(label);
        button->setToolTip(label);
        button->setAutoDefault(false);
        button->setIconSize(QSize(16, 16));
        // Kept as properties because renderStatus restyles every action on each render and needs
        // each action's icon and colour.
        button->setProperty("actionIcon", icon);
        button->setProperty("actionColour", colour);
        row->addWidget(button);
        m_footerActions.append(button);
        return button;
    };
    // An invalid QColor marks the actions that take the theme's text colour and divider colour.
    QPushButton *discount = action(u"Discount"_s, u"footerDiscount"_s, u"label"_s, QColor());
    QPushButton *voidBill = action(u"Void"_s, u"footerVoid"_s, u"delete"_s, MessageColors::danger);
    QPushButton *hold = action(u"Hold"_s, u"footerHold"_s, u"pause"_s, MessageColors::warning);
    QPushButton *estimate = action(u"Estimate"_s, u"footerEstimate"_s, u"description"_s, QColor());
    // Recall is kept in its own field: renderStatus hides it when no bill is held and puts the
    // held count into its text.
    m_recall = action(u"Recall"_s, u"footerRecall"_s, u"play_arrow"_s, MessageColors::success);
    m_recall->setToolTip(u"Recall held bills"_s);
    m_recall->setAccessibleName(u"Recall held bills"_s);
    row->addStretch(1);
    scroll->setWidget(bar);
    connect(discount, &QPushButton::clicked, this, [this] { showBillDiscountDialog(m_container, this); });
    connect(voidBill, &QPushButton::clicked, this, [this] { showVoidConfirmation(); });
    connect(hold, &QPushButton::clicked, this, [this] { holdCurrentBill(); });
    connect(estimate, &QPushButton::clicked, this, [this] { showEstimateOptions(); });
    connect(m_recall, &QPushButton::clicked, this, [this] { showRecallDialog(); });
    return scroll;
}

QWidget *BillingScreen::buildStatusBar()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"billingStatusBar"_s);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(30);
    auto *bar = new QWidget(scroll);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 2, 12, 2);
    row->setSpacing(8);
    // The printer chip is a button, because it opens the connect sheet; setStatusButtonColour
    // styles it to look like the label chips.
    m_printerChip = new QPushButton(bar);
    m_printerChip->setObjectName(u"statusPrinter"_s);
    m_printerChip->setFlat(true);
    m_printerChip->setAutoDefault(false);
    m_printerChip->setIconSize(QSize(StatusChip::iconSize, StatusChip::iconSize));
    connect(m_printerChip, &QPushButton::clicked, this,
            [this] { m_container.read(registerPrintingProvider)->showPrinterConnectSheet(this); });
    row->addWidget(m_printerChip);
    row->addWidget(divider(bar));
    m_printsChip = new StatusChip(u"statusPrints"_s, bar);
    row->addWidget(m_printsChip);
    // Kept so that renderStatus can hide the scanner chip together with its divider in compact
    // layout.
    m_scannerDivider = divider(bar);
    row->addWidget(m_scannerDivider);
    m_scannerChip = new StatusChip(u"statusScanner"_s, bar);
    m_scannerChip->setText(u"Scanner Ready"_s);
    // The field is typed as a QLabel, so it is cast to reach StatusChip's setName.
    static_cast<StatusChip *>(m_scannerChip)->setName(u"Scanner Ready"_s);
    row->addWidget(m_scannerChip);
    row->addWidget(divider(bar));
    m_heldChip = new StatusChip(u"statusHeld"_s, bar);
    row->addWidget(m_heldChip);
    // Wide: the quantity and the mode tag at the right end; compact: after a divider each.
    row->addStretch(1);
    m_quantityDivider = divider(bar);
    row->addWidget(m_quantityDivider);
    m_quantityChip = new StatusChip(u"statusQuantity"_s, bar);
    row->addWidget(m_quantityChip);
    m_modeDivider = divider(bar);
    row->addWidget(m_modeDivider);
    m_modeTag = new StatusChip(u"statusMode"_s, bar);
    row->addWidget(m_modeTag);
    scroll->setWidget(bar);
    return scroll;
}

void BillingScreen::buildPanes()
{
    // Old panes are destroyed before the new ones are made. On the first call both are null, and
    // the deletes do nothing.
    delete m_entryPane;
    delete m_billPane;
    // Grid and quick entry pair their entry view with a CartView. Scanner pairs a scan view with a
    // sidebar that carries its own pay row.
    switch (m_mode) {
    case BillingMode::dashboard:
        m_entryPane = new ItemGrid(m_container, m_work);
        m_billPane = new CartView(m_container, m_work);
        break;
    case BillingMode::quickEntry:
        m_entryPane = new QuickEntryView(m_container, m_work);
        m_billPane = new CartView(m_container, m_work);
        break;
    case BillingMode::scanner: {
        auto *scanner = new ScannerView(m_container, m_work);
        QPointer<BillingScreen> self(this);
        // The manual-entry callback can outlive the page, so it checks the guard first.
        scanner->onManual = [self] {
            if (self)
                showManualItemDialog(self->m_container, self);
        };
        m_entryPane = scanner;
        auto *sidebar = new ScannerSidebar(m_container, m_work);
        m_billPane = sidebar;
        wirePayActions(sidebar->payActions());
        break;
    }
    }
    // Wires CartView's pay row for grid and quick entry. The scanner branch has already wired its
    // sidebar's row.
    if (auto *cart = qobject_cast<CartView *>(m_billPane.data()))
        wirePayActions(cart->payActions());
    // The scanner layout has no footer bar.
    m_footer->setVisible(m_mode != BillingMode::scanner);
}

void BillingScreen::wirePayActions(BillingPayActionsRow *row)
{
    QPointer<BillingScreen> self(this);
    // Both callbacks ignore clicks while a sale is running or the bill is processing, so a second
    // click cannot start a second sale.
    row->onQuickPay = [self](const QString &method) {
        if (self && !self->checkoutRunning())
            self->m_sales->quickPay(method);
    };
    row->onCheckout = [self] {
        if (!self || self->checkoutRunning())
            return;
        // The total is read at click time and passed to the payment page.
        const double total = self->m_container.read(billingControllerProvider)->state().total();
        self->m_sales->openPaymentPage(total);
    };
}

// Moves the current panes into the layout that m_compact names. If the move hides the widget that
// had focus, focus goes to the page. Tabs are then re-ordered and all three parts re-rendered.
void BillingScreen::placePanes()
{
    // There is nothing to place until buildPanes has run.
    if (!m_entryPane || !m_billPane)
        return;
    // Focus is noted before the move, because a widget hidden by the move would otherwise leave
    // focus on nothing.
    QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && isAncestorOf(focus);
    if (m_compact) {
        // removeWidget does nothing for a widget that the layout does not hold, so each branch
        // takes both panes out of the other container without checking.
        m_wideLayout->removeWidget(m_entryPane);
        m_wideLayout->removeWidget(m_billPane);
        // Added as a pair with the entry pane first, so stack index 0 is the entry pane and index
        // 1 is the bill pane, matching m_compactTab.
        if (m_compactStack->indexOf(m_entryPane) < 0) {
            m_compactStack->addWidget(m_entryPane);
            m_compactStack->addWidget(m_billPane);
        }
        m_compactStack->setCurrentIndex(m_compactTab);
        m_wideArea->hide();
        m_segments->show();
        m_compactStack->show();
    } else {
        m_compactStack->removeWidget(m_entryPane);
        m_compactStack->removeWidget(m_billPane);
        if (m_wideLayout->indexOf(m_entryPane) < 0) {
            // Scanner: the scan list takes three quarters of the width and the sidebar one
            // quarter. Other modes: the entry pane takes all spare width beside a bill pane fixed
            // at 400 px.
            m_wideLayout->addWidget(m_entryPane, m_mode == BillingMode::scanner ? 3 : 1);
            m_wideLayout->addWidget(m_billPane, m_mode == BillingMode::scanner ? 1 : 0);
        }
        if (m_mode == BillingMode::scanner) {
            m_billPane->setMinimumWidth(0);
            m_billPane->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            m_billPane->setFixedWidth(400);
        }
        m_entryPane->show();
        m_billPane->show();
        m_segments->hide();
        m_compactStack->hide();
        m_wideArea->show();
    }
    // Example: a widget in the bill pane has focus, and going compact on tab 0 hides it, so focus
    // moves to the page itself.
    if (focusInside && focus && !focus->isVisible())
        setFocus();
    orderTabs();
    renderHeader();
    renderStatus();
    renderSegments();
}

void BillingScreen::orderTabs()
{
    // Tab follows the page as it reads: header, segments, entry pane, bill pane, footer, status
    // bar. The panes are rebuilt with each layout, after everything else.
    QList<QWidget *> order;
    for (QPushButton *b : std::as_const(m_modeButtons))
        order << b;
    order << m_recentBills << m_printerButton << m_segment0 << m_segment1;
    // The panes' own focusable widgets are placed between the segments and the footer actions.
    order << tabStopsWithin(m_entryPane) << tabStopsWithin(m_billPane);
    for (QPushButton *b : std::as_const(m_footerActions))
        order << b;
    order << m_printerChip;
    chainTabs(order);
}

void BillingScreen::setMode(BillingMode mode)
{
    const bool changed = mode != m_mode;
    m_mode = mode;
    // A layout always opens on its entry segment, even when the current mode is chosen again.
    m_compactTab = 0;
    if (changed) {
        buildPanes();
        placePanes();
    } else {
        placePanes();
    }
    auto prefs = m_container.read(preferencesProvider);
    // The coroutine takes the preferences pointer and the name by value and uses nothing of the
    // page, so it can finish after the page is gone.
    auto write = [](std::shared_ptr<Preferences> prefs, QString name) -> QCoro::Task<> {
        // A failed write is not reported: the switch stands, the next start restores the old one.
        try {
            co_await prefs->ensureLoaded();
            co_await prefs->setString(BillingModeKeys::billingMode, name);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::billing, u"BillingScreen: could not save the register layout"_s, AppLog::describe(e));
        }
    };
    // Not awaited: the switch takes effect at once, and the write finishes later.
    write(prefs, billingModeName(mode));
}

void BillingScreen::setCompactTab(int tab)
{
    // Any value other than 1 means the entry segment. Example: setCompactTab(5) selects tab 0.
    m_compactTab = tab == 1 ? 1 : 0;
    // In wide layout only the stored tab changes. placePanes applies it when the page next goes
    // compact.
    if (m_compact)
        m_compactStack->setCurrentIndex(m_compactTab);
    renderSegments();
}

void BillingScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the page is up: a page closed over the register hands its focus back first.
    QPointer<BillingScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->takeKeyboard();
    });
}

void BillingScreen::takeKeyboard()
{
    // Leaves focus alone while the page is hidden or a dialog or popup is up.
    if (!isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    const QWidget *focus = QApplication::focusWidget();
    // Focus that is already on the page or inside it stays where it is.
    if (focus && (focus == this || isAncestorOf(focus)))
        return;
    // The layouts with an entry line type into it; the grid takes keys on the page itself, where
    // a wedge scanner's code reaches the scan handler instead of a text field.
    QWidget *target = this;
    if (auto *quick = qobject_cast<QuickEntryView *>(m_entryPane.data()))
        target = quick->entryField();
    else if (auto *scanner = qobject_cast<ScannerView *>(m_entryPane.data()))
        target = scanner->scanField();
    // Falls back to the page when the pane has no such field or the field is hidden, for example
    // in compact layout on the bill segment.
    if (!target || !target->isVisible())
        target = this;
    target->setFocus(Qt::OtherFocusReason);
}

void BillingScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a crossing of compactBelow, in either direction, re-places the panes. Resizes within
    // one layout do not.
    const bool compact = width() < compactBelow;
    if (compact != m_compact) {
        m_compact = compact;
        placePanes();
    }
    // A shown banner is centred again horizontally, 80 px from the top, as showScanResult places
    // it.
    if (m_banner->isVisible()) {
        m_banner->adjustSize();
        m_banner->move((width() - m_banner->width()) / 2, 80);
    }
}

// Reads the stored layout once preferences have loaded and switches to it without writing it back,
// which setMode would do.
QCoro::Task<> BillingScreen::loadSavedMode()
{
    QPointer<BillingScreen> self(this);
    auto prefs = m_container.read(preferencesProvider);
    try {
        co_await prefs->ensureLoaded();
    } catch (const std::exception &) {
        co_return;
    }
    if (!self)
        co_return;
    const std::optional<QString> stored = prefs->getString(BillingModeKeys::billingMode);
    if (!stored)
        co_return;
    // A stored name that is not recognised falls back to the grid layout.
    const BillingMode mode = billingModeFromName(*stored).value_or(BillingMode::dashboard);
    if (mode != m_mode) {
        m_mode = mode;
        buildPanes();
        placePanes();
    }
}

// Loads an estimate into the cart and remembers its id on success, so the constructor and
// updateRoute do not load it twice. A failure shows a snackbar. Either way, the route then goes to
// plain /billing.
QCoro::Task<> BillingScreen::loadQuotation(qint64 id)
{
    QPointer<BillingScreen> self(this);
    auto controller = m_container.read(billingControllerProvider);
    bool loaded = false;
    try {
        loaded = co_await controller->loadQuotationIntoCart(id);
    } catch (const std::exception &e) {
        // A thrown error counts as not loaded and leads to the same snackbar.
        AppLog::w(LogTag::billing, u"BillingScreen: could not load the estimate"_s, AppLog::describe(e));
    }
    if (!self)
        co_return;
    if (loaded)
        m_lastQuotationId = id;
    else
        showAppSnackBar(u"Could not load that estimate (missing items or already sold)."_s, MessageColors::danger, 4s);
    // Going to /billing drops the quotation id. When updateRoute is called for it, it sees no id
    // and clears both m_quotationId and m_lastQuotationId.
    if (AppRouter *router = AppRouter::of(this))
        router->go(u"/billing"_s);
}

bool BillingScreen::checkoutRunning() const
{
    // Busy when RegisterSales is in the middle of a sale or the controller marks the bill as
    // processing.
    return m_sales->isRunning() || m_container.read(billingControllerProvider)->state().isProcessing;
}

bool BillingScreen::isCovered() const
{
    // Covered means the page should not act on a key or scan: it is hidden, or a modal dialog or
    // popup is active.
    if (!isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return true;
    const QWidget *focus = QApplication::focusWidget();
    // Focus in another window also counts as covered. No focus widget at all does not.
    return focus && focus->window() != window();
}

void BillingScreen::quickCheckoutKey()
{
    // F9 does nothing while covered, while a checkout is running, or for a bill whose total is
    // zero or less.
    if (isCovered() || checkoutRunning())
        return;
    const double total = m_container.read(billingControllerProvider)->state().total();
    if (total <= 0)
        return;
    // The scanner layout pays at once with the quick-pay method. The other layouts follow the
    // shop's quick-checkout setting, unlike the F9 button, which always pays directly.
    if (m_mode == BillingMode::scanner)
        m_sales->quickPay(m_container.read(billingQuickPayMethodProvider)->state());
    else
        triggerQuickCheckout();
}

void BillingScreen::checkoutKey()
{
    if (isCovered() || checkoutRunning())
        return;
    const double total = m_container.read(billingControllerProvider)->state().total();
    if (total <= 0)
        return;
    // F12 opens the full payment page with no method preset.
    m_sales->openPaymentPage(total);
}

void BillingScreen::printLastKey()
{
    // Ctrl+P and Alt+D act only in the scanner layout. The printing provider reports the outcome.
    if (isCovered() || m_mode != BillingMode::scanner)
        return;
    m_container.read(registerPrintingProvider)->printLastBill(this);
}

void BillingScreen::cashDrawerKey()
{
    if (isCovered() || m_mode != BillingMode::scanner)
        return;
    m_container.read(registerPrintingProvider)->openCashDrawer(this);
}

QCoro::Task<> BillingScreen::triggerQuickCheckout()
{
    const double total = m_container.read(billingControllerProvider)->state().total();
    if (total <= 0)
        co_return;
    std::optional<QString> method;
    // askPayment leaves the method unset, so the payment page opens without a method chosen. The
    // direct modes preset cash, card or UPI on the same page.
    switch (m_container.read(shopProfileProvider)->state().quickCheckoutMode) {
    case QuickCheckoutMode::askPayment:
        break;
    case QuickCheckoutMode::directCash:
        method = u"cash"_s;
        break;
    case QuickCheckoutMode::directCard:
        method = u"card"_s;
        break;
    case QuickCheckoutMode::directUpi:
        method = u"upi"_s;
        break;
    case QuickCheckoutMode::directPrint:
        // directPrint hands the bill to instantPrint and never opens the payment page.
        co_await m_sales->instantPrint();
        co_return;
    }
    co_await m_sales->openPaymentPage(total, method);
}

// Ignores codes while the page is covered. It tries the local catalogue first and calls the
// resolver's resolve only when nothing local matches. resolve may find the item, miss it, or be
// cancelled.
QCoro::Task<> BillingScreen::handleScan(QString code)
{
    if (isCovered())
        co_return;
    QPointer<BillingScreen> self(this);
    auto resolver = m_container.read(barcodeResolverProvider);
    auto controller = m_container.read(billingControllerProvider);
    std::optional<Item> local;
    try {
        local = co_await resolver->findLocalItem(code);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"BillingScreen: scan lookup failed"_s, AppLog::describe(e));
        // A failed lookup is logged and shows no banner.
        co_return;
    }
    // The page may have closed during the lookup, so it is checked before any use.
    if (!self)
        co_return;
    if (local) {
        // An add that the controller refuses shows no banner.
        if (controller->addItem(*local))
            showScanResult(u"✓ "_s + local->name + u" added"_s, true);
        co_return;
    }
    // A progress banner appears only for codes that looksLikeBarcode accepts. Other codes resolve
    // silently until the result.
    if (looksLikeBarcode(code))
        showScanResult(u"Looking up product…"_s, true);
    // Starts as cancelled, and a cancelled result shows nothing.
    BarcodeResolveResult result = BarcodeResolveCancelled{};
    try {
        result = co_await resolver->resolve(code, QPointer<QObject>(this));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"BillingScreen: scan lookup failed"_s, AppLog::describe(e));
        co_return;
    }
    if (!self)
        co_return;
    if (const auto *found = std::get_if<BarcodeResolveFound>(&result)) {
        if (controller->addItem(found->item))
            showScanResult(u"✓ "_s + found->item.name + u" added"_s, true);
    } else if (const auto *missing = std::get_if<BarcodeResolveNotFound>(&result)) {
        showScanResult(u"✗ Item not found: "_s + missing->code, false);
    }
}

void BillingScreen::showScanResult(const QString &message, bool success)
{
    const QColor colour = success ? MessageColors::success : MessageColors::danger;
    m_banner->setText((success ? u"✔  "_s : u"⚠  "_s) + message);
    // The plain message and the outcome are kept as properties, so scanBannerText returns the
    // message without the leading mark.
    m_banner->setProperty("message", message);
    m_banner->setProperty("success", success);
    // The background is the outcome colour at alpha 242 of 255, with white text.
    m_banner->setStyleSheet(u"QLabel { background: rgba(%1, %2, %3, 242); color: white; border-radius: 12px; "
                            "padding: 10px 18px; }"_s.arg(colour.red())
                                .arg(colour.green())
                                .arg(colour.blue()));
    m_banner->adjustSize();
    // Centred horizontally, 80 px from the top, the same place resizeEvent uses.
    m_banner->move((width() - m_banner->width()) / 2, 80);
    m_banner->show();
    // Panes built after the banner sit above it, so raising it brings it back on top.
    m_banner->raise();
    // Every message starts its own timer and none is cancelled: the banner goes 2 s after the
    // first of several quick messages.
    QPointer<QLabel> banner(m_banner);
    QTimer::singleShot(bannerTime, this, [banner] {
        if (banner)
            banner->hide();
    });
}

QString BillingScreen::scanBannerText() const
{
    return m_banner->property("message").toString();
}

bool BillingScreen::isScanBannerVisible() const
{
    return m_banner->isVisible();
}

// Restyles the header for the theme, mode, layout and printer. It runs on every watched change, so
// every sheet goes through setSheet.
void BillingScreen::renderHeader()
{
    const AppColors c = AppTheme::colors(m_container.read(themeModeProvider)->state());
    const QColor accent = AppTheme::primaryOf(this);
    const struct
    {
        QString label;
        QString icon;
    } modes[] = {{u"Grid"_s, u"dashboard"_s}, {u"Quick"_s, u"keyboard"_s}, {u"Scan"_s, u"barcode_scanner"_s}};
    for (int i = 0; i < m_modeButtons.size(); ++i) {
        QPushButton *b = m_modeButtons[i];
        // Relies on BillingMode's values matching the button order: 0 grid, 1 quick, 2 scan.
        const bool chosen = int(m_mode) == i;
        b->setChecked(chosen);
        // Compact: the icon alone; the name stays its tooltip and accessible name.
        b->setText(m_compact ? QString() : modes[i].label);
        styleChoice(b, modes[i].icon, chosen, accent, c.secondaryText, c, Qt::transparent);
    }
    setSheet(m_modeSwitch, u"QFrame#modeSwitch { background: %1; border-radius: 10px; }"_s.arg(
                               rgba(withAlpha(c.secondaryText, 0.12))));
    m_logo->setPixmap(AppIcons::pixmap(u"point_of_sale"_s, accent, 24, false, Qt::white, devicePixelRatioF()));
    setSheet(m_logo, u"QLabel { background: %1; border-radius: 10px; }"_s.arg(rgba(withAlpha(accent, 0.12))));
    m_recentBills->setIcon(AppIcons::icon(u"receipt_long"_s, c.secondaryText));
    setSheet(m_recentBills,
             u"QPushButton { background: transparent; border: none; border-radius: 8px; padding: 0px; }"
             " QPushButton:hover { background: %1; }"
             " QPushButton:focus { border: 2px solid %2; }"_s.arg(rgba(withAlpha(accent, 0.1)), c.onSurface.name()));
    // Compact layout hides the title and the avatar and shortens the header.
    m_titleBlock->setVisible(!m_compact);
    m_avatar->setVisible(!m_compact);
    m_header->setFixedHeight(m_compact ? 56 : 70);
    const PrinterStatus &printer = m_container.read(printerStatusProvider)->state();
    // Example: a connected printer with no saved name gives "Printer: Connected — tap to manage".
    const QString tooltip = printer.isConnected
                                ? u"Printer: "_s + printer.savedName.value_or(u"Connected"_s) + u" — tap to manage"_s
                                : u"No printer — tap to connect"_s;
    m_printerButton->setToolTip(tooltip);
    m_printerButton->setAccessibleName(tooltip);
    // Green when connected, gray otherwise. The button's background is the same colour at 12 %.
    const QColor ink = printer.isConnected ? MessageColors::success : QColor(Qt::gray);
    m_printerButton->setIcon(AppIcons::icon(u"print"_s, ink));
    setSheet(m_printerButton,
             u"QPushButton { background: %1; border-radius: 8px; padding: 0px; }"
             " QPushButton:focus { border: 2px solid %2; }"_s.arg(rgba(withAlpha(ink, 0.12)), c.onSurface.name()));
}

void BillingScreen::renderStatus()
{
    const AppColors c = AppTheme::colors(m_container.read(themeModeProvider)->state());
    const QColor muted = c.secondaryText;
    const PrinterStatus &printer = m_container.read(printerStatusProvider)->state();
    // The wide wording also serves as the tooltip and accessible name in both layouts.
    const QString wideText =
        printer.isConnected ? printer.savedName.value_or(u"Connected"_s) : u"No Printer — tap to connect"_s;
    QString printerText = wideText;
    if (m_compact) {
        // A long printer name is shortened with an ellipsis; the tooltip carries it whole.
        printerText = printer.isConnected ? printer.savedName.value_or(u"OK"_s) : u"No printer"_s;
        const QFont font = AppTheme::font(TextStyle::labelSmall);
        printerText = QFontMetrics(font).elidedText(printerText, Qt::ElideRight, 140);
    }
    // The chip is coloured success when connected and danger otherwise, unlike the header button's
    // gray.
    const QColor printerColour = printer.isConnected ? MessageColors::success : MessageColors::danger;
    m_printerChip->setText(printerText);
    m_printerChip->setToolTip(wideText);
    m_printerChip->setAccessibleName(wideText);
    m_printerChip->setIcon(AppIcons::icon(printer.isConnected ? u"print"_s : u"print_disabled"_s, printerColour));
    setStatusButtonColour(m_printerChip, printerColour, c);

    auto chip = [](QLabel *label) { return static_cast<StatusChip *>(label); };
    const qint64 prints = m_container.read(printCountProvider)->state();
    const QString printsName = u"Prints: "_s + QString::number(prints);
    // Compact chips show bare numbers. setName keeps the full wording for the tooltip and screen
    // readers.
    m_printsChip->setText(m_compact ? QString::number(prints) : printsName);
    chip(m_printsChip)->setName(printsName);
    chip(m_printsChip)->setLook(u"receipt_long"_s, muted);
    m_scannerChip->setVisible(!m_compact);
    m_scannerDivider->setVisible(!m_compact);
    chip(m_scannerChip)->setLook(u"barcode_scanner"_s, AppTheme::primaryOf(this));
    const qsizetype held = m_container.read(heldBillsProvider)->state().size();
    const QString heldName = u"Held: "_s + QString::number(held);
    m_heldChip->setText(m_compact ? QString::number(held) : heldName);
    chip(m_heldChip)->setName(heldName);
    // The held chip takes the warning colour as soon as any bill is held.
    chip(m_heldChip)->setLook(u"pause"_s, held > 0 ? MessageColors::warning : muted);
    const qint64 quantity = m_container.read(billingControllerProvider)->state().totalQuantity();
    // Any quantity below 1 reads "0 items". Example: 3 reads "3 items".
    const QString quantityName = quantity < 1 ? u"0 items"_s : QString::number(quantity) + u" items"_s;
    m_quantityChip->setText(m_compact ? QString::number(quantity) : quantityName);
    chip(m_quantityChip)->setName(quantityName);
    chip(m_quantityChip)->setLook(u"shopping_cart"_s, muted);
    m_quantityDivider->setVisible(m_compact);
    m_modeDivider->setVisible(m_compact);
    m_modeTag->setText(m_mode == BillingMode::dashboard    ? u"GRID"_s
                       : m_mode == BillingMode::quickEntry ? u"QUICK"_s
                                                           : u"SCAN"_s);
    // An empty icon gives the mode tag no left padding and no drawn pixmap.
    chip(m_modeTag)->setLook(QString(), withAlpha(AppTheme::primaryOf(this), 0.85));
    m_status->setFixedHeight(m_compact ? 34 : 28);

    // Recall appears only while bills are held.
    m_recall->setVisible(held > 0);
    for (QPushButton *action : std::as_const(m_footerActions)) {
        const QColor own = action->property("actionColour").value<QColor>();
        const QColor ink = own.isValid() ? own : c.onSurface;
        const QColor border = own.isValid() ? withAlpha(own, 0.3) : c.divider;
        styleAction(action, action->property("actionIcon").toString(), ink, border, c);
        // Recall keeps its count even in compact layout: with 2 held it reads "Recall (2)" wide
        // and "2" compact. The other actions drop their text in compact layout and take it back
        // from accessibleName when wide.
        if (action == m_recall)
            action->setText(m_compact ? QString::number(held) : u"Recall ("_s + QString::number(held) + u")"_s);
        else
            action->setText(m_compact ? QString() : action->accessibleName());
    }
    m_footer->setFixedHeight(m_compact ? 44 : 48);
}

void BillingScreen::renderSegments()
{
    const AppColors c = AppTheme::colors(m_container.read(themeModeProvider)->state());
    const QColor accent = AppTheme::primaryOf(this);
    const BillingState &bill = m_container.read(billingControllerProvider)->state();
    const qint64 quantity = bill.totalQuantity();
    QString first;
    QString second;
    QString firstIcon;
    QString secondIcon;
    switch (m_mode) {
    case BillingMode::dashboard:
        first = u"Products"_s;
        second = u"Cart"_s;
        firstIcon = u"dashboard"_s;
        secondIcon = u"shopping_cart"_s;
        break;
    case BillingMode::quickEntry:
        first = u"Quick entry"_s;
        second = u"Cart"_s;
        firstIcon = u"keyboard"_s;
        secondIcon = u"shopping_cart"_s;
        break;
    case BillingMode::scanner:
        first = u"Scan list"_s;
        second = u"Summary"_s;
        firstIcon = u"barcode_scanner"_s;
        secondIcon = u"receipt_long"_s;
        break;
    }
    // Counts and the total are added only outside the scanner layout, and only once the bill has
    // at least one item.
    if (m_mode != BillingMode::scanner && quantity >= 1) {
        second += u" ("_s + QString::number(quantity) + u")"_s;
        // What the customer owes stays in sight while items are added on the other segment.
        const CurrencyFormatter formatter = m_container.read(currencyFormatterProvider)->state();
        // Example: 3 items totalling 150 give "Cart (3)" and "Products · " followed by 150
        // formatted as currency.
        first += u" · "_s + formatter.format(bill.total(), true);
    }
    m_segment0->setText(first);
    m_segment1->setText(second);
    m_segment0->setAccessibleName(first);
    m_segment1->setAccessibleName(second);
    m_segment0->setChecked(m_compactTab == 0);
    m_segment1->setChecked(m_compactTab == 1);
    const QColor border = withAlpha(accent, 0.3);
    // Unchosen segments are outlined in the accent at 30 %, unlike the header switch, whose
    // unchosen buttons have no border colour.
    styleChoice(m_segment0, firstIcon, m_compactTab == 0, accent, accent, c, border);
    styleChoice(m_segment1, secondIcon, m_compactTab == 1, accent, accent, c, border);
}

QCoro::Task<> BillingScreen::holdCurrentBill()
{
    auto controller = m_container.read(billingControllerProvider);
    // A copy of the bill as it was when Hold was pressed, used for the empty check and the item
    // count in the text.
    const BillingState bill = controller->state();
    if (bill.items.isEmpty()) {
        showAppSnackBar(u"Cart is empty, nothing to hold"_s, MessageColors::warning, 4s);
        co_return;
    }
    const qsizetype held = m_container.read(heldBillsProvider)->state().size();
    auto *dialog = new RegisterEntryDialog(u"Hold Bill"_s, u"Hold"_s, this);
    dialog->setObjectName(u"holdBillDialog"_s);
    dialog->addText(QString::number(bill.items.size()) + u" items will be held for later."_s, u"holdBillText"_s);
    dialog->field()->setAccessibleName(u"Label (optional)"_s);
    dialog->field()->setPlaceholderText(u"Label (optional)"_s);
    dialog->field()->setAlignment(Qt::AlignLeft);
    // Suggests a label from the held count: with 2 bills held it offers "Bill #3". The text is
    // selected, so typing replaces it.
    dialog->field()->setText(u"Bill #"_s + QString::number(held + 1));
    dialog->field()->selectAll();
    QPointer<RegisterEntryDialog> guard(dialog);
    DialogDisposal disposal{dialog};
    QPointer<BillingScreen> self(this);
    const bool confirmed = co_await runRegisterDialog(dialog);
    // The page, the confirmation and the dialog must all survive the wait. The label is read from
    // the dialog through its guard.
    if (!self || !confirmed || !guard)
        co_return;
    const QString label = guard->field()->text();
    // The controller decides whether to hold. No snackbar appears when it returns nothing.
    const std::optional<HeldBill> parked = controller->holdCurrentBill(label);
    if (parked)
        showAppSnackBar(u"\""_s + parked->label + u"\" held"_s, MessageColors::warning, 4s);
}

QCoro::Task<> BillingScreen::showRecallDialog()
{
    const QString symbol = m_container.read(currencyProvider)->state();
    auto held = m_container.read(heldBillsProvider);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(u"recallDialog"_s);
    dialog->setWindowTitle(u"Recall Held Bill"_s);
    dialog->setAccessibleName(u"Recall Held Bill"_s);
    dialog->resize(400, 300);
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(u"Recall Held Bill"_s, dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto *stack = new QStackedWidget(dialog);
    auto *empty = new QLabel(u"No held bills"_s, stack);
    empty->setObjectName(u"recallEmpty"_s);
    empty->setAlignment(Qt::AlignCenter);
    auto *list = new QTreeView(stack);
    list->setObjectName(u"recallList"_s);
    list->setAccessibleName(u"Held bills"_s);
    list->setRootIsDecorated(false);
    list->setHeaderHidden(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *model = new QStandardItemModel(list);
    list->setModel(model);
    stack->addWidget(empty);
    stack->addWidget(list);
    column->addWidget(stack, 1);
    auto *buttons = new QHBoxLayout;
    auto *discard = new QPushButton(u"Discard"_s, dialog);
    discard->setObjectName(u"recallDiscard"_s);
    discard->setToolTip(u"Discard"_s);
    discard->setAutoDefault(false);
    auto *recall = new QPushButton(u"Recall"_s, dialog);
    recall->setObjectName(u"recallConfirm"_s);
    recall->setDefault(true);
    auto *close = new QPushButton(u"Close"_s, dialog);
    close->setObjectName(u"recallClose"_s);
    close->setAutoDefault(false);
    buttons->addWidget(discard);
    buttons->addStretch(1);
    buttons->addWidget(recall);
    buttons->addWidget(close);
    column->addLayout(buttons);

    // The list is rebuilt from the held-bills holder each time. Each card shows the label, item
    // count, age and total with the currency symbol.
    auto fill = [model, stack, list, empty, held, symbol, recall, discard] {
        model->clear();
        const QDateTime now = QDateTime::currentDateTime();
        for (const HeldBill &bill : held->state()) {
            // Age in whole minutes: 59 s shows "just now", 125 s shows "2m ago".
            const qint64 minutes = bill.createdAt.secsTo(now) / 60;
            const QString age = minutes >= 1 ? QString::number(minutes) + u"m ago"_s : u"just now"_s;
            auto *row = new QStandardItem(bill.label + u"\n"_s + QString::number(bill.items.size()) + u" items • "_s +
                                          age + u"    "_s + symbol + QString::number(bill.total(), 'f', 2));
            row->setData(bill.label, Qt::AccessibleTextRole);
            model->appendRow(row);
        }
        // With no held bills, the empty message shows and both Recall and Discard are disabled.
        const bool any = model->rowCount() > 0;
        stack->setCurrentWidget(any ? static_cast<QWidget *>(list) : empty);
        recall->setEnabled(any);
        discard->setEnabled(any);
        // Selects the first card when none is current, so Recall and Discard always have a row to
        // act on.
        if (any && !list->currentIndex().isValid())
            list->setCurrentIndex(model->index(0, 0));
    };
    fill();
    // Connected with the dialog as context, so the list stays live while the dialog is open and
    // the connection ends with it.
    connect(held.get(), &Notifier::changed, dialog, fill);
    QPointer<BillingScreen> self(this);
    auto recallRow = [this, self, dialog, held](int row) {
        // The row is checked against the held list at this moment, since a discard may have shrunk
        // it.
        if (!self || row < 0 || row >= held->state().size())
            return;
        const QString label = held->state().at(row).label;
        // A recall the engine refuses (a checkout runs) keeps the held bill and says nothing.
        if (!m_container.read(billingControllerProvider)->recallHeldBill(row))
            return;
        // The dialog closes only after a successful recall.
        dialog->accept();
        showAppSnackBar(u"\""_s + label + u"\" recalled"_s, MessageColors::success, 4s);
    };
    // Enter reaches the default button ("Recall"); a click on a card recalls it.
    connect(list, &QTreeView::clicked, dialog, [recallRow](const QModelIndex &i) { recallRow(i.row()); });
    connect(recall, &QPushButton::clicked, dialog, [recallRow, list] { recallRow(list->currentIndex().row()); });
    connect(discard, &QPushButton::clicked, dialog, [held, list] {
        const int row = list->currentIndex().row();
        // Discard removes the current row at once, without asking. The holder's change then runs
        // fill, which redraws the list.
        if (row >= 0)
            held->removeAt(row);
    });
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    list->setFocus();
    DialogDisposal disposal{dialog};
    co_await runRegisterDialog(dialog);
}

QCoro::Task<> BillingScreen::showVoidConfirmation()
{
    auto controller = m_container.read(billingControllerProvider);
    // The question states the number of lines, not the total quantity.
    const qsizetype lines = controller->state().items.size();
    if (lines == 0) {
        showAppSnackBar(u"Cart is already empty"_s, MessageColors::danger, 4s);
        co_return;
    }
    QPointer<BillingScreen> self(this);
    const bool confirmed = co_await askRegisterQuestion(
        this, u"voidBillDialog"_s, u"Void Bill"_s,
        u"Clear all "_s + QString::number(lines) + u" items from the current bill?\nThis action cannot be undone."_s,
        u"Void"_s);
    if (!self || !confirmed)
        co_return;
    // The snackbar appears only when the controller actually cleared the cart.
    if (controller->clearCart())
        showAppSnackBar(u"Bill voided"_s, MessageColors::danger, 4s);
}

QCoro::Task<> BillingScreen::showEstimateOptions()
{
    const BillingState bill = m_container.read(billingControllerProvider)->state();
    auto *dialog = new QDialog(this);
    dialog->setObjectName(u"estimateSheet"_s);
    dialog->setWindowTitle(u"Estimates"_s);
    dialog->setAccessibleName(u"Estimates"_s);
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(u"Estimates"_s, dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    // Set by the chosen entry. A "push:" location goes to router->push and a "go:" location to
    // router->go, each with its prefix cut off (5 or 3 characters).
    QString target;
    auto entry = [&](const QString &label, const QString &subtitle, const QString &name, bool enabled,
                     const QString &location) {
        auto *button = new QPushButton(label + u"\n"_s + subtitle, dialog);
        button->setObjectName(name);
        button->setAccessibleName(label);
        button->setEnabled(enabled);
        button->setAutoDefault(false);
        // target is captured by reference. It stays valid because the coroutine frame lives until
        // runRegisterDialog returns.
        connect(button, &QPushButton::clicked, dialog, [dialog, &target, location] {
            target = location;
            dialog->accept();
        });
        column->addWidget(button);
        return button;
    };
    QPushButton *first = entry(u"New estimate"_s, u"Open estimate builder (add products on Estimates)"_s,
                               u"estimateNew"_s, true, u"push:/quotations/create"_s);
    entry(u"Save cart as estimate"_s,
          bill.items.isEmpty() ? u"Add items to the cart first"_s : u"Save the current register bill as an estimate"_s,
          u"estimateFromCart"_s, !bill.items.isEmpty() && !bill.isProcessing, u"push:/quotations/create?fromCart=1"_s);
    entry(u"View estimates"_s, u"Open saved estimates"_s, u"estimateView"_s, true, u"go:/quotations"_s);
    first->setFocus();
    DialogDisposal disposal{dialog};
    QPointer<BillingScreen> self(this);
    const bool chosen = co_await runRegisterDialog(dialog);
    // The page must survive the dialog, and only an accepted dialog with a target navigates.
    if (!self || !chosen || target.isEmpty())
        co_return;
    AppRouter *router = AppRouter::of(this);
    if (!router)
        co_return;
    if (target.startsWith(u"push:"_s))
        router->push(target.mid(5));
    else
        router->go(target.mid(3));
}

// Shows the dialog first and loads the ten newest bills while it is up. The rows go into the list
// only if the dialog still exists when the query returns.
QCoro::Task<> BillingScreen::showRecentBills()
{
    const QString symbol = m_container.read(currencyProvider)->state();
    auto *dialog = new QDialog(this);
    dialog->setObjectName(u"recentBillsDialog"_s);
    dialog->setWindowTitle(u"Recent Bills"_s);
    dialog->setAccessibleName(u"Recent Bills"_s);
    dialog->resize(520, 400);
    auto *column = new QVBoxLayout(dialog);
    auto *stack = new QStackedWidget(dialog);
    auto *message = new QLabel(u"Loading…"_s, stack);
    message->setObjectName(u"recentBillsMessage"_s);
    message->setAlignment(Qt::AlignCenter);
    auto *list = new QTreeView(stack);
    list->setObjectName(u"recentBillsList"_s);
    list->setAccessibleName(u"Recent bills"_s);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *model = new QStandardItemModel(0, 4, list);
    model->setHorizontalHeaderLabels({u"Bill"_s, u"Date"_s, u"Amount"_s, QString()});
    list->setModel(model);
    list->header()->setSectionResizeMode(QHeaderView::Stretch);
    stack->addWidget(message);
    stack->addWidget(list);
    column->addWidget(stack, 1);
    auto *buttons = new QHBoxLayout;
    auto *reprint = new QPushButton(u"Reprint"_s, dialog);
    reprint->setObjectName(u"recentBillsReprint"_s);
    reprint->setToolTip(u"Reprint"_s);
    reprint->setEnabled(false);
    // Enter on a row reprints it (the dialog stays); Esc or "Close" closes.
    reprint->setDefault(true);
    auto *close = new QPushButton(u"Close"_s, dialog);
    close->setObjectName(u"recentBillsClose"_s);
    close->setAutoDefault(false);
    buttons->addWidget(reprint);
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    QPointer<QDialog> dialogGuard(dialog);
    // The bill id is stored in the first column's UserRole when the rows are filled.
    auto reprintRow = [this, model, dialogGuard](int row) {
        if (!dialogGuard || row < 0 || row >= model->rowCount())
            return;
        const qint64 id = model->item(row, 0)->data(Qt::UserRole).toLongLong();
        // The dialog, not the page, is the context, so progress and outcome show while the dialog
        // is up.
        m_container.read(registerPrintingProvider)->reprintBill(dialogGuard, id);
    };
    connect(reprint, &QPushButton::clicked, dialog, [reprintRow, list] { reprintRow(list->currentIndex().row()); });
    // Only a click on the fourth column, the "Reprint" cell, reprints. Clicks on other columns
    // only select the row.
    connect(list, &QTreeView::clicked, dialog, [reprintRow](const QModelIndex &i) {
        if (i.column() == 3)
            reprintRow(i.row());
    });

    DialogDisposal disposal{dialog};
    // Started before the query, so the dialog shows "Loading…" while the bills load.
    auto running = runRegisterDialog(dialog);
    auto bills = m_container.read(billRepositoryProvider);
    const QList<Bill> rows = co_await bills->getRecentBills(10);
    if (dialogGuard) {
        for (const Bill &bill : rows) {
            auto *label = new QStandardItem(formatBillLabel(bill));
            label->setData(bill.id, Qt::UserRole);
            auto *when = new QStandardItem(bill.billDateTime.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s));
            auto *amount = new QStandardItem(symbol + QString::number(bill.totalAmount, 'f', 2));
            auto *action = new QStandardItem(u"Reprint"_s);
            action->setToolTip(u"Reprint"_s);
            model->appendRow({label, when, amount, action});
        }
        // With no bills, the message changes and Reprint stays disabled.
        if (rows.isEmpty()) {
            message->setText(u"No bills yet"_s);
        } else {
            stack->setCurrentWidget(list);
            list->setCurrentIndex(model->index(0, 0));
            reprint->setEnabled(true);
            list->setFocus();
        }
    }
    // The task ends only when the dialog closes.
    co_await std::move(running);
}
