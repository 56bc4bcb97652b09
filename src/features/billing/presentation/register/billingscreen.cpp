/*
 * Hosts the register page: RegisterChrome's header, footer and status bar around a work area
 * holding an entry pane and a bill pane chosen by the billing mode (item grid, quick entry or
 * scanner). Below compactBelow the two panes sit in a stack switched by RegisterSegments; wider,
 * they share a row. Codes from an installed scanner listener go to quick entry's line or to
 * RegisterScans, and are muted while something covers the page. The mode is saved on each switch
 * and read back on start, and a quotation id from the route loads that estimate once.
 */
#include "features/billing/presentation/register/billingscreen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/logging/applog.h"
#include "core/onboarding/spotlighttargets.h"
#include "core/platform/preferences.h"
#include "core/providers/live.h"
#include "core/router/approuter.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "core/widgets/scanner/scannerlistenerhook.h"
#include "core/widgets/viewjob.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/cart/cartview.h"
#include "features/billing/presentation/customers/billingcustomerviews.h"
#include "features/billing/presentation/register/itemgrid.h"
#include "features/billing/presentation/register/manualitemdialog.h"
#include "features/billing/presentation/register/quickentryview.h"
#include "features/billing/presentation/register/registerbillactions.h"
#include "features/billing/presentation/register/registerchrome.h"
#include "features/billing/presentation/register/registerkeys.h"
#include "features/billing/presentation/register/registersales.h"
#include "features/billing/presentation/register/registerscans.h"
#include "features/billing/presentation/register/registersegments.h"
#include "features/billing/presentation/register/scannerview.h"
#include "features/billing/presentation/register/tabchain.h"
#include "features/printing/domain/printerstatus.h"

using namespace Qt::Literals::StringLiterals;

BillingScreen::BillingScreen(const RegisterDeps &deps, std::optional<qint64> quotationId, QWidget *parent)
    : QWidget(parent), m_deps(deps), m_quotationId(quotationId)
{
    setObjectName(u"billingScreen"_s);
    setAccessibleName(u"Register"_s);
    setFocusPolicy(Qt::StrongFocus);
    m_sales = new RegisterSales(m_deps.bill, m_deps.look, m_deps.sale, this);
    m_actions = new RegisterBillActions(m_deps.bill, m_deps.look, m_deps.sale, this);
    m_chrome = new RegisterChrome(m_deps.bill, m_deps.look, m_deps.sale, this, m_actions);
    // The chrome is given m_actions, so the bill actions are made first; a mode picked in the
    // header rebuilds the panes through setMode.
    connect(m_chrome, &RegisterChrome::modeChosen, this, &BillingScreen::setMode);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_chrome->header());
    m_work = new QWidget(this);
    m_work->setObjectName(u"billingWorkArea"_s);
    auto *workColumn = new QVBoxLayout(m_work);
    workColumn->setContentsMargins(0, 0, 0, 0);
    workColumn->setSpacing(8);
    m_segments = new RegisterSegments(m_deps.bill, m_deps.look, m_work);
    connect(m_segments, &RegisterSegments::chosen, this, &BillingScreen::setCompactTab);
    workColumn->addWidget(m_segments);
    m_compactStack = new QStackedWidget(m_work);
    m_compactStack->setObjectName(u"compactPanes"_s);
    workColumn->addWidget(m_compactStack, 1);
    m_wideArea = new QWidget(m_work);
    m_wideArea->setObjectName(u"widePanes"_s);
    m_wideLayout = new QHBoxLayout(m_wideArea);
    m_wideLayout->setContentsMargins(0, 0, 0, 0);
    m_wideLayout->setSpacing(0);
    workColumn->addWidget(m_wideArea, 1);
    column->addWidget(m_work, 1);
    column->addWidget(m_chrome->footer());
    column->addWidget(m_chrome->statusBar());

    // With the screen gone the check answers covered, so a listener or scan handler that outlives
    // it takes no code.
    QPointer<BillingScreen> guard(this);
    // Whether a page or dialog is over the register: a scan then is not for it, nor a key held back.
    const std::function<bool()> covered = [guard] { return !guard || guard->isCovered(); };
    m_scans = new RegisterScans(m_deps.bill, m_deps.catalogue, this, covered);
    // Keys read the mode through this lambda, so they see every later switch without being
    // rebuilt.
    m_keys = new RegisterKeys(m_deps.bill, m_deps.sale, this, m_sales, [this] { return m_mode; });

    auto hook = m_deps.scannerListenerHook;
    // The hook may install nothing; a listener that is not a ScannerListener still delivers codes
    // but gets no cover check and is not handed to the keys.
    if (hook->install) {
        QPointer<BillingScreen> self(this);
        auto *listener = qobject_cast<ScannerListener *>(hook->install(this, [self](const QString &code) {
            if (self)
                self->takeScan(code);
        }));
        if (listener) {
            listener->setCovered(covered);
            m_keys->setListener(listener);
        }
    }

    // Re-renders header and segments from the current mode, compact flag and tab; wired below to
    // the bill controller and each notifier the header shows.
    auto status = [this] {
        m_chrome->render(m_mode, m_compact);
        m_segments->render(m_mode, m_compactTab);
    };
    m_deps.bill.controller.onChange(this, status);
    connect(m_deps.sale.printerStatus.get(), &Notifier::changed, this, status);
    connect(m_deps.bill.heldBills.get(), &Notifier::changed, this, status);
    connect(m_deps.bill.printCount.get(), &Notifier::changed, this, status);
    connect(m_deps.look.themeMode.get(), &Notifier::changed, this, status);
    connect(m_deps.look.currencyFormatter.get(), &Notifier::changed, this, status);

    // Panes come first, since placePanes returns without them; m_compact is set from the width
    // now, and resizeEvent re-checks it on every resize.
    buildPanes();
    m_compact = width() < compactBelow;
    placePanes();
    status();
    SpotlightTargets::billingHeader().attach(m_chrome->header());

    // Not awaited: the saved layout replaces the opening one only when the preferences answer.
    loadSavedMode();
    // Deferred to the event loop so construction finishes first; a quotation already recorded in
    // m_lastQuotationId is not loaded again.
    QTimer::singleShot(0, this, [this] {
        m_deps.sale.printerStatus->ensureUsbSessionActive();
        if (m_quotationId && m_quotationId != m_lastQuotationId)
            loadQuotation(*m_quotationId);
    });
}

