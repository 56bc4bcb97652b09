/*
 * Builds the register's header, footer and status bar once, in the constructor, and restyles them
 * on every `render` call from the theme, printer status, print count, held bills and the bill's
 * quantity. Building parents the widgets to the register page and wires them up: the mode buttons
 * emit `modeChosen`, recent bills and four footer actions call into `RegisterBillActions`,
 * Discount opens the bill discount dialog, and both printer buttons open the printer sheet.
 * `render` takes a mode and a compact flag and uses them to set checked states, texts, visibility,
 * colours and fixed heights. The tab-stop lists hand out the built buttons in the order they read.
 */
#include "features/billing/presentation/register/registerchrome.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/billprintactions.h"
#include "features/billing/presentation/cart/billdiscountdialog.h"
#include "features/billing/presentation/register/registerbillactions.h"
#include "features/billing/presentation/register/registerchromelook.h"
#include "features/printing/domain/printerstatus.h"

using namespace Qt::Literals::StringLiterals;

using namespace RegisterChromeLook;

RegisterChrome::RegisterChrome(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                               QWidget *registerPage, RegisterBillActions *actions)
    : QObject(registerPage), m_bill(bill), m_look(look), m_sale(sale), m_page(registerPage), m_actions(actions)
{
    setObjectName(u"registerChrome"_s);
    // The three builds must run before any `render` call, because rendering reads `m_header`,
    // `m_footer`, `m_status` and every chip and button pointer that the builds fill in.
    m_header = buildHeader();
    m_footer = buildFooter();
    m_status = buildStatusBar();
}

void RegisterChrome::render(BillingMode mode, bool compact)
{
    renderHeader(mode, compact);
    renderStatus(mode, compact);
}

QList<QWidget *> RegisterChrome::headerTabStops() const
{
    // The mode buttons come in switch order (Grid, Quick, Scan), then recent bills, then the
    // printer button. The logo, title and avatar are labels and take no tab stop.
    QList<QWidget *> stops;
    for (QPushButton *b : std::as_const(m_modeButtons))
        stops << b;
    stops << m_recentBills << m_printerButton;
    return stops;
}

QList<QWidget *> RegisterChrome::bottomTabStops() const
{
    // The footer actions come in the order they were added (Discount, Void, Hold, Estimate,
    // Recall), then the status bar's printer chip.
    QList<QWidget *> stops;
    for (const FooterAction &action : std::as_const(m_footerActions))
        stops << action.button;
    stops << m_printerChip;
    return stops;
}

void RegisterChrome::showPrinterSheet()
{
    // `m_page` is a QPointer, so it reads null once the page is gone, and the sheet is then not
    // shown.
    if (m_page)
        m_sale.printing()->showPrinterConnectSheet(m_page);
}

QWidget *RegisterChrome::buildHeader()
{
    auto *header = new QFrame(m_page);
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
    // 18 × 0.75 gives a 13.5 pt bold title.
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
        // The mode is copied out so that the lambda captures a value rather than a reference into
        // the local array.
        const BillingMode mode = e.mode;
        // The connection's context is `this`, so it is dropped when the chrome is destroyed.
        connect(button, &QPushButton::clicked, this, [this, mode] { emit modeChosen(mode); });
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
    connect(m_recentBills, &QPushButton::clicked, this, [this] { m_actions->showRecentBills(); });
    row->addWidget(m_recentBills);
    m_printerButton = new QPushButton(header);
    m_printerButton->setObjectName(u"printerButton"_s);
    m_printerButton->setFixedSize(34, 34);
    m_printerButton->setIconSize(QSize(20, 20));
    m_printerButton->setAutoDefault(false);
    connect(m_printerButton, &QPushButton::clicked, this, [this] { showPrinterSheet(); });
    row->addWidget(m_printerButton);
    m_avatar = new QLabel(u"ZB"_s, header);
    m_avatar->setObjectName(u"billingAvatar"_s);
    m_avatar->setFixedSize(40, 40);
    // `m_avatar` is stored as a plain QWidget, so it is cast back to the label it was created as
    // to set the alignment.
    static_cast<QLabel *>(m_avatar)->setAlignment(Qt::AlignCenter);
    row->addWidget(m_avatar);
    return header;
}

