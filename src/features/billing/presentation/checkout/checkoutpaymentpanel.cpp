/*
 * Builds the checkout page's right column and turns its taps into signals; it holds no payment
 * state of its own. The constructor lays out the method grid, the UPI panel, an eleven-key keypad
 * with backspace, a quick cash column and a clear button. The page calls showMethods, showUpi and
 * showCash on each render. showMethods rebuilds the tiles only when the method list changed and
 * restyles them only when the look changed; otherwise it just updates each tile's checked state
 * and icon.
 */
#include "features/billing/presentation/checkout/checkoutpaymentpanel.h"

#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/widgets/appicons.h"
#include "features/billing/domain/paymentmode.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A method's icon by its trimmed, lower-cased text.
QString methodIcon(const QString &method)
{
    // Unknown methods get the generic payments icon; for example " Card " becomes "card" and maps
    // to credit_card.
    const QString key = method.trimmed().toLower();
    if (key == u"cash")
        return u"payments"_s;
    if (key == u"card")
        return u"credit_card"_s;
    if (key == u"upi")
        return u"qr_code"_s;
    return u"payments"_s;
}

} // namespace

QLabel *checkoutHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"font-size: 11px; font-weight: 700; letter-spacing: 1px; color: palette(mid);"_s);
    return label;
}

CheckoutPaymentPanel::CheckoutPaymentPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"checkoutPaymentPanel"_s);
    auto *r = new QVBoxLayout(this);

    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(checkoutHeading(u"SELECT PAYMENT METHOD"_s, this));
    r->addWidget(new QLabel(u"Configured in Settings ? Payment Settings"_s, this));
    m_methodBox = new QWidget(this);
    m_methodBox->setObjectName(u"paymentMethodTiles"_s);
    m_methodGrid = new QGridLayout(m_methodBox);
    m_methodGrid->setContentsMargins(0, 0, 0, 0);
    m_methodGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    r->addWidget(m_methodBox);

    m_upiPanel = new QFrame(this);
    m_upiPanel->setObjectName(u"upiPanel"_s);
    m_upiPanel->setFrameShape(QFrame::StyledPanel);
    auto *u = new QVBoxLayout(m_upiPanel);
    m_upiTitle = new QLabel(m_upiPanel);
    m_upiTitle->setObjectName(u"upiPanelTitle"_s);
    m_upiTitle->setStyleSheet(u"font-weight: 700;"_s);
    m_upiId = new QLabel(m_upiPanel);
    m_upiId->setObjectName(u"upiIdText"_s);
    m_upiId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_upiId->setStyleSheet(u"font-size: 20px; font-weight: 700;"_s);
    m_upiHint = new QLabel(m_upiPanel);
    m_upiHint->setObjectName(u"upiHint"_s);
    m_upiHint->setWordWrap(true);
    u->addWidget(m_upiTitle);
    u->addWidget(m_upiId);
    u->addWidget(m_upiHint);
    r->addWidget(m_upiPanel);

    auto *padRow = new QHBoxLayout;
    padRow->setSpacing(20);
    auto *keypad = new QGridLayout;
    // Keys are placed by index: row i/3, column i%3. So 1 to 9 fill rows 0 to 2, "." lands at
    // (3,0) and "0" at (3,1), which leaves (3,2) for backspace.
    const QStringList keys = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"."_s, u"0"_s};
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys.at(i);
        auto *button = new QPushButton(key, this);
        // rebuildMethodTiles looks up keypad_1 by this name to finish the tab chain, so renaming
        // it breaks the tab order.
        button->setObjectName(key == u"." ? u"keypad_dot"_s : u"keypad_"_s + key);
        button->setAccessibleName(key == u"." ? u"Decimal point"_s : key);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setMinimumHeight(40);
        button->setStyleSheet(u"font-size: 20px;"_s);
        // Each button captures its own key text by value, so one slot shape serves every key.
        connect(button, &QPushButton::clicked, this, [this, key] { emit keyTapped(key); });
        keypad->addWidget(button, i / 3, i % 3);
    }
    auto *backspace = new QPushButton(u"⌫"_s, this);
    backspace->setObjectName(u"keypad_backspace"_s);
    backspace->setToolTip(u"Backspace"_s);
    backspace->setAccessibleName(u"Backspace"_s);
    backspace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Backspace uses the danger colours so it stands apart from the digit keys.
    backspace->setStyleSheet(u"QPushButton { color: %1; background: %2; font-size: 20px; }"_s.arg(
        MessageColors::danger.name(), MessageColors::dangerTint.name()));
    connect(backspace, &QPushButton::clicked, this, &CheckoutPaymentPanel::backspaceTapped);
    keypad->addWidget(backspace, 3, 2);
    padRow->addLayout(keypad, 1);

    auto *quick = new QVBoxLayout;
    auto *quickBox = new QWidget(this);
    // The quick cash column is fixed at 120 px, and the keypad takes the rest of the row through
    // its stretch of 1.
    quickBox->setFixedWidth(120);
    quickBox->setLayout(quick);
    quick->setContentsMargins(0, 0, 0, 0);
    quick->addWidget(checkoutHeading(u"QUICK CASH"_s, quickBox));
    // Created without text; showCash fills it in once the total is known.
    m_exactButton = new QPushButton(quickBox);
    m_exactButton->setObjectName(u"quickCashExact"_s);
    m_exactButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_exactButton, &QPushButton::clicked, this, &CheckoutPaymentPanel::exactTapped);
    quick->addWidget(m_exactButton, 1);
    // The amounts are whole currency units. The buttons' labels need the currency symbol, so
    // showCash sets them later.
    for (int amount : {10, 20, 50, 100}) {
        auto *button = new QPushButton(quickBox);
        button->setObjectName(u"quickCash%1"_s.arg(amount));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The int amount is widened to the signal's double.
        connect(button, &QPushButton::clicked, this, [this, amount] { emit quickCashTapped(amount); });
        quick->addWidget(button, 1);
        m_quickCashButtons.append({button, amount});
    }
    padRow->addWidget(quickBox);
    r->addLayout(padRow, 1);

    auto *clear = new QPushButton(u"Clear Entry"_s, this);
    clear->setObjectName(u"clearEntryButton"_s);
    clear->setMinimumHeight(40);
    connect(clear, &QPushButton::clicked, this, &CheckoutPaymentPanel::clearTapped);
    r->addWidget(clear);
}

