/*
 * Builds the frame around every shell page: a row holding the NavRail and a ShellBody with the
 * page, and below it a bottom area holding the printer status bar and a five-button bottom bar.
 * The theme, customer module, printer status and update notifiers each trigger render, which
 * reapplies colours, the settings badge, the printer bar and the selection from their state;
 * renderSelection alone moves the highlight across rail, bottom bar and any open More sheet.
 * updateLayoutMode picks rail or bottom bar by width on each show and resize. User navigation goes
 * through onDestinationSelected to the router, while the tour drives the frame through the
 * SpotlightTourHost methods.
 */
#include "app/shell/shelllayout.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/shell/navrail.h"
#include "app/shell/printerstatusbar.h"
#include "app/shell/shellpanels.h"
#include "app/startupprobe.h"
#include "core/analytics/appanalytics.h"
#include "core/look/apptheme.h"
#include "core/platform/paintbands.h"
#include "core/state/thememode.h"
#include "core/widgets/responsivelayout.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/printerstatus.h"
#include "features/settings/domain/updatenotifier.h"

using namespace Qt::Literals::StringLiterals;

// The page area: the child on a soft diagonal gradient, filled in bands (every repaint of a page
// fills the part of it that shows).
class ShellBody : public QWidget
{
public:
    explicit ShellBody(QWidget *child, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(u"shellBody"_s);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (child)
            layout->addWidget(child);
    }
    void setDark(bool dark)
    {
        m_dark = dark;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The gradient runs corner to corner; its end colour differs from the start only in the
        // blue channel, set to 40 when dark and 250 when light.
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        const QColor from = m_dark ? AppTheme::darkBackground : AppTheme::lightBackground;
        QColor to = from;
        to.setBlue(m_dark ? 40 : 250);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        // Strips of the band height are filled top to bottom, the last cut to what remains: height
        // 100 with bands of 32 fills 32 at 0, 32 and 64, then 4 at 96. The gradient is in widget
        // coordinates, so the strips join into one continuous blend.
        const int band = PaintBands::rows(devicePixelRatioF());
        for (int top = 0; top < height(); top += band)
            p.fillRect(QRect(0, top, width(), std::min(band, height() - top)), g);
    }

private:
    bool m_dark = false;
};

namespace {
// The three lists are parallel by index; the fifth entry, "More", opens the sheet instead of
// navigating.
const QStringList kBarLabels = {u"Home"_s, u"Billing"_s, u"Stock"_s, u"Reports"_s, u"More"_s};
const QStringList kBarIcons = {u"dashboard"_s, u"receipt_long"_s, u"inventory"_s, u"bar_chart"_s, u"menu"_s};
const QStringList kBarNames = {u"bottom_home"_s, u"bottom_billing"_s, u"bottom_stock"_s, u"bottom_reports"_s,
                               u"bottom_more"_s};
} // namespace

ShellHolders shellHolders(ProviderContainer &c)
{
    return {.theme = c.read(themeModeProvider),
            .customerModule = c.read(customerModuleVisibleProvider),
            .printerStatus = c.read(printerStatusProvider),
            .update = c.read(updateProvider),
            .onboarding = c.read(onboardingProvider)};
}

