/*
 * Builds billing's two settings sections and registers them with a settings registry. The table
 * card mirrors two notifiers: one render step re-reads both whenever either changes, and a user
 * toggle writes back to the matching notifier. Switching tables off also clears the open bill's
 * table. The numbering section is its own widget; it repaints on mode or language changes and
 * passes a choice to the mode notifier. Registration copies the dependencies once into a shared
 * object that both section factories capture.
 */
#include "features/billing/presentation/billingsettingssections.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/l10n/appstrings.h"
#include "core/logging/applog.h"
#include "core/router/approuter.h"
#include "core/state/applanguage.h"
#include "core/widgets/optioncard.h"
#include "core/widgets/settingsregistry.h"
#include "core/widgets/settingssectioncard.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billnumbermodenotifier.h"
#include "features/billing/domain/billnumberservice.h"

using namespace Qt::Literals::StringLiterals;
using namespace PreferencesUi;

namespace {

// Daily or continuous bill numbers.
class BillNumberSection : public QWidget
{
public:
    BillNumberSection(std::shared_ptr<BillNumberModeNotifier> mode, std::shared_ptr<AppLanguageNotifier> language,
                      bool dark, QWidget *parent)
        : QWidget(parent), m_mode(std::move(mode)), m_language(std::move(language))
    {
        setObjectName(u"billNumberSection"_s);
        // The card's title is empty here and the option titles are empty below; refresh fills all
        // three with text for the current language.
        m_card = addCard(this, u"receipt_long"_s, {}, {}, dark);
        m_daily =
            new OptionCard({}, u"Starts at 1 each calendar day (e.g. #1, #2 … #N)."_s, u"billNumberDaily"_s, dark);
        m_continuous =
            new OptionCard({}, u"Never resets — numbers increase across all days."_s, u"billNumberContinuous"_s, dark);
        m_card->contentLayout()->addWidget(m_daily);
        m_card->contentLayout()->addWidget(m_continuous);
        connect(m_daily, &QPushButton::clicked, this, [this] { choose(BillNumberMode::daily); });
        connect(m_continuous, &QPushButton::clicked, this, [this] { choose(BillNumberMode::continuous); });
        // Repaints on a mode change and on a language change alike, because refresh sets both the
        // texts and the selection.
        const auto refreshThis = [this] { refresh(); };
        connect(m_mode.get(), &Notifier::changed, this, refreshThis);
        connect(m_language.get(), &Notifier::changed, this, refreshThis);
        refresh();
    }

private:
    // The save is started but not awaited. Refresh then re-applies the holder's current mode, so
    // the cards keep showing the stored choice until the holder signals a change.
    void choose(BillNumberMode mode)
    {
        chooseMode(m_mode, mode);
        refresh();
    }

    // The holder refuses to publish a mode it could not store; the cards stay as they were.
    static QCoro::Task<> chooseMode(std::shared_ptr<BillNumberModeNotifier> holder, BillNumberMode mode)
    {
        try {
            co_await holder->setMode(mode);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::settings, u"Could not save the numbering mode"_s, AppLog::describe(e));
        }
    }

    // Reads both notifiers fresh on every call, so any trigger (construction, click, mode change,
    // language change) yields the same result.
    void refresh()
    {
        const AppLanguage language = m_language->state();
        m_card->titleLabel()->setText(AppStrings::t(language, u"bill_number"_s));
        m_daily->setTitle(AppStrings::t(language, u"bill_number_daily"_s));
        m_continuous->setTitle(AppStrings::t(language, u"bill_number_continuous"_s));
        const BillNumberMode mode = m_mode->state();
        m_daily->setSelected(mode == BillNumberMode::daily);
        m_continuous->setSelected(mode == BillNumberMode::continuous);
    }

    std::shared_ptr<BillNumberModeNotifier> m_mode;
    std::shared_ptr<AppLanguageNotifier> m_language;
    SettingsSectionCard *m_card;
    OptionCard *m_daily;
    OptionCard *m_continuous;
};

} // namespace

