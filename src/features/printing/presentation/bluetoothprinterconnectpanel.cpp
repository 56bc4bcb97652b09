/*
 * A panel for finding and connecting a Bluetooth LE printer, built on the shared Bluetooth manager
 * and four state holders: scanning, scan results, adapter state and the connected device. Any
 * change in those holders makes the panel throw away its body and rebuild it from the current
 * state. Start-up, scanning, connecting and disconnecting are coroutines that call the manager.
 * Connecting shows a modal dialog that only the end of the connect closes. A disposing flag stops
 * rendering once destruction has begun.
 */
#include "features/printing/presentation/bluetoothprinterconnectpanel.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/progressspinner.h"
#include "core/widgets/viewjob.h"
#include "features/printing/domain/bluetoothmanager.h"
#include "features/printing/presentation/connecteddevicecard.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
// "Connecting to <name>...": modal, with a spinner; neither Escape nor a click outside closes it.
class ConnectingDialog : public QDialog
{
public:
    ConnectingDialog(const QString &name, QWidget *parent) : QDialog(parent)
    {
        setObjectName(u"connectingDialog"_s);
        // Together with the empty reject below, removing the close button leaves no way for the
        // user to dismiss the dialog.
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        setModal(true);
        auto *row = new QHBoxLayout(this);
        row->addWidget(new ProgressSpinner(22, 2.5, MessageColors::muted, this));
        auto *text = new QLabel(u"Connecting to "_s + name + u"..."_s, this);
        text->setObjectName(u"connectingText"_s);
        setAccessibleName(text->text());
        row->addWidget(text);
    }
    // Calls done directly because reject is overridden to do nothing, so this is the only way the
    // dialog ends.
    void finish() { QDialog::done(QDialog::Accepted); }

protected:
    // Escape and the window's close both go through reject, so leaving it empty makes the dialog
    // ignore them.
    void reject() override {}
};
} // namespace

QString BluetoothPrinterConnectPanel::deviceName(const BleScanResult &result)
{
    if (!result.advertisedName.isEmpty())
        return result.advertisedName;
    if (!result.device.platformName.isEmpty())
        return result.device.platformName;
    // With neither name present it falls back to the id, cut to its first 17 characters, so a
    // longer id shows only its start.
    return u"Unknown ("_s + result.device.remoteId.left(17) + u")"_s;
}

BluetoothPrinterConnectPanel::BluetoothPrinterConnectPanel(PrinterScreenDeps deps, std::function<void()> onConnected,
                                                           QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_onConnected(std::move(onConnected))
{
    setObjectName(u"bluetoothPrinterConnectPanel"_s);
    auto *column = new QVBoxLayout(this);

    m_banner = new QFrame(this);
    m_banner->setObjectName(u"bluetoothOffBanner"_s);
    // The banner's background is the warning colour at 15% opacity, framed by the full warning
    // colour.
    m_banner->setStyleSheet(u"#bluetoothOffBanner { background: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
        ThemeColors::sheetRgba(MessageColors::warning, 0.15), MessageColors::warning.name()));
    auto *bannerRow = new QHBoxLayout(m_banner);
    auto *bannerIcon = new QLabel(m_banner);
    bannerIcon->setPixmap(AppIcons::pixmap(u"bluetooth_disabled"_s, MessageColors::warning, 22));
    bannerRow->addWidget(bannerIcon);
    auto *bannerText = new QLabel(u"Bluetooth is not enabled"_s, m_banner);
    bannerText->setObjectName(u"bluetoothOffText"_s);
    bannerText->setStyleSheet(u"color: %1;"_s.arg(MessageColors::warningOnTint.name()));
    m_banner->setAccessibleName(bannerText->text());
    bannerRow->addWidget(bannerText, 1);
    column->addWidget(m_banner);

    m_scanButton = new QPushButton(this);
    m_scanButton->setObjectName(u"scanBluetooth"_s);
    connect(m_scanButton, &QPushButton::clicked, this, [this] { scan(); });
    auto *scanRow = new QHBoxLayout;
    scanRow->addWidget(m_scanButton);
    scanRow->addStretch(1);
    column->addLayout(scanRow);

    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body, 1);

    const auto onChange = [this] { render(); };
    // Any change in any of these four holders redraws the whole panel.
    for (Notifier *holder : std::initializer_list<Notifier *>{m_deps.isScanning.get(), m_deps.scannedDevices.get(),
                                                              m_deps.adapterState.get(), m_deps.connectedDevice.get()})
        connect(holder, &Notifier::changed, this, onChange);
    render();
    // Deferred to the event loop, so the constructor returns before any Bluetooth work starts.
    QTimer::singleShot(0, this, [this] { startUp(); });
}

BluetoothPrinterConnectPanel::~BluetoothPrinterConnectPanel()
{
    // Stopping the scan publishes at once; this panel no longer draws what it hears.
    m_disposing = true;
    // Stopping the scan here means leaving the panel also ends any scan it started.
    m_deps.bluetooth->stopScan();
}

QCoro::Task<> BluetoothPrinterConnectPanel::startUp()
{
    // The panel can be destroyed during any await; the guard is checked after each one, and the
    // manager stays alive through its own shared copy.
    QPointer<BluetoothPrinterConnectPanel> self(this);
    const std::shared_ptr<BluetoothManager> manager = m_deps.bluetooth;
    manager->initAdapterStateMonitoring();
    const bool available = co_await manager->isBluetoothAvailable();
    // If Bluetooth is unavailable or off, start-up ends without trying to reconnect.
    if (!self || !available)
        co_return;
    const bool on = co_await manager->isBluetoothOn();
    if (!self || !on)
        co_return;
    co_await manager->autoReconnect();
}