ShellLayout::ShellLayout(ShellHolders holders, AppRouter &router, const QString &location, QWidget *child,
                         QWidget *parent)
    : QWidget(parent), m_holders(std::move(holders)), m_router(router), m_location(location)
{
    setObjectName(u"shellLayout"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_main = new QWidget(this);
    m_main->setObjectName(u"shellMain"_s);
    auto *row = new QHBoxLayout(m_main);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_rail = new NavRail(m_main);
    m_body = new ShellBody(child, m_main);
    row->addWidget(m_rail);
    row->addWidget(m_body, 1);
    column->addWidget(m_main, 1);

    m_bottomArea = new PaintedPanel(this);
    m_bottomArea->setObjectName(u"shellBottomArea"_s);
    auto *bottom = new QVBoxLayout(m_bottomArea);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    m_printerBar = new PrinterStatusBar(m_bottomArea);
    bottom->addWidget(m_printerBar);
    m_bottomBar = new QWidget(m_bottomArea);
    m_bottomBar->setObjectName(u"bottomNavBar"_s);
    m_bottomBar->setFixedHeight(64);
    auto *barRow = new QHBoxLayout(m_bottomBar);
    barRow->setContentsMargins(4, 2, 4, 2);
    barRow->setSpacing(0);
    for (int i = 0; i < kBarLabels.size(); ++i) {
        auto *b = new NavButton(kBarIcons[i], kBarLabels[i], NavButton::Shape::bar, m_bottomBar);
        b->setObjectName(kBarNames[i]);
        connect(b, &NavButton::clicked, this, [this, i] {
            // Bar buttons 0 to 3 navigate to the nav item of the same index; only button 4 opens
            // the sheet.
            if (i == 4)
                openMoreSheet();
            else
                onDestinationSelected(i);
        });
        barRow->addWidget(b, 1);
        m_barButtons << b;
    }
    bottom->addWidget(m_bottomBar);
    column->addWidget(m_bottomArea);

    // The tour gets this shell as its host and the same m_navKeys that the rail's setItems
    // receives below.
    m_tour = std::make_unique<SpotlightTourController>(m_holders.onboarding, static_cast<SpotlightTourHost &>(*this),
                                                       m_navKeys, m_main);

    // Remembering the visibility lets render rebuild the rail only when it actually changes.
    m_lastCustomerVisible = customerModuleVisible();
    m_rail->setItems(navItems(m_lastCustomerVisible), m_navKeys);
    connect(m_rail, &NavRail::itemClicked, this, &ShellLayout::onDestinationSelected);
    connect(m_rail, &NavRail::menuClicked, this, [this] { m_rail->setExtended(!m_rail->isExtended()); });
    connect(m_rail, &NavRail::themeClicked, this, &ShellLayout::onThemeToggle);
    connect(m_printerBar, &PrinterStatusBar::disconnectClicked, this,
            [this] { m_holders.printerStatus->disconnectByUser(); });

    connect(m_holders.theme.get(), &Notifier::changed, this, [this] { render(); });
    connect(m_holders.customerModule.get(), &Notifier::changed, this, [this] { render(); });
    connect(m_holders.printerStatus.get(), &Notifier::changed, this, [this] { render(); });
    connect(m_holders.update.get(), &Notifier::changed, this, [this] { render(); });

    // The highlight is set from the starting location before the first render draws it.
    m_selectedIndex = navIndexForLocation(m_location, m_lastCustomerVisible);
    AppAnalytics::trackNavigation(m_location);
    // The shell is made before it is placed in its window, so its width says nothing yet: it starts
    // with the rail and chooses once it is shown. Choosing now, by the width of a widget on its own,
    // would lay out the narrow window's bottom bar for a first frame that does not show it.
    m_bottomBar->hide();
    render();
}

ShellLayout::~ShellLayout() = default;

bool ShellLayout::customerModuleVisible() const
{
    return m_holders.customerModule->state();
}

bool ShellLayout::isDark() const
{
    return m_holders.theme->state();
}

bool ShellLayout::isRailExtended() const
{
    return m_rail->isExtended();
}

void ShellLayout::render()
{
    const bool dark = isDark();
    const bool customers = customerModuleVisible();
    // The item list depends on the customer module, so a change rebuilds the rail and re-derives
    // the index, since the same location can sit at a different index.
    if (customers != m_lastCustomerVisible) {
        m_lastCustomerVisible = customers;
        m_rail->setItems(navItems(customers), m_navKeys);
        m_selectedIndex = navIndexForLocation(m_location, customers);
    }
    m_rail->setDark(dark);
    const UpdateState update = m_holders.update->state();
    // The settings badge shows only for an update that has not been dismissed.
    m_rail->setSettingsBadge(update.hasUpdate && !update.dismissed);
    m_body->setDark(dark);
    static_cast<PaintedPanel *>(m_bottomArea)->setColor(dark ? AppTheme::darkSurface : AppTheme::lightSurface);
    for (NavButton *b : m_barButtons)
        b->setDark(dark);

    const PrinterStatus printer = m_holders.printerStatus->state();
    m_printerBar->setVisible(printer.isConnected);
    if (printer.isConnected)
        m_printerBar->render(printer, dark);
    // The bottom area stays up in the compact layout for the bar, and on wide windows only while a
    // printer is connected, to show its status bar alone.
    m_bottomArea->setVisible(m_compact || printer.isConnected);
    renderSelection();

    // The customers page is not offered while the module is hidden.
    if (m_location == u"/customers" && !customers) {
        // The redirect is deferred past the current event and checks both conditions again, so a
        // location change or the module coming back in between cancels it.
        QTimer::singleShot(0, this, [this] {
            if (m_location == u"/customers" && !customerModuleVisible())
                m_router.go(u"/dashboard"_s);
        });
    }
}

void ShellLayout::renderSelection()
{
    m_rail->setSelectedIndex(m_selectedIndex);
    for (int i = 0; i < m_barButtons.size(); ++i)
        m_barButtons[i]->setSelectedItem(i == std::min(m_selectedIndex, 4));
    if (m_moreSheet)
        for (NavButton *b : m_moreSheet->findChildren<NavButton *>())
            b->setSelectedItem(b->navIndex() == m_selectedIndex);
}

void ShellLayout::setLocation(const QString &path)
{
    // A repeated path returns early, so it is neither reselected nor tracked twice.
    if (path == m_location)
        return;
    m_location = path;
    const int index = navIndexForLocation(path, customerModuleVisible());
    if (index != m_selectedIndex) {
        m_selectedIndex = index;
        renderSelection();
    }
    AppAnalytics::trackNavigation(path);
    // Arriving at billing asks the printer notifier to make sure a USB session is active.
    if (path == u"/billing") {
        auto printer = m_holders.printerStatus;
        printer->ensureUsbSessionActive();
    }
    if (path == u"/customers" && !customerModuleVisible())
        render();
}

void ShellLayout::onDestinationSelected(int index)
{
    // While a tour runs, user clicks are dropped; the tour moves the frame through selectNavIndex
    // and goTo.
    if (isTourActive())
        return;
    const QList<NavItem> items = navItems(customerModuleVisible());
    // The index is checked against the current item list, which shrinks when the customer module
    // is hidden.
    if (index < 0 || index >= items.size())
        return;
    // A click on the selected item still navigates when the location is not that item's route.
    if (index == m_selectedIndex && m_location == items[index].route)
        return;
    // The highlight moves before the router runs, so it does not wait on the page change.
    m_selectedIndex = index;
    renderSelection();
    m_router.go(items[index].route);
}

void ShellLayout::onThemeToggle()
{
    auto theme = m_holders.theme;
    theme->toggleTheme();
}

void ShellLayout::openMoreSheet()
{
    // Only one sheet at a time, and none during a tour.
    if (isTourActive() || m_moreSheet)
        return;
    MoreSheetActions actions;
    // Picking closes the sheet first, so it does not stay open over the new page.
    actions.pick = [this](int index) {
        closeMoreSheet();
        onDestinationSelected(index);
    };
    actions.toggleTheme = [this] {
        onThemeToggle();
        closeMoreSheet();
    };
    actions.dismiss = [this] { closeMoreSheet(); };
    // m_moreSheet is a QPointer to the scrim, which owns the panel and its lines, and goes null if
    // that widget is deleted.
    m_moreSheet = showMoreSheet(this, isDark(), navItems(customerModuleVisible()), m_selectedIndex, std::move(actions));
}

void ShellLayout::closeMoreSheet()
{
    if (!m_moreSheet)
        return;
    // The sheet is hidden at once but deleted later, since this is reached from the sheet's own
    // click handlers and deleting the sender mid-signal would be unsafe; clearing the pointer lets
    // the next open go ahead.
    m_moreSheet->hide();
    m_moreSheet->deleteLater();
    m_moreSheet.clear();
}

void ShellLayout::updateLayoutMode()
{
    const bool compact = ResponsiveLayout::isCompact(this);
    const bool changed = compact != m_compact;
    m_compact = compact;
    m_rail->setVisible(!compact);
    m_bottomBar->setVisible(compact);
    const PrinterStatus printer = m_holders.printerStatus->state();
    m_bottomArea->setVisible(compact || printer.isConnected);
    // The sheet belongs to the compact layout, so widening the window closes it.
    if (!compact)
        closeMoreSheet();
    // The tour hears only of real switches, not of every resize.
    if (changed)
        m_tour->layoutModeChanged(compact);
}

void ShellLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The layout is first chosen here, once the window gives the shell a real width.
    updateLayoutMode();
    // The first-frame work runs once per shell, not on every later show.
    if (!m_firstFrameDone) {
        m_firstFrameDone = true;
        // Showing comes before painting: what follows the first frame (the tour check, the font
        // warm-up, the timers of the update check and the backup) waits for the paint itself, so
        // none of it competes with that frame for the fonts or the processor.
        whenFirstPainted(this, [this] { afterFirstFrame(); });
    }
}

void ShellLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayoutMode();
    if (m_moreSheet) {
        // The scrim keeps covering the shell and the panel stays on its bottom edge at its hinted
        // height, as showMoreSheet first placed it.
        m_moreSheet->setGeometry(rect());
        if (auto *panel = m_moreSheet->findChild<QWidget *>(u"moreSheetPanel"_s)) {
            const int h = panel->sizeHint().height();
            panel->setGeometry(0, height() - h, width(), h);
        }
    }
}

void ShellLayout::afterFirstFrame()
{
    // The tour is told first, so by the time firstFrameShown is emitted it has had its say.
    m_tour->hostShown();
    emit firstFrameShown();
}

void ShellLayout::prepareForTour()
{
    closeMoreSheet();
    // Closing the sheet and extending the rail puts the layout in the state the tour walks
    // through.
    m_rail->setExtended(true);
}

void ShellLayout::selectNavIndex(int index)
{
    m_selectedIndex = index;
    renderSelection();
}

void ShellLayout::selectForLocation()
{
    selectNavIndex(navIndexForLocation(m_location, customerModuleVisible()));
}

void ShellLayout::goTo(const QString &route)
{
    m_router.go(route);
}
