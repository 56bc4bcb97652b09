/*
 * Builds the billing preferences section: an instant-bill card whose switch and row toggle a
 * shared InstantBillNotifier, a row of quick checkout option cards that save the chosen mode into
 * the shop profile through the saver, and a bill-archive block placed below them. The widgets
 * never hold the chosen values themselves. Each click writes to the holder or the profile and then
 * calls refresh, which reads both back and repaints the switch, the icon tint and the selected
 * card. The same refresh runs whenever either notifier reports a change, so changes made elsewhere
 * show here too.
 */
#include "features/settings/presentation/billingpreferencessection.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/logging/applog.h"
#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/state/instantbill.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appicons.h"
#include "core/widgets/optioncard.h"
#include "core/widgets/settingssectioncard.h"
#include "core/widgets/shopprofilesaver.h"
#include "features/settings/presentation/billarchiveblock.h"
#include "features/settings/presentation/settingsdeps.h"

using namespace Qt::Literals::StringLiterals;
using namespace PreferencesUi;

namespace {

// One selectable quick checkout card: the mode it saves, and its title and explanation as UTF-16
// literals that become QStrings when the card is built.
struct QuickCheckoutOption
{
    QuickCheckoutMode mode;
    const char16_t *title;
    const char16_t *explanation;
};

// The entry order is also the card order and the order of m_quickCheckoutCards. refresh pairs card
// i with entry i, so the two must stay in step.
constexpr QuickCheckoutOption kQuickCheckoutOptions[] = {
    {QuickCheckoutMode::askPayment, u"Ask Payment Method", u"Show the payment selection screen (Cash / Card / UPI)"},
    {QuickCheckoutMode::directCash, u"Instant – Cash", u"Skip dialog, record as Cash and open checkout to confirm"},
    {QuickCheckoutMode::directCard, u"Instant – Card", u"Skip dialog, record as Card and open checkout to confirm"},
    {QuickCheckoutMode::directUpi, u"Instant – UPI", u"Skip dialog, record as UPI and open checkout to confirm"},
    {QuickCheckoutMode::directPrint, u"Direct Print", u"Save bill as Cash & print immediately — no screen opens"},
};

// The holder is taken by value, so the shared_ptr is copied into the coroutine frame and keeps the
// notifier alive while the write is suspended. Callers start this task without awaiting it.
QCoro::Task<> toggleInstantBill(std::shared_ptr<InstantBillNotifier> holder)
{
    // The new value is already shown; a failed write keeps it until the next start.
    try {
        co_await holder->toggle();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings, u"Could not save instant bill mode"_s, AppLog::describe(e));
    }
}

} // namespace