void CheckoutPaymentPanel::showMethods(const QStringList &methods, const QString &chosenMethod, bool dark,
                                       QWidget *tabBefore)
{
    // QStringList comparison checks both values and order, so a reordered list also rebuilds the
    // tiles.
    if (methods != m_tileMethods)
        rebuildMethodTiles(methods, tabBefore);
    // A rebuild resets m_tileLookDark to empty, which never equals a bool, so fresh tiles are
    // always styled in the same call.
    if (m_tileLookDark != dark)
        styleMethodTiles(dark);
    // Indexes line up because rebuildMethodTiles fills m_methodTiles and m_tileMethods together.
    for (qsizetype i = 0; i < m_methodTiles.size(); ++i) {
        QPushButton *tile = m_methodTiles.at(i);
        const QString &method = m_tileMethods.at(i);
        // This is an exact string match, so a chosen method that differs in case or spacing leaves
        // every tile unchecked.
        const bool chosen = method == chosenMethod;
        tile->setChecked(chosen);
        // The chosen tile shows a check mark in the colour that sits on the fill; the others show
        // their method's icon in the primary colour.
        tile->setIcon(AppIcons::icon(chosen ? u"check_circle"_s : methodIcon(method),
                                     chosen ? ThemeColors::onFill : AppTheme::colors(dark).primary));
    }
}

