/*
 * Builds the Preferences tab's language and staff role sections and hands the billing section to
 * BillingPreferencesSection. Each section reads its notifier's state in refresh and calls refresh
 * on every changed signal, so its controls show only what the notifier holds. A language choice is
 * stored through the asynchronous setLanguage. A role choice sets the role directly and redraws at
 * once.
 */
#include "features/settings/presentation/preferencessections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "core/l10n/appstrings.h"
#include "core/logging/applog.h"
#include "core/look/appthemecolors.h"
#include "core/state/applanguage.h"
#include "core/state/staffrole.h"
#include "core/widgets/appicons.h"
#include "core/widgets/optioncard.h"
#include "core/widgets/settingssectioncard.h"
#include "features/settings/presentation/billingpreferencessection.h"
#include "features/settings/presentation/settingsdeps.h"

using namespace Qt::Literals::StringLiterals;
using namespace PreferencesUi;

namespace {

// The interface language.
class AppLanguageSection : public QWidget
{
public:
    AppLanguageSection(std::shared_ptr<AppLanguageNotifier> language, bool dark, QWidget *parent)
        : QWidget(parent), m_language(std::move(language))
    {
        setObjectName(u"appLanguageSection"_s);
        // The title is left empty here; refresh fills it with the label translated into the
        // current language.
        m_card = addCard(this, u"settings"_s, {}, u"Applies to settings labels and common UI text"_s, dark);
        m_list = new QComboBox;
        m_list->setObjectName(u"appLanguageList"_s);
        m_list->setFixedSize(200, 40);
        m_list->setMaxVisibleItems(7); // about 280 pixels of menu
        // Items are added in allAppLanguages order, so a combo index equals a list index; both
        // choose and refresh rely on this.
        for (const AppLanguage language : allAppLanguages())
            m_list->addItem(appLanguageLabel(language), appLanguageCode(language));
        m_card->setTrailing(m_list);
        connect(m_list, &QComboBox::activated, this,
                [this](int index) { choose(m_language, allAppLanguages().value(index)); });
        connect(m_language.get(), &Notifier::changed, this, [this] { refresh(); });
        refresh();
    }

private:
    // Static and taking the holder by value, so the holder stays alive for the whole wait even if
    // the section is destroyed meanwhile.
    static QCoro::Task<> choose(std::shared_ptr<AppLanguageNotifier> holder, AppLanguage language)
    {
        // A language that could not be stored is not published; the list shows the old one again.
        try {
            co_await holder->setLanguage(language);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::settings, u"Could not save the language"_s, AppLog::describe(e));
            // Emitting changed makes every listening section refresh and select the stored
            // language again.
            emit holder->changed();
        }
    }

    void refresh()
    {
        const AppLanguage language = m_language->state();
        m_card->titleLabel()->setText(AppStrings::t(language, u"app_language"_s));
        m_list->setAccessibleName(m_card->titleLabel()->text());
        m_list->setCurrentIndex(int(allAppLanguages().indexOf(language)));
    }

    std::shared_ptr<AppLanguageNotifier> m_language;
    SettingsSectionCard *m_card;
    QComboBox *m_list;
};

// The role recorded for this device. It is only recorded and shown; nothing is refused by it.
class StaffRoleSection : public QWidget
{
public:
    StaffRoleSection(std::shared_ptr<StaffRoleNotifier> role, bool dark, QWidget *parent)
        : QWidget(parent), m_role(std::move(role))
    {
        setObjectName(u"staffRoleSection"_s);
        auto *card = addCard(this, u"people"_s, u"This device is signed in as"_s, {}, dark);
        auto *segments = new QHBoxLayout;
        segments->setSpacing(0);
        m_admin = choiceButton(u"Admin"_s, u"staffRoleAdmin"_s, dark);
        m_cashier = choiceButton(u"Cashier"_s, u"staffRoleCashier"_s, dark);
        m_admin->setIcon(AppIcons::icon(u"people"_s, ThemeColors::softGrey));
        m_cashier->setIcon(AppIcons::icon(u"point_of_sale"_s, ThemeColors::softGrey));
        segments->addWidget(m_admin);
        segments->addWidget(m_cashier);
        card->contentLayout()->addLayout(segments);
        connect(m_admin, &QPushButton::clicked, this, [this] { choose(StaffRole::admin); });
        connect(m_cashier, &QPushButton::clicked, this, [this] { choose(StaffRole::cashier); });
        connect(m_role.get(), &Notifier::changed, this, [this] { refresh(); });
        refresh();
    }

private:
    void choose(StaffRole role)
    {
        m_role->setRole(role);
        // A click toggles the clicked button's own checked state, so both buttons are set again
        // from the stored role; clicking the already checked button leaves it checked.
        refresh();
    }

    void refresh()
    {
        const StaffRole role = m_role->state();
        m_admin->setChecked(role == StaffRole::admin);
        m_cashier->setChecked(role == StaffRole::cashier);
    }

    std::shared_ptr<StaffRoleNotifier> m_role;
    QPushButton *m_admin;
    QPushButton *m_cashier;
};

} // namespace

namespace PreferencesSections {

QWidget *billing(const BillingPreferencesDeps &deps, bool dark, QWidget *parent)
{
    return new BillingPreferencesSection(deps, dark, parent);
}

QWidget *appLanguage(std::shared_ptr<AppLanguageNotifier> language, bool dark, QWidget *parent)
{
    return new AppLanguageSection(std::move(language), dark, parent);
}

QWidget *staffRole(std::shared_ptr<StaffRoleNotifier> role, bool dark, QWidget *parent)
{
    return new StaffRoleSection(std::move(role), dark, parent);
}

} // namespace PreferencesSections
