/*
 * Builds the USB tab of the printer connect screen and drives scanning, connecting, test printing
 * and disconnecting through the services in PrinterScreenDeps. The constructor lays out a fixed
 * header (scan button, spinner, auto-connect switch) and an m_body widget. render() throws away
 * and rebuilds m_body's contents whenever the printer status, the auto-connect holder or the
 * panel's own scan state changes. scanUsbPrinters is a coroutine guarded by m_scanGeneration and a
 * QPointer, so a scan that was superseded, or whose panel was deleted, drops its results. The
 * connect, test and disconnect coroutines pass their jobs to answerView with the panel as the
 * view, and handle the outcome in callbacks.
 */
#include "features/printing/presentation/usbprinterconnectpanel.h"

#include <QCheckBox>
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
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/presentation/connecteddevicecard.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Reads the exception's what() text as UTF-8 for the snackbar message.
QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}
} // namespace

UsbPrinterConnectPanel::UsbPrinterConnectPanel(PrinterScreenDeps deps, std::function<void()> onConnected,
                                               QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_onConnected(std::move(onConnected))
{
    setObjectName(u"usbPrinterConnectPanel"_s);
    auto *column = new QVBoxLayout(this);

    auto *scanRow = new QHBoxLayout;
    m_scanButton = new QPushButton(this);
    m_scanButton->setObjectName(u"scanUsbPrinters"_s);
    m_scanButton->setIcon(AppIcons::icon(u"usb"_s, ThemeColors::onFill));
    connect(m_scanButton, &QPushButton::clicked, this, [this] { scanUsbPrinters(); });
    scanRow->addWidget(m_scanButton);
    m_spinner = new ProgressSpinner(16, 2, MessageColors::muted, this);
    scanRow->addWidget(m_spinner);
    scanRow->addStretch(1);
    column->addLayout(scanRow);

    m_autoConnect = new QCheckBox(u"Auto-connect USB printer"_s, this);
    m_autoConnect->setObjectName(u"usbAutoConnectSwitch"_s);
    m_autoConnect->setAccessibleName(m_autoConnect->text());
    m_autoConnect->setAccessibleDescription(u"Reconnect to the last USB printer when it is plugged in and detected"_s);
    column->addWidget(m_autoConnect);
    auto *autoSubtitle = new QLabel(u"Reconnect to the last USB printer when it is plugged in and detected"_s, this);
    autoSubtitle->setObjectName(u"usbAutoConnectSubtitle"_s);
    autoSubtitle->setWordWrap(true);
    column->addWidget(autoSubtitle);
    // Only a real difference reaches setEnabled, so a toggle that already matches the stored state
    // writes nothing.
    connect(m_autoConnect, &QCheckBox::toggled, this, [this](bool on) {
        const std::shared_ptr<UsbAutoConnectNotifier> holder = m_deps.usbAutoConnect;
        if (holder->state() != on)
            holder->setEnabled(on);
    });

    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body, 1);

    // Either notifier's change triggers a full render, so the card and the row states follow the
    // status holder without polling.
    const auto onChange = [this] { render(); };
    connect(m_deps.status.get(), &Notifier::changed, this, onChange);
    connect(m_deps.usbAutoConnect.get(), &Notifier::changed, this, onChange);
    // This first render comes before any scan, with an empty list and no listing problem, so it
    // shows the plain empty panel.
    render();
    // The first scan starts once the panel has been shown.
    QTimer::singleShot(0, this, [this] { scanUsbPrinters(); });
}

UsbPrinterConnectPanel::~UsbPrinterConnectPanel()
{
    // Any scan still waiting on a step then fails its current() check and stops before touching
    // the panel.
    ++m_scanGeneration;
}