void CheckoutPaymentPanel::showUpi(const std::optional<QString> &title, const QString &upiId)
{
    // The panel's visibility follows the presence of a title; with none, the labels below are left
    // as they were.
    m_upiPanel->setVisible(title.has_value());
    if (!title)
        return;
    m_upiTitle->setText(*title);
    const QString id = upiId.trimmed();
    // The id is trimmed first. When it is empty the id label hides and the hint asks for an id
    // instead.
    m_upiId->setVisible(!id.isEmpty());
    m_upiId->setText(id);
    m_upiHint->setText(id.isEmpty() ? u"Add your UPI ID in Shop Profile (India) to show it here."_s
                                    : u"Customer pays via PhonePe, GPay, Paytm, or any UPI app to this ID."_s);
}

void CheckoutPaymentPanel::showCash(const QString &symbol, double total)
{
    // The exact button shows the total in the same amount text the page uses for the tender.
    const QString exact = paymentAmountText(total);
    m_exactButton->setText(u"Exact\n"_s + exact);
    m_exactButton->setAccessibleName(u"Exact "_s + exact);
    for (const QuickCashButton &quickCash : std::as_const(m_quickCashButtons)) {
        // Labels are the symbol followed by the whole amount, e.g. a symbol and 20 give the symbol
        // then "20".
        quickCash.button->setText(symbol + QString::number(quickCash.amount));
        quickCash.button->setAccessibleName(quickCash.button->text());
    }
}

void CheckoutPaymentPanel::rebuildMethodTiles(const QStringList &methods, QWidget *tabBefore)
{
    // Deleting the old tiles also removes them from the grid before the new ones are added.
    qDeleteAll(m_methodTiles);
    m_methodTiles.clear();
    m_tileMethods = methods;
    // With four tiles per row, the fifth method (index 4) lands at row 1, column 0.
    constexpr int perRow = 4;
    for (int i = 0; i < methods.size(); ++i) {
        const QString method = methods.at(i);
        auto *tile = new QPushButton(method, m_methodBox);
        // The object name uses the trimmed method text, while the label and tooltip keep it as
        // given.
        tile->setObjectName(u"paymentMethod_"_s + method.trimmed());
        tile->setAccessibleName(method);
        tile->setCheckable(true);
        tile->setFixedSize(118, 44);
        tile->setIconSize(QSize(18, 18));
        tile->setToolTip(method);
        connect(tile, &QPushButton::clicked, this, [this, method] { emit methodChosen(method); });
        m_methodGrid->addWidget(tile, i / perRow, i % perRow);
        m_methodTiles.append(tile);
    }
    // Cleared so that showMethods restyles the new tiles in this same call.
    m_tileLookDark.reset();
    // Tiles are created after the left column: put them back in reading order, before the keypad.
    QWidget *previous = tabBefore;
    // The tiles are the box's only direct button children. They are chained after tabBefore in the
    // order found.
    for (QPushButton *tile : m_methodBox->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        setTabOrder(previous, tile);
        previous = tile;
    }
    // The chain then continues into the keypad's first key.
    if (auto *first = findChild<QPushButton *>(u"keypad_1"_s))
        setTabOrder(previous, first);
}

void CheckoutPaymentPanel::styleMethodTiles(bool dark)
{
    // Recorded so that showMethods restyles only when the look actually changes.
    m_tileLookDark = dark;
    const AppColors c = AppTheme::colors(dark);
    // The chosen tile is filled in the accent with a check mark; the others are outlined on the
    // page, so the choice reads at a glance in either look. The focus ring stays its own colour.
    const QString sheet = u"QPushButton { background: transparent; color: %1; border: 2px solid %2; border-radius: 8px;"
                          " font-size: 15px; font-weight: 600; padding: 4px 8px; }"
                          " QPushButton:hover { background: %3; }"
                          " QPushButton:checked { background: %4; color: %6; border: 2px solid %4; font-weight: 800; }"
                          " QPushButton:focus { border: 3px solid %5; }"_s.arg(
                              c.primary.name(), c.primary.name(), AppTheme::primaryTint(dark).name(QColor::HexArgb),
                              c.tertiary.name(), c.onSurface.name(), ThemeColors::onFill.name());
    // One sheet serves every tile; checked and unchecked differ only through its :checked rule.
    for (QPushButton *tile : m_methodBox->findChildren<QPushButton *>())
        tile->setStyleSheet(sheet);
}
