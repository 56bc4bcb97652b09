#include "features/settings/presentation/devicesections.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

#include "core/onboarding/onboardingstate.h"
#include "core/router/approuter.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/apptheme.h"
#include "core/widgets/messagecolors.h"
#include "core/widgets/providerwatch.h"
#include "core/widgets/responsivelayout.h"
#include "features/printing/domain/bluetoothmanager.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/settings/presentation/settingssection.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const QColor kOrange(0xFFDD6B20);

QFrame *plainCard(const QString &name, const QColor &background, const QColor &border, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    card->setStyleSheet(u"#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }"_s.arg(
        name, background.name(), border.name(QColor::HexArgb)));
    return card;
}

} // namespace

namespace DeviceSections {

QCoro::Task<> printTestReceipt(ProviderContainer &c, PrinterStatus status, QPointer<QWidget> shownBy)
{
    auto service = c.read(printerServiceProvider);
    auto bluetooth = c.read(bluetoothManagerProvider);
    const bool usb = status.type == PrinterConnectionType::usb;
    const bool ble = status.type == PrinterConnectionType::bluetooth && status.device.has_value();
    if (!usb && !ble) {
        // Counted as connected, but there is no transport to send to: nothing was printed.
        if (shownBy)
            showAppSnackBar(u"Error printing: No printer connected"_s, MessageColors::danger, std::chrono::seconds(4));
        co_return;
    }
    try {
        if (usb) {
            co_await service->printDemoReceipt();
        } else {
            const QByteArray bytes = co_await service->getDemoReceiptBytes();
            co_await bluetooth->sendData(*status.device, bytes);
        }
    } catch (const std::exception &e) {
        if (shownBy)
            showAppSnackBar(u"Error printing: "_s + QString::fromUtf8(e.what()), MessageColors::danger, std::chrono::seconds(4));
        co_return;
    }
    if (shownBy)
        showAppSnackBar(u"Test receipt sent to printer"_s, MessageColors::success, std::chrono::seconds(4));
}

QWidget *printer(ProviderContainer &c, bool dark, QWidget *parent)
{
    const AppColors colours = AppTheme::colors(dark);
    auto *body = new QWidget(parent);
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);

    // Receipt Printer: the status panel and where the print options live.
    QFrame *left = plainCard(u"receiptPrinterCard"_s, colours.surface, colours.cardBorder, body);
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
    row->addWidget(left, 2, Qt::AlignTop);

    // System Health: ready or not, and the test print.
    QFrame *right = plainCard(u"systemHealthCard"_s, colours.primary, colours.primary, body);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(16, 16, 16, 16);
    auto *healthTitle = SettingsSection::boldLabel(u"System Health"_s, TextStyle::titleMedium, right);
    healthTitle->setStyleSheet(u"color: white;"_s);
    rightColumn->addWidget(healthTitle);
    auto *healthText = new QLabel(right);
    healthText->setObjectName(u"systemHealthText"_s);
    healthText->setWordWrap(true);
    healthText->setStyleSheet(u"color: white;"_s);
    rightColumn->addWidget(healthText);
    auto *testPrint = new QPushButton(u"Print Test Receipt"_s, right);
    testPrint->setObjectName(u"printTestReceiptButton"_s);
    testPrint->setIcon(AppIcons::icon(u"receipt_long"_s, AppTheme::lightPrimary));
    testPrint->setMinimumHeight(40);
    // A white button on the accent card; disabled, it keeps readable ink (white on the light look's
    // deep accent, the deep accent on the dark look's pale one) instead of the app's grey.
    QColor disabledInk = dark ? AppTheme::lightPrimary : QColor(Qt::white);
    disabledInk.setAlphaF(0.8);
    QColor disabledEdge = disabledInk;
    disabledEdge.setAlphaF(0.5);
    testPrint->setStyleSheet(
        u"QPushButton { background: white; color: %1; border-radius: 10px; font-size: 16px; }"
        " QPushButton:focus { border: 2px solid %2; }"
        " QPushButton:disabled { background: transparent; color: %3; border: 1px solid %4; }"_s.arg(
            AppTheme::lightPrimary.name(), colours.tertiary.name(), disabledInk.name(QColor::HexArgb),
            disabledEdge.name(QColor::HexArgb)));
    rightColumn->addWidget(testPrint);
    row->addWidget(right, 1, Qt::AlignTop);

