/*
 * Builds the printing sections of the settings screen and registers them. The receipt output and
 * KOT sections are private widgets. Each writes a choice to its holder, then redraws every control
 * from the holders, and it also redraws whenever a holder reports a change. The receipt layout
 * section comes from receiptLayoutDeps. The printer section is a status card and a health card,
 * both redrawn from the printer status holder, plus a test print that resolves the connected
 * printer when pressed. registerPrintingSettingsSections shares one copy of the deps among the
 * four builders.
 */
#include "features/printing/presentation/printingsettingssections.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

#include "core/l10n/appstrings.h"
#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/providers/providercontainer.h"
#include "core/router/approuter.h"
#include "core/state/applanguage.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/optioncard.h"
#include "core/widgets/responsivelayout.h"
#include "core/widgets/settingsregistry.h"
#include "core/widgets/settingssectioncard.h"
#include "core/widgets/shopprofilesaver.h"
#include "core/widgets/viewjob.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/presentation/receiptlayoutsection.h"

using namespace Qt::Literals::StringLiterals;
using namespace PreferencesUi;

namespace {

// The name serves as both the object name and the selector, so the rule styles only the card frame
// and not its children. Only the border keeps an alpha channel, because name() without HexArgb
// drops it.
QFrame *printerPlainCard(const QString &name, const QColor &background, const QColor &border, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    card->setStyleSheet(u"#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }"_s.arg(
        name, background.name(), border.name(QColor::HexArgb)));
    return card;
}

// Gives the section body zero margins and 8-pixel spacing between rows.
QVBoxLayout *outputBodyLayout(QWidget *body, const QString &objectName)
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
    // m_saver is copied out of m_deps after the move. This works only because m_deps is declared
    // before m_saver, and members are initialised in declaration order.
    ReceiptOutputSection(ReceiptOutputDeps deps, bool dark, QWidget *parent)
        : QWidget(parent), m_deps(std::move(deps)), m_saver(m_deps.saver)
    {
        auto *layout = outputBodyLayout(this, u"billPrintOutputSection"_s);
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
        // The label is what the roll is called, and the number is the width stored, in
        // millimetres. Example: "4-inch" stores 104, and its button is named paperWidth104.
        const std::pair<const char16_t *, int> choices[] = {{u"80mm", 80}, {u"4-inch", 104}, {u"58mm", 58}};
        for (const auto &[label, mm] : choices) {
            auto *button = choiceButton(QString::fromUtf16(label), u"paperWidth%1"_s.arg(mm), dark);
            widths->addWidget(button);
            // Each button is kept with its width so that refresh can check the one matching the
            // stored width. A stored width outside this list leaves no button checked.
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
        // This listens to clicked rather than toggled: the setChecked calls in refresh emit no
        // clicked, so redrawing never writes back to the holder.
        connect(m_autoCut, &QCheckBox::clicked, this, [this](bool on) {
            m_deps.autoCut->setEnabled(on);
            refresh();
        });

        const auto refreshThis = [this] { refresh(); };
        // Changes made through these holders by any other code also redraw this section.
        connect(m_deps.printMode.get(), &Notifier::changed, this, refreshThis);
        connect(m_deps.paperWidth.get(), &Notifier::changed, this, refreshThis);
        connect(m_deps.autoCut.get(), &Notifier::changed, this, refreshThis);
        refresh();
    }

private:
    void chooseMode(PrintMode mode)
    {
        // The click has already flipped this button. refresh then sets both mode buttons from the
        // stored mode, so only the chosen one stays checked.
        m_deps.printMode->setMode(mode);
        refresh();
    }

    void chooseWidth(int mm)
    {
        m_deps.paperWidth->setWidth(mm);
        // A 58 mm roll has no room for a tax column; switching back to a wider roll leaves it off.
        if (mm == 58 && m_deps.profile->state().receiptShowTaxColumn)
            m_saver->save([](const ShopProfile &p) { return p.copyWith({.receiptShowTaxColumn = false}); });
        refresh();
    }

    void refresh()
    {
        // refresh only reads the holders and sets the checked states; it never writes to a holder.
        const PrintMode mode = m_deps.printMode->state();
        m_strict->setChecked(mode == PrintMode::strict);
        m_raw->setChecked(mode == PrintMode::raw);
        const int width = m_deps.paperWidth->state();
        for (const auto &[button, mm] : m_widths)
            button->setChecked(width == mm);
        m_autoCut->setChecked(m_deps.autoCut->state());
    }

    ReceiptOutputDeps m_deps;
    std::shared_ptr<ShopProfileSaver> m_saver;
    QPushButton *m_strict;
    QPushButton *m_raw;
    std::vector<std::pair<QPushButton *, int>> m_widths;
    QCheckBox *m_autoCut;
};

// Kitchen tickets on or off, and whether checkout prints one.
class KotSection : public QWidget
{
public:
    KotSection(KotSectionDeps deps, bool dark, QWidget *parent) : QWidget(parent), m_deps(std::move(deps))
    {
        setObjectName(u"kotSection"_s);
        // The card's title is passed empty; refresh fills it in the current language.
        m_card =
            addCard(this, u"restaurant"_s, {}, u"Shows Send KOT in the cart and enables kitchen printing."_s, dark);
        m_enabled = m_card->addTrailingSwitch(u"kotEnabledSwitch"_s);
        // Created without a parent. Adding it to the card's content layout later reparents it into
        // the card.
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
            m_deps.enabled->setEnabled(on);
            refresh();
        });
        connect(m_onCheckout, &QCheckBox::clicked, this, [this](bool on) {
            m_deps.onCheckout->setEnabled(on);
            refresh();
        });
        const auto refreshThis = [this] { refresh(); };
        connect(m_deps.enabled.get(), &Notifier::changed, this, refreshThis);
        connect(m_deps.onCheckout.get(), &Notifier::changed, this, refreshThis);
        connect(m_deps.language.get(), &Notifier::changed, this, refreshThis);
        refresh();
    }