QWidget *RegisterChrome::buildFooter()
{
    // The footer sits in a frameless scroll area of fixed height with no vertical bar. On a narrow
    // page the row of actions can scroll sideways instead of wrapping.
    auto *scroll = new QScrollArea(m_page);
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
    // Each action is recorded with its icon name and colour for `renderStatus`. An invalid QColor
    // means the action has no colour of its own and takes the look's text and divider colours.
    auto action = [&](const QString &label, const QString &name, const QString &icon, const QColor &colour) {
        auto *button = new QPushButton(label, bar);
        button->setObjectName(name);
        button->setAccessibleName(label);
        button->setToolTip(label);
        button->setAutoDefault(false);
        button->setIconSize(QSize(16, 16));
        row->addWidget(button);
        m_footerActions.append({button, icon, colour});
        return button;
    };
    QPushButton *discount = action(u"Discount"_s, u"footerDiscount"_s, u"label"_s, QColor());
    QPushButton *voidBill = action(u"Void"_s, u"footerVoid"_s, u"delete"_s, MessageColors::danger);
    QPushButton *hold = action(u"Hold"_s, u"footerHold"_s, u"pause"_s, MessageColors::warning);
    QPushButton *estimate = action(u"Estimate"_s, u"footerEstimate"_s, u"description"_s, QColor());
    // Recall is kept in a member because `renderStatus` hides it when no bill is held and writes
    // the held count into its text.
    m_recall = action(u"Recall"_s, u"footerRecall"_s, u"play_arrow"_s, MessageColors::success);
    m_recall->setToolTip(u"Recall held bills"_s);
    // The other actions reuse their accessible name as the wide text. Recall builds its own text
    // instead, so this longer name shows only as its tooltip.
    m_recall->setAccessibleName(u"Recall held bills"_s);
    row->addStretch(1);
    scroll->setWidget(bar);
    connect(discount, &QPushButton::clicked, this, [this] { showBillDiscountDialog(m_bill, m_look, m_page); });
    // These connections use `m_actions` as their context, so they go away if the actions object is
    // destroyed.
    connect(voidBill, &QPushButton::clicked, m_actions, &RegisterBillActions::showVoidConfirmation);
    connect(hold, &QPushButton::clicked, m_actions, &RegisterBillActions::holdCurrentBill);
    connect(estimate, &QPushButton::clicked, m_actions, &RegisterBillActions::showEstimateOptions);
    connect(m_recall, &QPushButton::clicked, m_actions, &RegisterBillActions::showRecallDialog);
    return scroll;
}

QWidget *RegisterChrome::buildStatusBar()
{
    auto *scroll = new QScrollArea(m_page);
    scroll->setObjectName(u"billingStatusBar"_s);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 30 is only the starting height; `renderStatus` sets 34 for compact and 28 for wide.
    scroll->setFixedHeight(30);
    auto *bar = new QWidget(scroll);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 2, 12, 2);
    row->setSpacing(8);
    // The printer chip is a flat button rather than a StatusChip, so it can take focus and open
    // the printer sheet. That is also why it appears in `bottomTabStops`.
    m_printerChip = new QPushButton(bar);
    m_printerChip->setObjectName(u"statusPrinter"_s);
    m_printerChip->setFlat(true);
    m_printerChip->setAutoDefault(false);
    m_printerChip->setIconSize(QSize(StatusChip::iconSize, StatusChip::iconSize));
    connect(m_printerChip, &QPushButton::clicked, this, [this] { showPrinterSheet(); });
    row->addWidget(m_printerChip);
    row->addWidget(divider(bar));
    m_printsChip = new StatusChip(u"statusPrints"_s, bar);
    row->addWidget(m_printsChip);
    m_scannerDivider = divider(bar);
    row->addWidget(m_scannerDivider);
    m_scannerChip = new StatusChip(u"statusScanner"_s, bar);
    // The scanner chip's text and name never change after this. Rendering sets only its look and
    // whether it is visible.
    m_scannerChip->setText(u"Scanner Ready"_s);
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

