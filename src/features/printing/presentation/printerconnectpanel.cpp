/*
 * Builds the printer connection UI in three forms: a tab panel holding either the USB or the
 * Bluetooth panel, the full "/printer-settings" page around that panel, and a bottom-sheet dialog
 * around it. The panel owns only the tab being shown, and it builds a new one on each tab change,
 * passing its deps and onConnected through. The page passes no onConnected. The sheet's callback
 * accepts the dialog, and showPrinterConnectSheet waits for the dialog's finished signal before
 * scheduling the deletion.
 */
#include "features/printing/presentation/printerconnectpanel.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/look/appthemecolors.h"
#include "core/router/approuter.h"
#include "core/widgets/appicons.h"
#include "features/printing/presentation/bluetoothprinterconnectpanel.h"
#include "features/printing/presentation/usbprinterconnectpanel.h"

using namespace Qt::Literals::StringLiterals;

PrinterConnectPanel::PrinterConnectPanel(PrinterScreenDeps deps, std::function<void()> onConnected, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_onConnected(std::move(onConnected))
{
    setObjectName(u"printerConnectPanel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"printerConnectTabs"_s);
    m_tabs->setAccessibleName(u"Printer connection"_s);
    m_tabs->setExpanding(true);
    m_tabs->addTab(AppIcons::icon(u"usb"_s, ThemeColors::connectPanelIcon), u"USB"_s);
    m_tabs->addTab(AppIcons::icon(u"bluetooth"_s, ThemeColors::connectPanelIcon), u"Bluetooth"_s);
    column->addWidget(m_tabs);
    m_holder = new QVBoxLayout;
    column->addLayout(m_holder, 1);
    // The signal is connected after the tabs are added, so only the direct call below builds the
    // first panel.
    connect(m_tabs, &QTabBar::currentChanged, this, &PrinterConnectPanel::showTab);
    showTab(0);
}

void PrinterConnectPanel::showTab(int index)
{
    // The tab left goes whole (its scan is invalidated or stopped); the one shown starts afresh.
    delete m_current;
    // Index 0 is "USB" and any other index is "Bluetooth", matching the addTab order above.
    if (index == 0)
        m_current = new UsbPrinterConnectPanel(m_deps, m_onConnected, this);
    else
        m_current = new BluetoothPrinterConnectPanel(m_deps, m_onConnected, this);
    // Deleting the previous panel also took it out of the layout, so the holder contains only the
    // new one.
    m_holder->addWidget(m_current);
}

UnifiedPrinterSettingsScreen::UnifiedPrinterSettingsScreen(PrinterScreenDeps deps, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"unifiedPrinterSettingsScreen"_s);
    setAccessibleName(u"Printer Settings"_s);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *column = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *back = new QPushButton(AppIcons::icon(u"arrow_back"_s, ThemeColors::connectPanelIcon), QString(), this);
    back->setObjectName(u"pageBack"_s);
    back->setToolTip(u"Back"_s);
    back->setAccessibleName(u"Back"_s);
    back->setProperty("textButton", true);
    // Back and Escape share this close. With no router above the page, both do nothing.
    const auto close = [this] {
        if (AppRouter *router = AppRouter::of(this))
            router->pop();
    };
    connect(back, &QPushButton::clicked, this, close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // WidgetWithChildrenShortcut fires Escape only while focus is inside this page or its
    // children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, close);
    header->addWidget(back);
    auto *title = new QLabel(u"Printer Settings"_s, this);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 22px; font-weight: 600;"_s);
    header->addWidget(title, 1);
    column->addLayout(header);
    // With no onConnected, a connection made on this page leaves the page open.
    column->addWidget(new PrinterConnectPanel(std::move(deps), {}, this), 1);
}

namespace {
// The connect sheet: a frameless dialog at the bottom of the window, 78 % of its height, with
// rounded top corners and a drag handle.
class PrinterConnectSheet : public QDialog
{
public:
    PrinterConnectSheet(PrinterScreenDeps deps, QWidget *window, QPointer<QWidget> opener)
        : QDialog(window, Qt::FramelessWindowHint | Qt::Dialog)
    {
        setObjectName(u"printerConnectSheet"_s);
        setAccessibleName(u"Connect printer"_s);
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(u"#printerConnectSheet { border-top-left-radius: 16px; border-top-right-radius: 16px; }"_s);
        auto *column = new QVBoxLayout(this);
        auto *handle = new QFrame(this);
        handle->setObjectName(u"sheetHandle"_s);
        handle->setFixedSize(40, 4);
        handle->setStyleSheet(u"background: %1; border-radius: 2px;"_s.arg(ThemeColors::sheetHandle.name()));
        column->addWidget(handle, 0, Qt::AlignHCenter);

        auto *header = new QHBoxLayout;
        auto *title = new QLabel(u"Connect printer"_s, this);
        title->setObjectName(u"sheetTitle"_s);
        title->setStyleSheet(u"font-size: 18px; font-weight: 600;"_s);
        header->addWidget(title, 1);
        auto *advanced = new QPushButton(u"Advanced"_s, this);
        advanced->setObjectName(u"sheetAdvanced"_s);
        advanced->setAccessibleName(advanced->text());
        advanced->setProperty("textButton", true);
        // The router is looked up from the opener, not from the sheet. Because opener is a
        // QPointer, a page deleted while the sheet was open leads to no push.
        connect(advanced, &QPushButton::clicked, this, [this, opener] {
            reject();
            if (AppRouter *router = opener ? AppRouter::of(opener) : nullptr)
                router->push(u"/printer-settings"_s);
        });
        header->addWidget(advanced);
        auto *closeButton = new QPushButton(AppIcons::icon(u"close"_s, ThemeColors::connectPanelIcon), QString(), this);
        closeButton->setObjectName(u"sheetClose"_s);
        closeButton->setToolTip(u"Close"_s);
        closeButton->setAccessibleName(u"Close"_s);
        closeButton->setProperty("textButton", true);
        connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
        header->addWidget(closeButton);
        column->addLayout(header);

        auto *divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
        // A successful connection in either tab calls accept(). This ends the sheet like Close
        // does, but with the accepted result.
        column->addWidget(new PrinterConnectPanel(
                              std::move(deps), [this] { accept(); }, this),
                          1);

        // Without a window, the sheet keeps its default size and position. Example: a window 1000
        // pixels high gives int(780.0) = 780, and the sheet is moved to y = 220 in window
        // coordinates so that its bottom meets the window's bottom.
        if (window) {
            const QRect area = window->rect();
            const int height = int(area.height() * 0.78);
            resize(area.width(), height);
            move(window->mapToGlobal(QPoint(0, area.height() - height)));
        }
    }
};
} // namespace

QCoro::Task<> showPrinterConnectSheet(PrinterScreenDeps deps, QWidget *context)
{
    QPointer<QWidget> opener(context);
    // Deleted only after its end was heard: a sheet deleted on close would take the signal with it.
    QPointer<QDialog> sheet = new PrinterConnectSheet(std::move(deps), context ? context->window() : nullptr, opener);
    // open() shows the dialog window-modal and returns at once; the waiting is done by the
    // co_await.
    sheet->open();
    // Resumes on finished, which accept (a connection), reject (Close or Advanced) and Escape all
    // emit.
    co_await qCoro(sheet.data(), &QDialog::finished);
    // The pointer is null if the sheet was destroyed with its parent window during the wait.
    // Otherwise deleteLater puts off the deletion until control is back in the event loop.
    if (sheet)
        sheet->deleteLater();
}