BillingScreen::~BillingScreen() = default;

bool BillingScreen::updateRoute(const RouteMatch &match)
{
    // Example: coming from /billing to a route with quotation 7, id is 7 and m_quotationId empty,
    // so 7 loads; the same route again finds 7 equal to m_quotationId and loads nothing. A route
    // without an id clears m_lastQuotationId, so 7 may load again later.
    const std::optional<qint64> id = RouteArgs::quotationId(match);
    if (!id && m_quotationId)
        m_lastQuotationId.reset();
    const bool load = id && id != m_quotationId;
    m_quotationId = id;
    if (load) {
        QTimer::singleShot(0, this, [this, id] {
            // Checked when the timer fires, so an estimate loaded in between is not loaded twice.
            if (id != m_lastQuotationId)
                loadQuotation(*id);
        });
    }
    return true;
}

void BillingScreen::buildPanes()
{
    // The old pair is deleted before a new one is made; deleting a null QPointer does nothing, so
    // the first build works too. Callers follow with placePanes to put the new pair into a layout.
    delete m_entryPane;
    delete m_billPane;
    switch (m_mode) {
    case BillingMode::dashboard:
        m_entryPane = new ItemGrid(m_deps.bill, m_deps.look, m_deps.catalogue, m_work);
        m_billPane = new CartView(m_deps.bill, m_deps.look, m_deps.sale, m_work);
        break;
    case BillingMode::quickEntry:
        m_entryPane = new QuickEntryView(m_deps.bill, m_deps.look, m_deps.catalogue, m_work);
        m_billPane = new CartView(m_deps.bill, m_deps.look, m_deps.sale, m_work);
        break;
    case BillingMode::scanner: {
        auto *scanner = new ScannerView(m_deps.bill, m_deps.look, m_deps.catalogue, m_deps.sale, m_work);
        QPointer<BillingScreen> self(this);
        scanner->onManual = [self] {
            if (self)
                showManualItemDialog(self->m_deps.bill, self->m_deps.catalogue, self);
        };
        m_entryPane = scanner;
        auto *sidebar = new ScannerSidebar(m_deps.bill, m_deps.look, m_deps.sale, m_work);
        m_billPane = sidebar;
        // The sidebar's pay actions are wired here, since the CartView cast below finds nothing in
        // this mode.
        m_sales->wirePayActions(sidebar->payActions());
        break;
    }
    }
    if (auto *cart = qobject_cast<CartView *>(m_billPane.data()))
        m_sales->wirePayActions(cart->payActions());
    m_chrome->footer()->setVisible(m_mode != BillingMode::scanner);
}