private:
    void refresh()
    {
        const AppLanguage language = m_deps.language->state();
        m_card->titleLabel()->setText(AppStrings::t(language, u"kot_enable"_s));
        m_enabled->setAccessibleName(m_card->titleLabel()->text());
        const QString autoTitle = AppStrings::t(language, u"kot_auto"_s);
        // When the row has no title label, only the switch's accessible name carries the text.
        if (m_onCheckoutTitle)
            m_onCheckoutTitle->setText(autoTitle);
        m_onCheckout->setAccessibleName(autoTitle);
        const bool enabled = m_deps.enabled->state();
        m_enabled->setChecked(enabled);
        m_onCheckout->setChecked(m_deps.onCheckout->state());
        // The on-checkout row is hidden while kitchen tickets are off. Its stored value is kept
        // and shows again when they are turned back on.
        m_autoRow->setVisible(enabled);
    }

    KotSectionDeps m_deps;
    SettingsSectionCard *m_card;
    QCheckBox *m_enabled;
    QCheckBox *m_onCheckout;
    QLabel *m_onCheckoutTitle;
    QWidget *m_autoRow;
};

} // namespace

namespace PrintingSettingsSections {

// The registry's builders call these functions with no parent, so the returned widget belongs to
// whoever inserts it.
QWidget *billPrintOutput(const PrintingSettingsDeps &deps, bool dark, QWidget *parent)
{
    return new ReceiptOutputSection(deps.output, dark, parent);
}

QWidget *receiptPrintPreferences(const PrintingSettingsDeps &deps, bool dark, QWidget *parent)
{
    return new ReceiptLayoutSection(deps.layout, dark, parent);
}

QWidget *kot(const PrintingSettingsDeps &deps, bool dark, QWidget *parent)
{
    return new KotSection(deps.kot, dark, parent);
}

ReceiptLayoutDeps receiptLayoutDeps(ProviderContainer &c)
{
    // As with any designated initialiser, these fields must stay in the declaration order of
    // ReceiptLayoutDeps and its preview member.
    return ReceiptLayoutDeps{.preview = {.profile = c.read(shopProfileProvider),
                                         .paperWidth = c.read(paperWidthProvider),
                                         .printMode = c.read(printModeProvider),
                                         .money = c.read(currencyFormatterProvider),
                                         .theme = c.read(themeModeProvider)},
                             .saver = c.read(shopProfileSaverProvider)};
}

QCoro::Task<> printTestReceipt(std::shared_ptr<ConnectedPrinter> printer, PrinterStatus status, QWidget *shownBy)
{
    // printer must not be null, because it is dereferenced without a check. The status is moved
    // into the test page job.
    auto printing = printer->printTestPage(std::move(status));
    // The snackbars come from the two handlers. The first gets whether the page was sent; the
    // second gets an error text produced by viewJobErrorText.
    auto answered = answerView(
        shownBy, std::move(printing),
        [](bool sent) {
            // Counted as connected, but there is no transport to send to: nothing was printed.
            if (!sent) {
                showAppSnackBar(u"Error printing: No printer connected"_s, MessageColors::danger,
                                std::chrono::seconds(4));
                return;
            }
            showAppSnackBar(u"Test receipt sent to printer"_s, MessageColors::success, std::chrono::seconds(4));
        },
        [](const QString &error) {
            showAppSnackBar(u"Error printing: "_s + error, MessageColors::danger, std::chrono::seconds(4));
        },
        &viewJobErrorText);
    // The task completes when answerView's task completes.
    co_await std::move(answered);
}

QWidget *printer(const PrinterSectionDeps &deps, bool dark, QWidget *parent)
{
    const AppColors colours = AppTheme::colors(dark);
    auto *body = new QWidget(parent);
    // A QBoxLayout rather than a QHBoxLayout, so that render can switch its direction between a
    // row and a column.
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);