void BluetoothPrinterConnectPanel::render()
{
    // Holders can publish while the destructor runs; drawing then would touch widgets that are
    // being torn down.
    if (m_disposing)
        return;
    const bool scanning = m_deps.isScanning->state();
    const BleAdapterState adapter = m_deps.adapterState->state();
    const std::optional<BleDevice> connected = m_deps.connectedDevice->state();
    const QList<BleScanResult> results = m_deps.scannedDevices->state();

    // Any adapter state other than on shows the banner, not only off.
    m_banner->setVisible(adapter != BleAdapterState::on);
    m_scanButton->setText(scanning ? u"Scanning..."_s : u"Scan for Devices"_s);
    m_scanButton->setAccessibleName(m_scanButton->text());
    m_scanButton->setIcon(AppIcons::icon(scanning ? u"stop"_s : u"bluetooth_searching"_s, ThemeColors::onFill));
    // Disabled while scanning, so a second scan cannot be started from here.
    m_scanButton->setEnabled(!scanning);

    // Deleting the old rows drops their focus, so this records whether focus was inside the body
    // to hand it to the scan button afterwards.
    const bool hadFocus = m_body->isAncestorOf(focusWidget());
    // Removing item 0 until none are left empties the layout, deleting each widget and its layout
    // item; the stretch item has no widget.
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (connected) {
        auto *disconnectButton = makeDisconnectButton(nullptr);
        connect(disconnectButton, &QPushButton::clicked, this, [this] { disconnectDevice(); });
        const QString name = connected->platformName.isEmpty() ? u"Unknown Device"_s : connected->platformName;
        m_bodyLayout->addWidget(
            new ConnectedDeviceCard(u"bluetooth_connected"_s, name, QString(), {disconnectButton}, m_body));
    }
    auto *heading = new QLabel(u"Available Devices"_s, m_body);
    heading->setObjectName(u"availableDevicesHeading"_s);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_bodyLayout->addWidget(heading);
    if (results.isEmpty()) {
        auto *none = new QLabel(u"No devices found"_s, m_body);
        none->setObjectName(u"noDevicesFound"_s);
        m_bodyLayout->addWidget(none);
    }
    for (const BleScanResult &r : results) {
        const QString name = deviceName(r);
        auto *row = new QFrame(m_body);
        row->setObjectName(u"bluetoothDeviceRow"_s);
        row->setAccessibleName(name);
        auto *h = new QHBoxLayout(row);
        auto *icon = new QLabel(row);
        icon->setPixmap(AppIcons::pixmap(u"bluetooth"_s, MessageColors::muted, 22));
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(name, row);
        title->setObjectName(u"bluetoothDeviceName"_s);
        texts->addWidget(title);
        auto *id = new QLabel(r.device.remoteId, row);
        id->setObjectName(u"bluetoothDeviceId"_s);
        texts->addWidget(id);
        h->addLayout(texts, 1);
        auto *connectButton = new QPushButton(u"Connect"_s, row);
        connectButton->setObjectName(u"bluetoothConnect"_s);
        connectButton->setAccessibleName(u"Connect "_s + name);
        // The scan result is captured by copy, so the button connects to the device it showed even
        // after the list changes.
        connect(connectButton, &QPushButton::clicked, this, [this, r] { connectToDevice(r); });
        h->addWidget(connectButton);
        m_bodyLayout->addWidget(row);
    }
    // The stretch keeps the rows packed at the top of the body.
    m_bodyLayout->addStretch(1);
    if (hadFocus)
        m_scanButton->setFocus();
}

QCoro::Task<> BluetoothPrinterConnectPanel::scan()
{
    const std::shared_ptr<BluetoothManager> manager = m_deps.bluetooth;
    auto scanning = manager->startScan(true);
    // Scan errors are shown as a snackbar; success needs nothing here, because the state holders
    // redraw the panel.
    auto answered = answerView(
        this, std::move(scanning), [] {},
        [](const QString &error) { showAppSnackBar(u"Scan error: "_s + error, MessageColors::danger); });
    co_await std::move(answered);
}

// own guard: the connecting dialog closes on any end of the connect, whether or not the panel still lives
QCoro::Task<> BluetoothPrinterConnectPanel::connectToDevice(BleScanResult result)
{
    QPointer<BluetoothPrinterConnectPanel> self(this);
    const QString name = deviceName(result);
    // Parented to the window rather than the panel, so the dialog can outlive the panel and still
    // be closed; it deletes itself once finished.
    QPointer<ConnectingDialog> dialog = new ConnectingDialog(name, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const std::shared_ptr<BluetoothManager> manager = m_deps.bluetooth;
    std::optional<QString> error;
    // The error is caught and kept, so the dialog closes before anything is reported.
    try {
        co_await manager->connectToDevice(result.device);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // The dialog may already be gone if its window was destroyed during the connect.
    if (dialog)
        dialog->finish();
    // Once the panel is gone, neither a snackbar nor the connected callback runs.
    if (!self)
        co_return;
    if (error) {
        // A failed connect stays on screen for four seconds.
        showAppSnackBar(u"Failed to connect: "_s + *error, MessageColors::danger, 4s);
        co_return;
    }
    // The connected device card comes from the connected-device holder's redraw, not from here.
    showAppSnackBar(u"Connected to "_s + name, MessageColors::success);
    if (m_onConnected)
        m_onConnected();
}

QCoro::Task<> BluetoothPrinterConnectPanel::disconnectDevice()
{
    const std::shared_ptr<BluetoothManager> manager = m_deps.bluetooth;
    co_await manager->disconnectDevice(true);
}