namespace BillingSettingsSections {

QWidget *tableManagement(const BillingSettingsDeps &deps, bool dark, QWidget *parent)
{
    auto *card = new SettingsSectionCard(u"restaurant"_s, u"Table management"_s,
                                         u"Assign tables on bills, track occupied/available, and print table on KOT."_s,
                                         dark, parent);
    QCheckBox *enabled = card->addTrailingSwitch(u"tableManagementSwitch"_s);

    // Holds the rows that matter only while tables are on; render hides it as a whole.
    auto *details = new QWidget;
    auto *detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    const SettingsSection::SwitchRow autoStatus = SettingsSection::switchRow(
        u"Auto-update table status"_s,
        u"Occupied when selected on a bill; available again after checkout or clearing the cart."_s, dark,
        u"tableAutoStatusSwitch"_s, details);
    detailColumn->addWidget(autoStatus.row);
    QPushButton *manage = SettingsSection::linkRow(
        u"Manage tables"_s, u"Add, rename, delete, and set occupied or available"_s, dark, details);
    manage->setObjectName(u"manageTablesRow"_s);
    detailColumn->addWidget(manage);
    card->contentLayout()->addWidget(details);

    // Copies of the shared pointers are captured by the lambdas below, since the callbacks outlive
    // the deps reference.
    const std::shared_ptr<TableManagementEnabledNotifier> tables = deps.tablesEnabled;
    const std::shared_ptr<TableAutoStatusNotifier> tableAutoStatus = deps.tableAutoStatus;
    auto render = [tables, tableAutoStatus, enabled, details, autoStatus] {
        const bool on = tables->state();
        // Blocks toggled so that mirroring the stored state does not call setEnabled again.
        const QSignalBlocker block(enabled);
        enabled->setChecked(on);
        // Shows or hides the detail rows with the same flag that sets the main switch.
        details->setVisible(on);
        const QSignalBlocker blockAuto(autoStatus.toggle);
        autoStatus.toggle->setChecked(tableAutoStatus->state());
    };
    render();
    QObject::connect(tables.get(), &Notifier::changed, card, render);
    QObject::connect(tableAutoStatus.get(), &Notifier::changed, card, render);

    // selectedTable is called only when the switch is flipped, so the table notifier is fetched at
    // that time and not when the card is built.
    QObject::connect(enabled, &QCheckBox::toggled, card, [tables, selectedTable = deps.selectedTable](bool on) {
        // A captureless lambda coroutine invoked at once: its arguments are copied into the frame,
        // so it needs nothing from the enclosing slot once it suspends.
        [](std::shared_ptr<TableManagementEnabledNotifier> tables,
           std::shared_ptr<SelectedBillingTableNotifier> selected, bool on) -> QCoro::Task<> {
            co_await tables->setEnabled(on);
            // Without tables the open bill keeps no table.
            if (on)
                co_return;
            // Runs only when switching off; a failure to clear is logged, and the tables stay off.
            try {
                co_await selected->select(std::nullopt);
            } catch (const std::exception &e) {
                AppLog::w(LogTag::settings, u"Could not clear the bill's table"_s, AppLog::describe(e));
            }
        }(tables, selectedTable(), on);
    });
    QObject::connect(autoStatus.toggle, &QCheckBox::toggled, card,
                     [tableAutoStatus](bool on) { tableAutoStatus->setEnabled(on); });
    QObject::connect(manage, &QPushButton::clicked, card, [card] {
        // With no router found above the card, the click does nothing.
        if (AppRouter *router = AppRouter::of(card))
            router->push(u"/table-management"_s);
    });
    return card;
}

QWidget *billNumber(const BillingSettingsDeps &deps, bool dark, QWidget *parent)
{
    return new BillNumberSection(deps.billNumberMode, deps.language, dark, parent);
}

} // namespace BillingSettingsSections

void registerBillingSettingsSections(SettingsRegistry &registry, BillingSettingsDeps deps)
{
    using namespace BillingSettingsSections;
    // One immutable copy is shared by both factories, so each section built later, however many
    // times, reads the same notifiers.
    const auto shared = std::make_shared<const BillingSettingsDeps>(std::move(deps));
    registry.add({SettingsTab::general, 4, u"Table management"_s, u"Configure dining tables for restaurant billing."_s,
                  u"tables"_s, [shared](const SettingsSectionContext &s) { return tableManagement(*shared, s.dark); }});
    registry.add({SettingsTab::preferences, 4, u"Bill numbering"_s,
                  u"Display bill numbers reset daily or run continuously."_s, u"billNumber"_s,
                  [shared](const SettingsSectionContext &s) { return billNumber(*shared, s.dark); }});
}