void BillingScreen::placePanes()
{
    if (!m_entryPane || !m_billPane)
        return;
    QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && isAncestorOf(focus);
    if (m_compact) {
        m_wideLayout->removeWidget(m_entryPane);
        m_wideLayout->removeWidget(m_billPane);
        // Added only when missing, so repeated calls keep one copy and a pair new from buildPanes
        // gets inserted. The entry pane goes first, so index 0 is the entry pane and 1 the bill
        // pane, matching m_compactTab.
        if (m_compactStack->indexOf(m_entryPane) < 0) {
            m_compactStack->addWidget(m_entryPane);
            m_compactStack->addWidget(m_billPane);
        }
        m_compactStack->setCurrentIndex(m_compactTab);
        m_wideArea->hide();
        m_segments->show();
        m_compactStack->show();
    } else {
        m_compactStack->removeWidget(m_entryPane);
        m_compactStack->removeWidget(m_billPane);
        if (m_wideLayout->indexOf(m_entryPane) < 0) {
            // Scanner mode splits the row 3 to 1 with a free-width sidebar, roughly 900 and 300
            // pixels of a 1200-pixel row; other modes stretch the entry pane and keep the cart at
            // 400 pixels.
            m_wideLayout->addWidget(m_entryPane, m_mode == BillingMode::scanner ? 3 : 1);
            m_wideLayout->addWidget(m_billPane, m_mode == BillingMode::scanner ? 1 : 0);
        }
        if (m_mode == BillingMode::scanner) {
            m_billPane->setMinimumWidth(0);
            m_billPane->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            m_billPane->setFixedWidth(400);
        }
        m_entryPane->show();
        m_billPane->show();
        m_segments->hide();
        m_compactStack->hide();
        m_wideArea->show();
    }
    // If the move hid the focused widget, focus goes to the screen so keys keep reaching the
    // register.
    if (focusInside && focus && !focus->isVisible())
        setFocus();
    orderTabs();
    m_chrome->render(m_mode, m_compact);
    m_segments->render(m_mode, m_compactTab);
}

void BillingScreen::orderTabs()
{
    // Tab follows the page as it reads: header, segments, entry pane, bill pane, footer, status
    // bar. The panes are rebuilt with each layout, after everything else.
    QList<QWidget *> order = m_chrome->headerTabStops();
    order << m_segments->tabStops();
    order << tabStopsWithin(m_entryPane) << tabStopsWithin(m_billPane);
    order << m_chrome->bottomTabStops();
    chainTabs(order);
}

void BillingScreen::setMode(BillingMode mode)
{
    // Picking the current mode again only re-places the panes; either way the compact view returns
    // to the entry tab and the name is saved.
    const bool changed = mode != m_mode;
    m_mode = mode;
    m_compactTab = 0;
    if (changed) {
        buildPanes();
        placePanes();
    } else {
        placePanes();
    }
    auto prefs = m_deps.preferences;
    // The coroutine takes prefs and name as parameters, which live in its frame across each
    // co_await; its task is not awaited.
    auto write = [](std::shared_ptr<Preferences> prefs, QString name) -> QCoro::Task<> {
        // A failed write is not reported: the switch stands, the next start restores the old one.
        try {
            co_await prefs->ensureLoaded();
            co_await prefs->setString(BillingModeKeys::billingMode, name);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::billing, u"BillingScreen: could not save the register layout"_s, AppLog::describe(e));
        }
    };
    write(prefs, billingModeName(mode));
}

