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
#include "core/providers/providercontainer.h"
#include "core/state/applanguage.h"
#include "core/state/shopprofile.h"
#include "core/state/staffrole.h"
#include "core/widgets/appicons.h"
#include "core/widgets/apptheme.h"
#include "core/widgets/providerwatch.h"
#include "features/billing/domain/billnumbermodenotifier.h"
#include "features/billing/domain/billnumberservice.h"
#include "features/printing/domain/printsettings.h"
#include "features/settings/presentation/billingpreferencessection.h"
#include "features/settings/presentation/preferenceswidgets.h"
#include "features/settings/presentation/receiptlayoutsection.h"
#include "features/settings/presentation/settingssection.h"

using namespace Qt::Literals::StringLiterals;
using namespace PreferencesUi;

namespace {

QVBoxLayout *bodyLayout(QWidget *body, const QString &objectName)
{
    body->setObjectName(objectName);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

// Print mode, paper width and auto-cut.
class ReceiptOutputSection : public QWidget
{
public:
    ReceiptOutputSection(ProviderContainer &c, bool dark, QWidget *parent)
        : QWidget(parent), m_container(c), m_saver(c.read(shopProfileSaverProvider))
    {
        auto *layout = bodyLayout(this, u"billPrintOutputSection"_s);
        layout->addWidget(SettingsSection::boldLabel(u"Print mode"_s, TextStyle::bodyMedium));
        layout->addWidget(SettingsSection::mutedLabel(
            u"Strict uses PDF layout (Unicode, logos). Raw sends plain ESC/POS text."_s, dark));
        auto *modes = new QHBoxLayout;
        m_strict = choiceButton(u"Strict"_s, u"printModeStrict"_s, dark);
        m_raw = choiceButton(u"Raw"_s, u"printModeRaw"_s, dark);
        modes->addWidget(m_strict);
        modes->addWidget(m_raw);
        layout->addLayout(modes);
        connect(m_strict, &QPushButton::clicked, this, [this] { chooseMode(PrintMode::strict); });
        connect(m_raw, &QPushButton::clicked, this, [this] { chooseMode(PrintMode::raw); });

        layout->addWidget(SettingsSection::divider(dark));
        layout->addWidget(SettingsSection::boldLabel(u"Paper width"_s, TextStyle::bodyMedium));
        layout->addWidget(SettingsSection::mutedLabel(u"Match your thermal roll (58 mm, 80 mm, or 4-inch)."_s, dark));
        auto *widths = new QHBoxLayout;
        const std::pair<const char16_t *, int> choices[] = {{u"80mm", 80}, {u"4-inch", 104}, {u"58mm", 58}};
        for (const auto &[label, mm] : choices) {
            auto *button = choiceButton(QString::fromUtf16(label), u"paperWidth%1"_s.arg(mm), dark);
            widths->addWidget(button);
            m_widths.push_back({button, mm});
            connect(button, &QPushButton::clicked, this, [this, mm] { chooseWidth(mm); });
        }
        layout->addLayout(widths);

        layout->addWidget(SettingsSection::divider(dark));
        const SettingsSection::SwitchRow autoCut = SettingsSection::switchRow(
            u"Auto-cut after print"_s,
            u"Send a paper cut command when the receipt finishes (if your printer supports it)."_s, dark,
            u"autoCutSwitch"_s);
        layout->addWidget(autoCut.row);
        m_autoCut = autoCut.toggle;
        connect(m_autoCut, &QCheckBox::clicked, this, [this](bool on) {
            m_container.read(autoCutProvider)->setEnabled(on);
            refresh();
        });

        const auto refreshThis = [this] { refresh(); };
        watchNotifier(c, printModeProvider, this, refreshThis);
        watchNotifier(c, paperWidthProvider, this, refreshThis);
        watchNotifier(c, autoCutProvider, this, refreshThis);
        refresh();
    }

private:
    void chooseMode(PrintMode mode)
    {
        m_container.read(printModeProvider)->setMode(mode);
        refresh();
    }

    void chooseWidth(int mm)
    {
        m_container.read(paperWidthProvider)->setWidth(mm);
        // A 58 mm roll has no room for a tax column; switching back to a wider roll leaves it off.
        if (mm == 58 && m_container.read(shopProfileProvider)->state().receiptShowTaxColumn)
            m_saver->save([](const ShopProfile &p) { return p.copyWith({.receiptShowTaxColumn = false}); });
        refresh();
    }

    void refresh()
    {
        const PrintMode mode = m_container.read(printModeProvider)->state();
        m_strict->setChecked(mode == PrintMode::strict);
        m_raw->setChecked(mode == PrintMode::raw);
        const int width = m_container.read(paperWidthProvider)->state();
        for (const auto &[button, mm] : m_widths)
            button->setChecked(width == mm);
        m_autoCut->setChecked(m_container.read(autoCutProvider)->state());
    }

    ProviderContainer &m_container;
    std::shared_ptr<ShopProfileSaver> m_saver;
    QPushButton *m_strict;
    QPushButton *m_raw;
    std::vector<std::pair<QPushButton *, int>> m_widths;
    QCheckBox *m_autoCut;
};

// Daily or continuous bill numbers.
class BillNumberSection : public QWidget
{
public:
    BillNumberSection(ProviderContainer &c, bool dark, QWidget *parent) : QWidget(parent), m_container(c)
    {
        setObjectName(u"billNumberSection"_s);
        m_card = addCard(this, u"receipt_long"_s, {}, {}, dark);
        m_daily =
            new OptionCard({}, u"Starts at 1 each calendar day (e.g. #1, #2 … #N)."_s, u"billNumberDaily"_s, dark);
        m_continuous =
            new OptionCard({}, u"Never resets — numbers increase across all days."_s, u"billNumberContinuous"_s, dark);
        m_card->contentLayout()->addWidget(m_daily);
        m_card->contentLayout()->addWidget(m_continuous);
        connect(m_daily, &QPushButton::clicked, this, [this] { choose(BillNumberMode::daily); });
        connect(m_continuous, &QPushButton::clicked, this, [this] { choose(BillNumberMode::continuous); });
        const auto refreshThis = [this] { refresh(); };
        watchNotifier(c, billNumberModeProvider, this, refreshThis);
        watchNotifier(c, appLanguageProvider, this, refreshThis);
        refresh();
    }

private:
    void choose(BillNumberMode mode)
    {
        chooseMode(m_container.read(billNumberModeProvider), mode);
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

    void refresh()
    {
        const AppLanguage language = m_container.read(appLanguageProvider)->state();
        m_card->titleLabel()->setText(AppStrings::t(language, u"bill_number"_s));
        m_daily->setTitle(AppStrings::t(language, u"bill_number_daily"_s));
        m_continuous->setTitle(AppStrings::t(language, u"bill_number_continuous"_s));
        const BillNumberMode mode = m_container.read(billNumberModeProvider)->state();
        m_daily->setSelected(mode == BillNumberMode::daily);
        m_continuous->setSelected(mode == BillNumberMode::continuous);
    }

    ProviderContainer &m_container;
    SettingsSectionCard *m_card;
    OptionCard *m_daily;
    OptionCard *m_continuous;
};

// The interface language.
class AppLanguageSection : public QWidget
{
public:
    AppLanguageSection(ProviderContainer &c, bool dark, QWidget *parent) : QWidget(parent), m_container(c)
    {
        setObjectName(u"appLanguageSection"_s);
        m_card = addCard(this, u"settings"_s, {}, u"Applies to settings labels and common UI text"_s, dark);
        m_list = new QComboBox;
        m_list->setObjectName(u"appLanguageList"_s);
        m_list->setFixedSize(200, 40);
        m_list->setMaxVisibleItems(7); // about 280 pixels of menu
        for (const AppLanguage language : allAppLanguages())
            m_list->addItem(appLanguageLabel(language), appLanguageCode(language));
        m_card->setTrailing(m_list);
        connect(m_list, &QComboBox::activated, this,
                [this](int index) { choose(m_container.read(appLanguageProvider), allAppLanguages().value(index)); });
        watchNotifier(c, appLanguageProvider, this, [this] { refresh(); });
        refresh();
    }

private:
    static QCoro::Task<> choose(std::shared_ptr<AppLanguageNotifier> holder, AppLanguage language)
    {
        // A language that could not be stored is not published; the list shows the old one again.
        try {
            co_await holder->setLanguage(language);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::settings, u"Could not save the language"_s, AppLog::describe(e));
            emit holder->changed();
        }
    }

    void refresh()
    {
        const AppLanguage language = m_container.read(appLanguageProvider)->state();
        m_card->titleLabel()->setText(AppStrings::t(language, u"app_language"_s));
        m_list->setAccessibleName(m_card->titleLabel()->text());
        m_list->setCurrentIndex(int(allAppLanguages().indexOf(language)));
    }

    ProviderContainer &m_container;
    SettingsSectionCard *m_card;
    QComboBox *m_list;
};

// Kitchen tickets on or off, and whether checkout prints one.
class KotSection : public QWidget
{
public:
    KotSection(ProviderContainer &c, bool dark, QWidget *parent) : QWidget(parent), m_container(c)
    {
        setObjectName(u"kotSection"_s);
        m_card =
            addCard(this, u"restaurant"_s, {}, u"Shows Send KOT in the cart and enables kitchen printing."_s, dark);
        m_enabled = m_card->addTrailingSwitch(u"kotEnabledSwitch"_s);
        m_autoRow = new QWidget;
        auto *autoLayout = new QVBoxLayout(m_autoRow);
        autoLayout->setContentsMargins(0, 0, 0, 0);
        autoLayout->addWidget(SettingsSection::divider(dark));
        // The row's title follows the language.
        const SettingsSection::SwitchRow onCheckout =
            SettingsSection::switchRow({}, u"Automatically print a kitchen ticket when a bill is completed."_s, dark,
                                       u"kotPrintOnCheckoutSwitch"_s);
        autoLayout->addWidget(onCheckout.row);
        m_onCheckout = onCheckout.toggle;
        m_onCheckoutTitle = onCheckout.title;
        m_card->contentLayout()->addWidget(m_autoRow);
        connect(m_enabled, &QCheckBox::clicked, this, [this](bool on) {
            m_container.read(kotEnabledProvider)->setEnabled(on);
            refresh();
        });
        connect(m_onCheckout, &QCheckBox::clicked, this, [this](bool on) {
            m_container.read(kotPrintOnCheckoutProvider)->setEnabled(on);
            refresh();
        });
        const auto refreshThis = [this] { refresh(); };
        watchNotifier(c, kotEnabledProvider, this, refreshThis);
        watchNotifier(c, kotPrintOnCheckoutProvider, this, refreshThis);
        watchNotifier(c, appLanguageProvider, this, refreshThis);
        refresh();
    }

private:
    void refresh()
    {
        const AppLanguage language = m_container.read(appLanguageProvider)->state();
        m_card->titleLabel()->setText(AppStrings::t(language, u"kot_enable"_s));
        m_enabled->setAccessibleName(m_card->titleLabel()->text());
        const QString autoTitle = AppStrings::t(language, u"kot_auto"_s);
        if (m_onCheckoutTitle)
            m_onCheckoutTitle->setText(autoTitle);
        m_onCheckout->setAccessibleName(autoTitle);
        const bool enabled = m_container.read(kotEnabledProvider)->state();
        m_enabled->setChecked(enabled);
        m_onCheckout->setChecked(m_container.read(kotPrintOnCheckoutProvider)->state());
        m_autoRow->setVisible(enabled);
    }

    ProviderContainer &m_container;
    SettingsSectionCard *m_card;
    QCheckBox *m_enabled;
    QCheckBox *m_onCheckout;
    QLabel *m_onCheckoutTitle;
    QWidget *m_autoRow;
};

// The role recorded for this device. It is only recorded and shown; nothing is refused by it.
class StaffRoleSection : public QWidget
{
public:
    StaffRoleSection(ProviderContainer &c, bool dark, QWidget *parent) : QWidget(parent), m_container(c)
    {
        setObjectName(u"staffRoleSection"_s);
        auto *card = addCard(this, u"people"_s, u"This device is signed in as"_s, {}, dark);
        auto *segments = new QHBoxLayout;
        segments->setSpacing(0);
        m_admin = choiceButton(u"Admin"_s, u"staffRoleAdmin"_s, dark);
        m_cashier = choiceButton(u"Cashier"_s, u"staffRoleCashier"_s, dark);
        m_admin->setIcon(AppIcons::icon(u"people"_s, Qt::gray));
        m_cashier->setIcon(AppIcons::icon(u"point_of_sale"_s, Qt::gray));
        segments->addWidget(m_admin);
        segments->addWidget(m_cashier);
        card->contentLayout()->addLayout(segments);
        connect(m_admin, &QPushButton::clicked, this, [this] { choose(StaffRole::admin); });
        connect(m_cashier, &QPushButton::clicked, this, [this] { choose(StaffRole::cashier); });
        watchNotifier(c, staffRoleProvider, this, [this] { refresh(); });
        refresh();
    }

private:
    void choose(StaffRole role)
    {
        m_container.read(staffRoleProvider)->setRole(role);
        refresh();
    }

    void refresh()
    {
        const StaffRole role = m_container.read(staffRoleProvider)->state();
        m_admin->setChecked(role == StaffRole::admin);
        m_cashier->setChecked(role == StaffRole::cashier);
    }

    ProviderContainer &m_container;
    QPushButton *m_admin;
    QPushButton *m_cashier;
};

} // namespace

namespace PreferencesSections {

QWidget *billPrintOutput(ProviderContainer &c, bool dark, QWidget *parent)
{
    return new ReceiptOutputSection(c, dark, parent);
}

QWidget *receiptPrintPreferences(ProviderContainer &c, bool dark, QWidget *parent)
{
    return new ReceiptLayoutSection(c, dark, parent);
}

QWidget *billing(ProviderContainer &c, bool dark, QWidget *parent)
{
    return new BillingPreferencesSection(c, dark, parent);
}

QWidget *billNumber(ProviderContainer &c, bool dark, QWidget *parent)
{
    return new BillNumberSection(c, dark, parent);
}

QWidget *appLanguage(ProviderContainer &c, bool dark, QWidget *parent)
{
    return new AppLanguageSection(c, dark, parent);
}

QWidget *kot(ProviderContainer &c, bool dark, QWidget *parent)
{
    return new KotSection(c, dark, parent);
}

QWidget *staffRole(ProviderContainer &c, bool dark, QWidget *parent)
{
    return new StaffRoleSection(c, dark, parent);
}

} // namespace PreferencesSections