    auto render = [&c, body, row, statusIcon, statusName, statusVia, healthText, testPrint] {
        const PrinterStatus status = c.read(printerStatusProvider)->state();
        row->setDirection(ResponsiveLayout::isCompact(body) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        if (status.isConnected) {
            statusIcon->setPixmap(AppIcons::pixmap(u"check_circle"_s, MessageColors::success, 28));
            statusName->setText(status.savedName.value_or(u"Unknown Printer"_s));
            statusVia->setText(u"Connected via "_s +
                               (status.type == PrinterConnectionType::bluetooth ? u"Bluetooth"_s : u"USB"_s));
            statusVia->show();
            healthText->setText(u"Printer is ready to print receipts."_s);
        } else {
            statusIcon->setPixmap(AppIcons::pixmap(u"error_outline"_s, kOrange, 28));
            statusName->setText(u"No Printer Connected"_s);
            statusVia->hide();
            healthText->setText(u"Printer is not connected. Connect a printer to print receipts."_s);
        }
        testPrint->setEnabled(status.isConnected);
    };
    render();
    watchNotifier(c, printerStatusProvider, body, render);

    QObject::connect(configure, &QPushButton::clicked, body, [body] {
        if (AppRouter *router = AppRouter::of(body))
            router->push(u"/printer-settings"_s);
    });
    QObject::connect(testPrint, &QPushButton::clicked, body,
                     [&c, body] { printTestReceipt(c, c.read(printerStatusProvider)->state(), body); });
    return body;
}

QWidget *onboardingTour(ProviderContainer &c, bool dark, QWidget *parent)
{
    auto *card = new SettingsSectionCard(u"explore"_s, u"Show app tour"_s,
                                         u"Highlights each sidebar button with a short tooltip."_s, dark, parent);
    auto *replay = new QPushButton(u"Replay tour"_s);
    replay->setObjectName(u"replayTourButton"_s);
    replay->setIcon(AppIcons::icon(u"play_arrow"_s, Qt::white, true));
    const QColor primary = AppTheme::colors(dark).primary;
    replay->setStyleSheet(u"QPushButton { background: %1; color: %2; border-radius: 10px; padding: 8px 16px; }"_s.arg(
        primary.name(), AppTheme::colors(dark).onPrimary.name()));
    card->setTrailing(replay);
    QObject::connect(replay, &QPushButton::clicked, card, [&c, card] {
        [](std::shared_ptr<OnboardingNotifier> onboarding, QPointer<QWidget> shownBy) -> QCoro::Task<> {
            co_await onboarding->resetForReplay();
            onboarding->requestSpotlightTour();
            if (shownBy)
                showAppSnackBar(u"App tour started — follow the highlights on the sidebar."_s, MessageColors::neutral,
                                std::chrono::seconds(3));
        }(c.read(onboardingProvider), card);
    });
    return card;
}

QWidget *teamManagement(ProviderContainer &, bool dark, QWidget *parent)
{
    auto *card = new SettingsSectionCard(u"people"_s, u"Team management"_s,
                                         u"Open the team hub for devices and company access."_s, dark, parent);
    QPushButton *open = SettingsSection::outlinedButton(u"Open team management"_s, QString(), dark);
    open->setObjectName(u"openTeamManagementButton"_s);
    card->contentLayout()->addWidget(open);
    QObject::connect(open, &QPushButton::clicked, card, [card] {
        if (AppRouter *router = AppRouter::of(card))
            router->push(u"/team-management"_s);
    });
    return card;
}

} // namespace DeviceSections