void BillingScreen::setCompactTab(int tab)
{
    // Any tab other than 1 falls back to 0, the entry pane; for example 2 gives 0.
    m_compactTab = tab == 1 ? 1 : 0;
    if (m_compact)
        m_compactStack->setCurrentIndex(m_compactTab);
    m_segments->render(m_mode, m_compactTab);
}

void BillingScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the page is up: a page closed over the register hands its focus back first.
    QTimer::singleShot(0, this, [this] { takeKeyboard(); });
}

void BillingScreen::takeKeyboard()
{
    // Nothing is taken while the page is hidden, a modal or popup is up, or focus already sits on
    // the screen or inside it, so a field the user is in keeps its focus.
    if (!isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        return;
    // The layouts with an entry line type into it; the grid takes keys on the page itself, where
    // a wedge scanner's code reaches the scan handler instead of a text field.
    QWidget *target = this;
    if (auto *quick = qobject_cast<QuickEntryView *>(m_entryPane.data()))
        target = quick->entryField();
    else if (auto *scanner = qobject_cast<ScannerView *>(m_entryPane.data()))
        target = scanner->scanField();
    if (!target || !target->isVisible())
        target = this;
    target->setFocus(Qt::OtherFocusReason);
}

void BillingScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool compact = width() < compactBelow;
    // Panes move only when the width crosses compactBelow, so an ordinary resize keeps focus and
    // tab order; the scan banner is placed on every resize.
    if (compact != m_compact) {
        m_compact = compact;
        placePanes();
    }
    m_scans->placeBanner();
}

QCoro::Task<> BillingScreen::loadSavedMode()
{
    auto prefs = m_deps.preferences;
    auto loading = prefs->ensureLoaded();
    auto answered = answerView(
        this, std::move(loading),
        [this, prefs] {
            // An unknown stored name gives the grid layout, and a missing one keeps the current
            // mode.
            const std::optional<QString> stored = prefs->getString(BillingModeKeys::billingMode);
            if (!stored)
                return;
            const BillingMode mode = billingModeFromName(*stored).value_or(BillingMode::dashboard);
            // Rebuilt only when the stored mode differs, and not written back as setMode would.
            if (mode != m_mode) {
                m_mode = mode;
                buildPanes();
                placePanes();
            }
        },
        // Unread preferences leave the layout the register opened with.
        [] {});
    co_await std::move(answered);
}

// own guard: the estimate's load asks first whether to replace the open bill, a dialog over the register
QCoro::Task<> BillingScreen::loadQuotation(qint64 id)
{
    // Checked after the await because the replace question may stay open while the screen is
    // destroyed.
    QPointer<BillingScreen> self(this);
    const bool loaded = co_await m_actions->loadEstimate(id);
    if (!self)
        co_return;
    // Only a load that succeeded records the id; the route change below happens in every case.
    if (loaded)
        m_lastQuotationId = id;
    // Loaded, refused or declined: the location loses the estimate, so coming back does not ask again.
    if (AppRouter *router = AppRouter::of(this))
        router->go(u"/billing"_s);
}

void BillingScreen::takeScan(const QString &code)
{
    // Scanned at quick entry's line, the code is the next one there; anywhere else the register
    // adds its item, or says it was not added under a cover.
    auto *quick = qobject_cast<QuickEntryView *>(m_entryPane.data());
    // Example: with the cashier typing in quick entry's line, a code goes there; once the customer
    // sheet opens over the page, the same code goes to RegisterScans.
    if (quick && !isCovered() && QApplication::focusWidget() == quick->entryField())
        quick->takeScan(code);
    else
        m_scans->handleScan(code);
}

bool BillingScreen::isCovered() const
{
    // The customer picker sheet lies over the register inside its window: a code typed there picks
    // no customer and adds no item the sheet hides. The register's keys still act under it.
    return m_keys->isCovered() || BillingCustomerPickerSheet::isOpenOver(this);
}