    // Receipt Printer: the status panel and where the print options live.
    QFrame *left = printerPlainCard(u"receiptPrinterCard"_s, colours.surface, colours.cardBorder, body);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(16, 16, 16, 16);
    auto *leftTitle = new QHBoxLayout;
    auto *printerIcon = new QLabel(left);
    printerIcon->setPixmap(AppIcons::pixmap(u"print"_s, colours.primary, 22));
    leftTitle->addWidget(printerIcon);
    leftTitle->addWidget(SettingsSection::boldLabel(u"Receipt Printer"_s, TextStyle::titleMedium, left), 1);
    leftColumn->addLayout(leftTitle);

    auto *panel = new QFrame(left);
    panel->setObjectName(u"printerStatusPanel"_s);
    auto *panelRow = new QHBoxLayout(panel);
    auto *statusIcon = new QLabel(panel);
    statusIcon->setObjectName(u"printerStatusIcon"_s);
    panelRow->addWidget(statusIcon);
    auto *statusTexts = new QVBoxLayout;
    auto *statusName = SettingsSection::boldLabel(QString(), TextStyle::bodyLarge, panel);
    statusName->setObjectName(u"printerStatusName"_s);
    statusTexts->addWidget(statusName);
    auto *statusVia = new QLabel(panel);
    statusVia->setObjectName(u"printerStatusVia"_s);
    statusTexts->addWidget(statusVia);
    panelRow->addLayout(statusTexts, 1);
    auto *configure = new QPushButton(u"Configure"_s, panel);
    configure->setObjectName(u"configurePrinterButton"_s);
    panelRow->addWidget(configure);
    leftColumn->addWidget(panel);
    leftColumn->addWidget(SettingsSection::mutedLabel(
        u"Receipt output, layout, and bill options are under Settings → Preferences."_s, dark, left));
    leftColumn->addStretch(1);
    // Stretches of 2 and 1 give the status card two thirds of the spare width when side by side.
    // AlignTop keeps both cards at their natural height.
    row->addWidget(left, 2, Qt::AlignTop);

    // System Health: ready or not, and the test print.
    QFrame *right = printerPlainCard(u"systemHealthCard"_s, colours.primary, colours.primary, body);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(16, 16, 16, 16);
    auto *healthTitle = SettingsSection::boldLabel(u"System Health"_s, TextStyle::titleMedium, right);
    healthTitle->setStyleSheet(u"color: %1;"_s.arg(ThemeColors::onFill.name()));
    rightColumn->addWidget(healthTitle);
    auto *healthText = new QLabel(right);
    healthText->setObjectName(u"systemHealthText"_s);
    healthText->setWordWrap(true);
    healthText->setStyleSheet(u"color: %1;"_s.arg(ThemeColors::onFill.name()));
    rightColumn->addWidget(healthText);
    auto *testPrint = new QPushButton(u"Print Test Receipt"_s, right);
    testPrint->setObjectName(u"printTestReceiptButton"_s);
    testPrint->setIcon(AppIcons::icon(u"receipt_long"_s, AppTheme::lightPrimary));
    testPrint->setMinimumHeight(40);
    // A white button on the accent card; disabled, it keeps readable ink (white on the light look's
    // deep accent, the deep accent on the dark look's pale one) instead of the app's grey.
    QColor disabledInk = dark ? AppTheme::lightPrimary : ThemeColors::onFill;
    disabledInk.setAlphaF(0.8);
    QColor disabledEdge = disabledInk;
    disabledEdge.setAlphaF(0.5);
    // The arguments fill %1 to %5 in order: accent text, tertiary focus border, disabled ink,
    // disabled edge, and the white fill as the background.
    testPrint->setStyleSheet(
        u"QPushButton { background: %5; color: %1; border-radius: 10px; font-size: 16px; }"
        " QPushButton:focus { border: 2px solid %2; }"
        " QPushButton:disabled { background: transparent; color: %3; border: 1px solid %4; }"_s.arg(
            AppTheme::lightPrimary.name(), colours.tertiary.name(), disabledInk.name(QColor::HexArgb),
            disabledEdge.name(QColor::HexArgb), ThemeColors::onFill.name()));
    rightColumn->addWidget(testPrint);
    row->addWidget(right, 1, Qt::AlignTop);