// Syncs the header to m_scanning and the auto-connect holder, then rebuilds the body. The body
// holds a connected-device card when the status shows a USB connection, then either one row per
// scanned name or an empty panel.
void UsbPrinterConnectPanel::render()
{
    m_scanButton->setText(m_scanning ? u"Scanning..."_s : u"Scan USB Printers"_s);
    m_scanButton->setAccessibleName(m_scanButton->text());
    m_scanButton->setEnabled(!m_scanning);
    m_spinner->setVisible(m_scanning);
    {
        // Blocked so that setting the box from the holder does not fire toggled and call
        // setEnabled back.
        const QSignalBlocker block(m_autoConnect);
        m_autoConnect->setChecked(m_deps.usbAutoConnect->state());
    }

    // The body is a card and a handful of queue rows: rebuilt whole on every change.
    const bool hadFocus = m_body->isAncestorOf(focusWidget());
    // takeAt(0) removes items from the front until the layout is empty, including the previous
    // stretch. The widget is deleted too, because taking the item does not delete it.
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const PrinterStatus status = m_deps.status->state();
    // The card needs both a connection and the USB type. A row, by contrast, shows as connected
    // whenever its name equals savedName while connected, whatever the type.
    const bool usbConnected = status.isConnected && status.type == PrinterConnectionType::usb;
    if (usbConnected) {
        auto *test = new QPushButton(u"Test Print"_s);
        test->setObjectName(u"usbTestPrint"_s);
        test->setAccessibleName(test->text());
        test->setProperty("outlined", true);
        connect(test, &QPushButton::clicked, this, [this] { testPrint(); });
        auto *disconnectButton = makeDisconnectButton(nullptr);
        connect(disconnectButton, &QPushButton::clicked, this, [this] { disconnectPrinter(); });
        m_bodyLayout->addWidget(
            new ConnectedDeviceCard(u"check_circle"_s, status.savedName.value_or(u"Unknown Printer"_s),
                                    u"USB Printer — Ready to print"_s, {test, disconnectButton}, m_body));
    }

    // While a scan runs with an empty list, the loop adds no rows. The empty panel is then held
    // back, so it does not flash before the scan answers.
    if (!m_printers.isEmpty() || m_scanning) {
        for (const QString &name : std::as_const(m_printers)) {
            auto *row = new QFrame(m_body);
            row->setObjectName(u"usbPrinterRow"_s);
            row->setAccessibleName(name);
            auto *h = new QHBoxLayout(row);
            // savedName is optional; comparing an empty one with a name is false, so no row is
            // marked connected then.
            const bool connected = status.isConnected && status.savedName == name;
            auto *icon = new QLabel(row);
            icon->setPixmap(connected ? AppIcons::pixmap(u"print"_s, MessageColors::success, 22)
                                      : AppIcons::pixmap(u"usb"_s, MessageColors::muted, 22));
            h->addWidget(icon);
            auto *texts = new QVBoxLayout;
            auto *title = new QLabel(name, row);
            title->setObjectName(u"usbPrinterName"_s);
            texts->addWidget(title);
            auto *subtitle = new QLabel(connected ? u"Connected"_s : u"Available"_s, row);
            subtitle->setObjectName(u"usbPrinterState"_s);
            if (connected)
                subtitle->setStyleSheet(u"color: %1;"_s.arg(MessageColors::success.name()));
            texts->addWidget(subtitle);
            h->addLayout(texts, 1);
            if (!connected) {
                auto *connectButton = new QPushButton(u"Connect"_s, row);
                connectButton->setObjectName(u"usbConnect"_s);
                connectButton->setAccessibleName(u"Connect "_s + name);
                // The name is captured by value, because the loop's reference does not outlive the
                // loop.
                connect(connectButton, &QPushButton::clicked, this, [this, name] { connectToPrinter(name); });
                h->addWidget(connectButton);
            }
            m_bodyLayout->addWidget(row);
        }
    } else {
        auto *empty = new QWidget(m_body);
        empty->setObjectName(u"usbNoPrinters"_s);
        auto *v = new QVBoxLayout(empty);
        auto *icon = new QLabel(empty);
        icon->setPixmap(AppIcons::pixmap(u"print_disabled"_s, MessageColors::muted, 64));
        icon->setAlignment(Qt::AlignCenter);
        v->addWidget(icon);
        // An empty list because CUPS could not be asked is no sign that no printer is plugged in.
        auto *text = new QLabel(m_listingProblem
                                    ? u"Could not list USB printers.\n"_s + *m_listingProblem + u"\nThen click Scan."_s
                                    : u"No USB printers found.\nInstall the driver above, then click Scan."_s,
                                empty);
        text->setObjectName(m_listingProblem ? u"usbListingProblemText"_s : u"usbNoPrintersText"_s);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        v->addWidget(text);
        m_bodyLayout->addWidget(empty);
    }
    // The stretch keeps the card and the rows at the top of the body.
    m_bodyLayout->addStretch(1);
    if (hadFocus)
        m_scanButton->setFocus();
}