void RegisterChrome::renderHeader(BillingMode mode, bool compact)
{
    // The colours are looked up again on every render, so a theme change shows up at the next
    // render.
    const AppColors c = AppTheme::colors(m_look.themeMode->state());
    const QColor accent = AppTheme::primaryOf(m_page);
    const struct
    {
        QString label;
        QString icon;
    } modes[] = {{u"Grid"_s, u"dashboard"_s}, {u"Quick"_s, u"keyboard"_s}, {u"Scan"_s, u"barcode_scanner"_s}};
    for (int i = 0; i < m_modeButtons.size(); ++i) {
        QPushButton *b = m_modeButtons[i];
        const bool chosen = int(mode) == i;
        b->setChecked(chosen);
        // Compact: the icon alone; the name stays its tooltip and accessible name.
        b->setText(compact ? QString() : modes[i].label);
        // Unchosen buttons get a transparent border, which keeps their width equal to the chosen
        // one's.
        styleRegisterChoice(b, modes[i].icon, chosen, accent, c.secondaryText, c, Qt::transparent);
    }
    setSheet(m_modeSwitch, u"QFrame#modeSwitch { background: %1; border-radius: 10px; }"_s.arg(
                               rgba(withAlpha(c.secondaryText, 0.12))));
    m_logo->setPixmap(
        AppIcons::pixmap(u"point_of_sale"_s, accent, 24, false, ThemeColors::onFill, m_page->devicePixelRatioF()));
    setSheet(m_logo, u"QLabel { background: %1; border-radius: 10px; }"_s.arg(rgba(withAlpha(accent, 0.12))));
    m_recentBills->setIcon(AppIcons::icon(u"receipt_long"_s, c.secondaryText));
    setSheet(m_recentBills,
             u"QPushButton { background: transparent; border: none; border-radius: 8px; padding: 0px; }"
             " QPushButton:hover { background: %1; }"
             " QPushButton:focus { border: 2px solid %2; }"_s.arg(rgba(withAlpha(accent, 0.1)), c.onSurface.name()));
    m_titleBlock->setVisible(!compact);
    m_avatar->setVisible(!compact);
    m_header->setFixedHeight(compact ? 56 : 70);
    const PrinterStatus &printer = m_sale.printerStatus->state();
    // For example, a connected printer saved as "Counter" gives "Printer: Counter — tap to
    // manage". A connected printer with no saved name gives "Printer: Connected — tap to manage".
    const QString tooltip = printer.isConnected
                                ? u"Printer: "_s + printer.savedName.value_or(u"Connected"_s) + u" — tap to manage"_s
                                : u"No printer — tap to connect"_s;
    m_printerButton->setToolTip(tooltip);
    m_printerButton->setAccessibleName(tooltip);
    // Green when connected, soft grey otherwise. The button's background is the same colour at 12
    // % alpha.
    const QColor ink = printer.isConnected ? MessageColors::success : ThemeColors::softGrey;
    m_printerButton->setIcon(AppIcons::icon(u"print"_s, ink));
    setSheet(m_printerButton,
             u"QPushButton { background: %1; border-radius: 8px; padding: 0px; }"
             " QPushButton:focus { border: 2px solid %2; }"_s.arg(rgba(withAlpha(ink, 0.12)), c.onSurface.name()));
}