// Only the notifiers and the saver are kept as members for later clicks and refreshes;
// deps.archive goes straight to the archive block.
BillingPreferencesSection::BillingPreferencesSection(const BillingPreferencesDeps &deps, bool dark, QWidget *parent)
    : QWidget(parent), m_instantBillHolder(deps.instantBill), m_profile(deps.profile), m_saver(deps.saver), m_dark(dark)
{
    setObjectName(u"billingSection"_s);
    auto *card = addCard(this, u"point_of_sale"_s, u"Instant Bill Mode"_s,
                         u"Skip the full checkout screen — save and print when you tap Quick pay in the cart."_s, dark);
    auto *layout = card->contentLayout();
    // The icon tile is looked up by object name and may not exist, so every later use checks it
    // for null.
    m_instantIcon = card->findChild<QLabel *>(u"sectionIconTile"_s);
    m_instantBill = card->addTrailingSwitch(u"instantBillSwitch"_s);
    // The holder inverts its own value; what the switch reports is not used.
    connect(m_instantBill, &QCheckBox::clicked, this, [this] {
        toggleInstantBill(m_instantBillHolder);
        // refresh reads the holder's state back, so the switch ends up showing the holder's value
        // rather than its own click state.
        refresh();
    });
    // A click anywhere on the instant-bill row toggles it too.
    m_instantRowParts = {card->titleLabel(), card->subtitleLabel()};
    if (m_instantIcon)
        m_instantRowParts.append(m_instantIcon);
    for (QObject *part : m_instantRowParts)
        part->installEventFilter(this);

    layout->addWidget(SettingsSection::divider(dark));
    auto *quickHead = new QHBoxLayout;
    quickHead->addWidget(SettingsSection::boldLabel(u"Quick Checkout Mode"_s, TextStyle::bodyMedium));
    auto *badge = new QLabel(u"F9 shortcut"_s);
    badge->setObjectName(u"quickCheckoutBadge"_s);
    badge->setStyleSheet(u"QLabel{border:1px solid %1;border-radius:6px;padding:1px 6px;font-size:11px;}"_s.arg(
        AppTheme::colors(dark).primary.name()));
    quickHead->addWidget(badge);
    quickHead->addStretch(1);
    layout->addLayout(quickHead);
    layout->addWidget(SettingsSection::mutedLabel(
        u"Controls what the big checkout button (and F9 shortcut) does in the billing screen."_s, dark));
    // Each option gets its own card, named quickCheckout_ followed by toName of its mode, and the
    // card is appended in table order.
    for (const auto &option : kQuickCheckoutOptions) {
        const QString name = toName(option.mode);
        auto *card = new OptionCard(QString::fromUtf16(option.title), QString::fromUtf16(option.explanation),
                                    u"quickCheckout_"_s + name, dark);
        layout->addWidget(card);
        m_quickCheckoutCards.push_back(card);
        // The mode is copied out of the table entry so the lambda owns it instead of referring to
        // the loop variable.
        const QuickCheckoutMode mode = option.mode;
        connect(card, &QPushButton::clicked, this, [this, mode] {
            // The change given to the saver copies the profile it receives and replaces only
            // quickCheckoutMode.
            m_saver->save([mode](const ShopProfile &p) { return p.copyWith({.quickCheckoutMode = mode}); });
            refresh();
        });
    }

    layout->addWidget(SettingsSection::divider(dark));
    layout->addWidget(new BillArchiveBlock(deps.archive, dark, this));

    // Both notifiers repaint the whole section. The connections use this as their context, so they
    // end when the section is destroyed.
    const auto refreshThis = [this] { refresh(); };
    connect(m_instantBillHolder.get(), &Notifier::changed, this, refreshThis);
    connect(m_profile.get(), &Notifier::changed, this, refreshThis);
    // This first refresh fills the switch, the icon and the cards before any change arrives.
    refresh();
}

BillingPreferencesSection::~BillingPreferencesSection() = default;

// A mouse release on a row part toggles exactly as the switch does, and returning true stops the
// label from handling it further. Other events, including the press, and other watched objects go
// to the base filter.
bool BillingPreferencesSection::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_instantRowParts.contains(watched)) {
        toggleInstantBill(m_instantBillHolder);
        refresh();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Sets every piece of shown state from the two notifiers and nothing else, so it can run any
// number of times in a row.
void BillingPreferencesSection::refresh()
{
    const bool instant = m_instantBillHolder->state();
    // setChecked does not emit clicked, so repainting the switch never starts another toggle.
    m_instantBill->setChecked(instant);
    // The tile's icon is lit while the mode is on.
    if (m_instantIcon)
        m_instantIcon->setPixmap(AppIcons::pixmap(
            u"point_of_sale"_s, instant ? AppTheme::colors(m_dark).primary : ThemeColors::softGrey, 22));
    // Exactly one card is selected when the current mode is among the five table entries; for any
    // other mode, no card is.
    const QuickCheckoutMode current = m_profile->state().quickCheckoutMode;
    for (std::size_t i = 0; i < m_quickCheckoutCards.size(); ++i)
        m_quickCheckoutCards[i]->setSelected(kQuickCheckoutOptions[i].mode == current);
}