// Marks a scan as running and renders, then waits for the printer list. When a USB printer is
// recorded as connected, it checks whether its queue is certainly unplugged: if so the status is
// disconnected, otherwise the USB session is kept active. Only then are the list and the problem
// stored, scanning cleared and auto-connect tried.
QCoro::Task<> UsbPrinterConnectPanel::scanUsbPrinters()
{
    QPointer<UsbPrinterConnectPanel> self(this);
    // Each scan takes a new number. An older scan that finishes later sees a different number in
    // current() and drops its results.
    const int generation = ++m_scanGeneration;
    m_scanning = true;
    render();
    // Copies: the panel may go while a step waits.
    const PrinterScreenDeps deps = m_deps;
    // current() checks self first, so it answers false once the panel is gone instead of reading a
    // deleted object.
    const auto current = [&] { return self && self->m_scanGeneration == generation; };
    try {
        const std::shared_ptr<PrinterService> service = deps.usbService();
        const QStringList printers = co_await service->getUsbPrinters();
        if (!current())
            co_return;
        const std::optional<QString> problem = deps.usbPlatform()->discoveryProblem();
        const std::shared_ptr<PrinterStatusNotifier> status = deps.status;
        const PrinterStatus st = status->state();
        if (st.isConnected && st.type == PrinterConnectionType::usb) {
            // The queue to probe is the service's connected queue, else the saved id, else the
            // saved name. With none of them, the printer is not treated as unplugged.
            const std::optional<QString> queue = service->connectedQueue() ? service->connectedQueue()
                                                 : st.savedId              ? st.savedId
                                                                           : st.savedName;
            bool unplugged = false;
            if (queue) {
                const std::shared_ptr<PlatformPrinterService> platform = deps.usbPlatform();
                unplugged = co_await platform->isUsbQueueDefinitelyUnplugged(*queue);
            }
            if (unplugged) {
                co_await status->disconnect();
                // After a disconnect, a still-current scan renders at once, so the card goes
                // before the list is stored.
                if (current())
                    render();
            } else {
                co_await status->ensureUsbSessionActive();
            }
        }
        // Checked again, because the unplug probe and the session call also waited.
        if (!current())
            co_return;
        m_printers = printers;
        m_listingProblem = problem;
        m_scanning = false;
        render();
        // Auto-connect runs after the final render and without a currency check; its outcome
        // reaches the panel through the status notifier, which triggers render.
        co_await status->tryAutoConnectUsb();
    } catch (const std::exception &e) {
        // A failing scan that is still current clears the scanning state, so the scan button is
        // usable again before the error shows.
        if (!current())
            co_return;
        m_scanning = false;
        render();
        showAppSnackBar(u"Error scanning printers: "_s + errorText(e), MessageColors::danger);
    }
}

// Asks the USB service to connect the named printer. On success the status records the service's
// queue (or the name when there is none) together with the name, the body is redrawn, and
// onConnected runs if one was given.
QCoro::Task<> UsbPrinterConnectPanel::connectToPrinter(QString name)
{
    const std::shared_ptr<PrinterStatusNotifier> status = m_deps.status;
    const std::shared_ptr<PrinterService> service = m_deps.usbService();
    auto connecting = service->connectUsbPrinter(name);
    auto answered = answerView(this, std::move(connecting), [this, status, service, name](bool ok) {
        if (!ok) {
            showAppSnackBar(u"Failed to connect to "_s + name, MessageColors::danger);
            return;
        }
        status->connectUSB(service->connectedQueue().value_or(name), name);
        render();
        showAppSnackBar(u"Connected to "_s + name, MessageColors::success);
        if (m_onConnected)
            m_onConnected();
    });
    co_await std::move(answered);
}

QCoro::Task<> UsbPrinterConnectPanel::testPrint()
{
    const std::shared_ptr<ConnectedPrinter> printer = m_deps.printer();
    // The USB printer, whatever the status holder shows by now: this tab tests its queue.
    PrinterStatus usb;
    usb.type = PrinterConnectionType::usb;
    usb.isConnected = true;
    // A false answer means nothing was sent and is shown as no printer connected; an error string
    // is shown as it came.
    auto printing = printer->printTestPage(usb);
    auto answered = answerView(
        this, std::move(printing),
        [](bool sent) {
            if (sent)
                showAppSnackBar(u"Test print sent to printer"_s, MessageColors::success);
            else
                showAppSnackBar(u"Print failed: No printer connected"_s, MessageColors::danger);
        },
        [](const QString &error) { showAppSnackBar(u"Print failed: "_s + error, MessageColors::danger); });
    co_await std::move(answered);
}

// Asks the status holder for a user disconnect and redraws the body once it answers.
QCoro::Task<> UsbPrinterConnectPanel::disconnectPrinter()
{
    const std::shared_ptr<PrinterStatusNotifier> status = m_deps.status;
    auto disconnecting = status->disconnectByUser();
    auto answered = answerView(this, std::move(disconnecting), [this] { render(); });
    co_await std::move(answered);
}