void RegisterChrome::renderStatus(BillingMode mode, bool compact)
{
    const AppColors c = AppTheme::colors(m_look.themeMode->state());
    const QColor muted = c.secondaryText;
    const PrinterStatus &printer = m_sale.printerStatus->state();
    const QString wideText =
        printer.isConnected ? printer.savedName.value_or(u"Connected"_s) : u"No Printer — tap to connect"_s;
    // The tooltip and accessible name always carry the wide text, even when the chip shows less.
    QString printerText = wideText;
    if (compact) {
        // A long printer name is shortened with an ellipsis; the tooltip carries it whole.
        printerText = printer.isConnected ? printer.savedName.value_or(u"OK"_s) : u"No printer"_s;
        const QFont font = AppTheme::font(TextStyle::labelSmall);
        printerText = QFontMetrics(font).elidedText(printerText, Qt::ElideRight, 140);
    }
    const QColor printerColour = printer.isConnected ? MessageColors::success : MessageColors::danger;
    m_printerChip->setText(printerText);
    m_printerChip->setToolTip(wideText);
    m_printerChip->setAccessibleName(wideText);
    m_printerChip->setIcon(AppIcons::icon(printer.isConnected ? u"print"_s : u"print_disabled"_s, printerColour));
    setStatusButtonColour(m_printerChip, printerColour, c);

    // These labels were all created as StatusChip in `buildStatusBar`, and that is what makes the
    // cast hold.
    auto chip = [](QLabel *label) { return static_cast<StatusChip *>(label); };
    const qint64 prints = m_bill.printCount->state();
    const QString printsName = u"Prints: "_s + QString::number(prints);
    // Compact shows the bare number, for example "3", while the name keeps "Prints: 3" for the
    // tooltip and screen readers.
    m_printsChip->setText(compact ? QString::number(prints) : printsName);
    chip(m_printsChip)->setName(printsName);
    chip(m_printsChip)->setLook(u"receipt_long"_s, muted);
    m_scannerChip->setVisible(!compact);
    m_scannerDivider->setVisible(!compact);
    chip(m_scannerChip)->setLook(u"barcode_scanner"_s, AppTheme::primaryOf(m_page));
    const qsizetype held = m_bill.heldBills->state().size();
    const QString heldName = u"Held: "_s + QString::number(held);
    m_heldChip->setText(compact ? QString::number(held) : heldName);
    chip(m_heldChip)->setName(heldName);
    // The pause icon turns to the warning colour as soon as one bill is held.
    chip(m_heldChip)->setLook(u"pause"_s, held > 0 ? MessageColors::warning : muted);
    const qint64 quantity = m_bill.controller()->state().totalQuantity();
    // A quantity below 1 is named "0 items", but the compact text shows the raw number. For
    // example, 4 gives "4 items" when wide and "4" when compact.
    const QString quantityName = quantity < 1 ? u"0 items"_s : QString::number(quantity) + u" items"_s;
    m_quantityChip->setText(compact ? QString::number(quantity) : quantityName);
    chip(m_quantityChip)->setName(quantityName);
    chip(m_quantityChip)->setLook(u"shopping_cart"_s, muted);
    // These two dividers show only in compact. When wide, the stretch alone separates the quantity
    // and the mode tag from the left-hand chips.
    m_quantityDivider->setVisible(compact);
    m_modeDivider->setVisible(compact);
    // Any mode other than dashboard or quick entry is tagged "SCAN".
    m_modeTag->setText(mode == BillingMode::dashboard    ? u"GRID"_s
                       : mode == BillingMode::quickEntry ? u"QUICK"_s
                                                         : u"SCAN"_s);
    // With an empty icon the chip gets no left padding and paints no icon.
    chip(m_modeTag)->setLook(QString(), withAlpha(AppTheme::primaryOf(m_page), 0.85));
    m_status->setFixedHeight(compact ? 34 : 28);

    // With no held bills, Recall is hidden. It still remains in `bottomTabStops`.
    m_recall->setVisible(held > 0);
    for (const FooterAction &footerAction : std::as_const(m_footerActions)) {
        QPushButton *action = footerAction.button;
        const QColor own = footerAction.colour;
        // Discount and Estimate have no colour of their own, so they draw in the text colour with
        // a divider-coloured border. Void, Hold and Recall use their own colour, with a border of
        // that colour at 30 %.
        const QColor ink = own.isValid() ? own : c.onSurface;
        const QColor border = own.isValid() ? withAlpha(own, 0.3) : c.divider;
        styleAction(action, footerAction.icon, ink, border, c);
        if (action == m_recall)
            action->setText(compact ? QString::number(held) : u"Recall ("_s + QString::number(held) + u")"_s);
        else
            action->setText(compact ? QString() : action->accessibleName());
    }
    // The footer is 44 px tall in compact and 48 px when wide.
    m_footer->setFixedHeight(compact ? 44 : 48);
}