    // Read once, so that render and the test-print handler share the same holder.
    const std::shared_ptr<PrinterStatusNotifier> printerStatus = deps.status();
    auto render = [printerStatus, body, row, statusIcon, statusName, statusVia, healthText, testPrint] {
        const PrinterStatus status = printerStatus->state();
        // The direction is recomputed only here, at build time and on each status change, not when
        // the body is resized.
        row->setDirection(ResponsiveLayout::isCompact(body) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        if (status.isConnected) {
            statusIcon->setPixmap(AppIcons::pixmap(u"check_circle"_s, MessageColors::success, 28));
            // A connected printer with no saved name is shown as "Unknown Printer".
            statusName->setText(status.savedName.value_or(u"Unknown Printer"_s));
            // Any connection type other than bluetooth is labelled USB.
            statusVia->setText(u"Connected via "_s +
                               (status.type == PrinterConnectionType::bluetooth ? u"Bluetooth"_s : u"USB"_s));
            statusVia->show();
            healthText->setText(u"Printer is ready to print receipts."_s);
        } else {
            statusIcon->setPixmap(AppIcons::pixmap(u"error_outline"_s, MessageColors::noPrinter, 28));
            statusName->setText(u"No Printer Connected"_s);
            statusVia->hide();
            healthText->setText(u"Printer is not connected. Connect a printer to print receipts."_s);
        }
        // The test print can be pressed only while the status says connected.
        testPrint->setEnabled(status.isConnected);
    };
    render();
    // With body as the context, the connection is dropped when body is destroyed, so render never
    // touches its captured widgets after that.
    QObject::connect(printerStatus.get(), &Notifier::changed, body, render);

    QObject::connect(configure, &QPushButton::clicked, body, [body] {
        if (AppRouter *router = AppRouter::of(body))
            router->push(u"/printer-settings"_s);
    });
    // The printer is taken at the press: a CUPS transport put in place later is the one used.
    const Live<ConnectedPrinter> connected = deps.printer;
    // The returned task is not awaited. Its outcome shows up only through the snackbars in
    // printTestReceipt.
    QObject::connect(testPrint, &QPushButton::clicked, body, [printerStatus, connected, body] {
        printTestReceipt(connected(), printerStatus->state(), body);
    });
    return body;
}

} // namespace PrintingSettingsSections

void registerPrintingSettingsSections(SettingsRegistry &registry, PrintingSettingsDeps deps)
{
    using namespace PrintingSettingsSections;
    // One shared const copy is made. Each builder lambda holds a reference to it, so the deps live
    // as long as any builder is kept.
    const auto shared = std::make_shared<const PrintingSettingsDeps>(std::move(deps));
    registry.add({SettingsTab::preferences, 1, u"Receipt output"_s,
                  u"How bills are rendered on the printer: strict PDF image vs raw text, and paper size."_s,
                  u"receiptOutput"_s,
                  [shared](const SettingsSectionContext &s) { return billPrintOutput(*shared, s.dark); }});
    registry.add({SettingsTab::preferences, 2, u"Receipt layout"_s,
                  u"Category grouping, customer fields on bills, column names, and optional qty/price/tax."_s,
                  u"receiptLayout"_s,
                  [shared](const SettingsSectionContext &s) { return receiptPrintPreferences(*shared, s.dark); }});
    registry.add({SettingsTab::preferences, 6, u"Kitchen order (KOT)"_s, u"Print kitchen tickets for the chef."_s,
                  u"kot"_s, [shared](const SettingsSectionContext &s) { return kot(*shared, s.dark); }});
    registry.add({SettingsTab::hardware, 1, u"Printer connection"_s,
                  u"Connect a Bluetooth or USB thermal printer and run a test print."_s, u"printer"_s,
                  [shared](const SettingsSectionContext &s) { return printer(shared->printer, s.dark); }});
}
