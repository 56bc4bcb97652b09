/*
 * Keeps two stacks of page entries in one stacked view. Pages inside the shell live in an inner
 * stacked widget under the shell host, and outer pages sit above it in the view itself. Each
 * navigation resolves a location through the optional redirect and the route list, and shows an
 * error page when no route matches. It then builds and shows the page and calls refresh, which
 * picks the visible widget and announces a changed location. Each entry owns a result object whose
 * finished signal lets callers await the value the page closed with.
 */
#include "core/router/approuter.h"

#include <QApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/analytics/appanalytics.h"
#include "core/logging/applog.h"
#include "core/router/routerpages.h"
#include "core/widgets/copyableappscope.h"
#include "core/widgets/turnqueue.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const char *kRouterProperty = "zembiraRouter";

// Announces the value a pushed page was closed with.
class PageResult : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void finished(const QVariant &result);
};

void trackNavigation(const QString &location)
{
    // Fire and forget: analytics never throws and never holds up navigation.
    AppAnalytics::trackNavigation(location);
}
} // namespace

struct AppRouter::PageEntry
{
    RouteMatch match;
    QPointer<QWidget> wrapper;
    QPointer<QWidget> page;
    QPointer<PageResult> result;
    // Gets the focus back when the page closes.
    QPointer<QWidget> focusBack;
};

struct AppRouter::Resolved
{
    RouteMatch match;
    const RouteDefinition *route = nullptr;
};

// An empty or root initial location becomes /dashboard, the same default resolve applies.
AppRouter::AppRouter(ProviderContainer &container, QList<RouteDefinition> routes, QString initialLocation,
                     QObject *parent)
    : QObject(parent), m_container(container), m_routes(std::move(routes)),
      m_initialLocation(initialLocation.isEmpty() || initialLocation == u"/" ? u"/dashboard"_s : initialLocation)
{
}

AppRouter::~AppRouter()
{
    // The view belongs to whoever embedded it; pages left open just lose their waiters.
    for (auto &e : m_outer)
        if (e->result)
            delete e->result.data();
    for (auto &e : m_inner)
        if (e->result)
            delete e->result.data();
}

// Walks up the parent chain to the first widget carrying the property that ensureView sets on the
// view, so any page inside can find its router. A widget outside any view gets nullptr.
AppRouter *AppRouter::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kRouterProperty);
        if (v.isValid())
            return qobject_cast<AppRouter *>(v.value<QObject *>());
    }
    return nullptr;
}

QWidget *AppRouter::view()
{
    // When no page is open, on first use or once every entry is gone, the call also navigates to
    // the initial location.
    if (!m_view || (m_inner.isEmpty() && m_outer.isEmpty())) {
        ensureView();
        go(m_initialLocation);
    }
    return m_view;
}

QWidget *AppRouter::viewWithoutPage()
{
    ensureView();
    // A redirect of the initial location moves the shell's selection once the page comes.
    if (m_inner.isEmpty() && m_outer.isEmpty())
        ensureShell(RouteMatch::parse(m_initialLocation).path);
    return m_view;
}

void AppRouter::ensureView()
{
    if (m_view)
        return;
    // The shell host is the view's first widget; refresh shows it whenever no outer page is open.
    m_view = new QStackedWidget;
    m_view->setObjectName(u"routerView"_s);
    m_view->setProperty(kRouterProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    m_shellHost = new QWidget(m_view);
    m_shellHost->setObjectName(u"shellHost"_s);
    auto *layout = new QVBoxLayout(m_shellHost);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view->addWidget(m_shellHost);
}

std::optional<AppRouter::Resolved> AppRouter::resolve(const QString &requested)
{
    QString location = requested.isEmpty() || requested == u"/" ? u"/dashboard"_s : requested;
    // A redirect may lead to another redirect; a loop ends at the last answer.
    for (int hops = 0; hops < 8 && m_redirect; ++hops) {
        const auto next = m_redirect(m_container, RouteMatch::parse(location).path);
        if (!next || *next == location)
            break;
        location = *next;
    }
    Resolved r;
    r.match = RouteMatch::parse(location);
    // If two definitions share a path, the last one wins.
    for (const RouteDefinition &route : m_routes)
        if (route.path == r.match.path)
            r.route = &route;
    // An unknown path shows the missing page and returns nothing, so callers stop there.
    if (!r.route) {
        showError(location);
        return std::nullopt;
    }
    return r;
}

void AppRouter::go(const QString &location)
{
    open(location, true);
}

void AppRouter::push(const QString &location)
{
    open(location, false);
}

void AppRouter::open(const QString &location, bool replace)
{
    ensureView();
    const auto r = resolve(location);
    if (!r)
        return;
    // A page inside the shell is never shown under pages above it; a pushed outer page goes on top.
    if (replace || r->route->insideShell)
        closeOuterPages();
    if (r->route->insideShell)
        showInner(*r, replace);
    else
        showOuter(*r);
    refresh();
    // Making the page is this turn's work: a step still queued by the page it replaced, or by the
    // new one, waits for a turn of its own.
    TurnQueue::takeThisTurn();
}

QCoro::Task<QVariant> AppRouter::pushForResult(QString location)
{
    push(location);
    // The new page is on top of the outer stack if one is open, otherwise on top of the inner
    // stack. When the location had no route, the error page is on top and its result is awaited
    // instead.
    const auto &stack = m_outer.isEmpty() ? m_inner : m_outer;
    if (stack.isEmpty() || !stack.last()->result)
        co_return QVariant();
    QPointer<PageResult> waiter = stack.last()->result;
    const QVariant result = co_await qCoro(waiter.data(), &PageResult::finished);
    co_return result;
}

void AppRouter::pushPage(QWidget *page, const QString &location)
{
    ensureView();
    // A page pushed directly still gets the dashboard under it while the shell has no page.
    if (m_inner.isEmpty()) {
        if (const auto home = resolve(u"/dashboard"_s); home && home->route->insideShell)
            showInner(*home, true);
    }
    // The focused widget is captured before the page is shown, so focus can return to it on close.
    pushOuter(RouteMatch::parse(location), page, QApplication::focusWidget());
    refresh();
}

QCoro::Task<QVariant> AppRouter::pushPageForResult(QWidget *page, QString location)
{
    pushPage(page, location);
    if (m_outer.isEmpty() || !m_outer.last()->result)
        co_return QVariant();
    QPointer<PageResult> waiter = m_outer.last()->result;
    const QVariant result = co_await qCoro(waiter.data(), &PageResult::finished);
    co_return result;
}

void AppRouter::closePage(QWidget *page, const QVariant &result)
{
    // Only outer pages close this way; a page not on the outer stack is ignored.
    for (qsizetype i = 0; i < m_outer.size(); ++i) {
        if (m_outer.at(i)->page != page)
            continue;
        auto entry = m_outer.takeAt(i);
        removeEntry(*entry, result);
        refresh();
        return;
    }
}

bool AppRouter::canPop() const
{
    // The last inner page is the shell's base and is never popped.
    return !m_outer.isEmpty() || m_inner.size() > 1;
}

void AppRouter::pop(const QVariant &result)
{
    if (!m_outer.isEmpty()) {
        auto entry = m_outer.takeLast();
        removeEntry(*entry, result);
    } else if (m_inner.size() > 1) {
        auto entry = m_inner.takeLast();
        removeEntry(*entry, result);
        // The page below is shown, and the shell's selection follows its path.
        m_innerStack->setCurrentWidget(m_inner.last()->wrapper);
        if (m_shell)
            m_shell->setLocation(m_inner.last()->match.path);
    } else {
        return;
    }
    refresh();
}

QString AppRouter::location() const
{
    if (!m_outer.isEmpty())
        return m_outer.last()->match.location;
    if (!m_inner.isEmpty())
        return m_inner.last()->match.location;
    return {};
}

QWidget *AppRouter::currentPage() const
{
    if (!m_outer.isEmpty())
        return m_outer.last()->page;
    return shellPage();
}

QWidget *AppRouter::shellPage() const
{
    return m_inner.isEmpty() ? nullptr : m_inner.last()->page.data();
}

ShellFrame *AppRouter::shell() const
{
    // Before ensureShell has run there is no shell widget, so nullptr is returned whatever m_shell
    // holds.
    return m_shellWidget ? m_shell : nullptr;
}

void AppRouter::ensureShell(const QString &path)
{
    if (m_shellWidget)
        return;
    m_innerStack = new QStackedWidget;
    m_innerStack->setObjectName(u"shellNavigator"_s);
    // The inner stack is wrapped in CopyableAppScope. A shell builder receives that wrapper to
    // frame; without a builder, the wrapper itself goes into the shell host.
    auto *child = new CopyableAppScope(m_innerStack);
    if (m_shellBuilder) {
        m_shell = m_shellBuilder(m_container, *this, path, child);
        m_shellWidget = m_shell->frameWidget();
    } else {
        m_shell = nullptr;
        m_shellWidget = child;
    }
    m_shellHost->layout()->addWidget(m_shellWidget);
}

void AppRouter::showInner(const Resolved &r, bool replace)
{
    // hadShell is false when this call builds the shell. The builder already got the path, so
    // setLocation is skipped for the first page.
    const bool hadShell = m_shellWidget;
    ensureShell(r.match.path);
    // The same page may take a new query in place.
    if (replace && !m_inner.isEmpty() && m_inner.last()->match.path == r.match.path) {
        auto &top = m_inner.last();
        // When the top page has the same path and accepts the new match, for example /x?a=1 then
        // /x?a=2, the page is kept, only the pages under it are removed, and nothing is built.
        if (auto *routed = dynamic_cast<RoutedPage *>(top->page.data()); routed && routed->updateRoute(r.match)) {
            top->match = r.match;
            // Entries are taken from the second-last downwards so the remaining indices stay
            // valid.
            for (qsizetype i = m_inner.size() - 2; i >= 0; --i)
                removeEntry(*m_inner.takeAt(i), QVariant());
            if (m_shell && hadShell)
                m_shell->setLocation(r.match.path);
            return;
        }
    }
    // A replacing navigation clears the whole inner stack; a push keeps it and stacks the new
    // page.
    if (replace) {
        while (!m_inner.isEmpty())
            removeEntry(*m_inner.takeLast(), QVariant());
    }
    auto entry = std::make_shared<PageEntry>();
    entry->match = r.match;
    entry->page = r.route->build(m_container, r.match);
    entry->wrapper = entry->page;
    entry->result = new PageResult(this);
    m_innerStack->addWidget(entry->wrapper);
    m_innerStack->setCurrentWidget(entry->wrapper);
    m_inner.append(entry);
    if (m_shell && hadShell)
        m_shell->setLocation(r.match.path);
}

void AppRouter::showOuter(const Resolved &r)
{
    // The shell always stays under the pages above it.
    if (m_inner.isEmpty()) {
        if (const auto home = resolve(u"/dashboard"_s); home && home->route->insideShell)
            showInner(*home, true);
    }
    // Back or Escape returns the keyboard to the control that opened the page.
    const QPointer<QWidget> focusBack = QApplication::focusWidget();
    pushOuter(r.match, r.route->build(m_container, r.match), focusBack);
}

void AppRouter::pushOuter(const RouteMatch &match, QWidget *page, QWidget *focusBack)
{
    auto entry = std::make_shared<PageEntry>();
    entry->match = match;
    entry->focusBack = focusBack;
    entry->page = page;
    entry->wrapper = RouterPages::wrapAboveShell(page);
    entry->result = new PageResult(this);
    m_view->addWidget(entry->wrapper);
    m_view->setCurrentWidget(entry->wrapper);
    m_outer.append(entry);
}

void AppRouter::showError(const QString &location)
{
    AppLog::w(LogTag::router, u"AppRouter: no route for "_s + location);
    // The error page also gets the dashboard under it when the shell is empty, and it replaces any
    // open outer pages.
    if (m_inner.isEmpty()) {
        if (const auto home = resolve(u"/dashboard"_s); home && home->route->insideShell)
            showInner(*home, true);
    }
    closeOuterPages();
    // Its action goes to /dashboard. There is no focus target, so closing it restores no focus.
    pushOuter(RouteMatch::parse(location), RouterPages::missingPage(location, this, [this] { go(u"/dashboard"_s); }),
              nullptr);
    refresh();
}

void AppRouter::closeOuterPages()
{
    while (!m_outer.isEmpty())
        removeEntry(*m_outer.takeLast(), QVariant());
}

void AppRouter::removeEntry(PageEntry &entry, const QVariant &result)
{
    // The widget comes down before finished is emitted, so an awaiting caller resumes with the
    // page already gone. The result object is deleted later because it is the signal's sender.
    if (entry.wrapper)
        RouterPages::takeDown(entry.wrapper);
    if (entry.result) {
        PageResult *r = entry.result;
        emit r->finished(result);
        r->deleteLater();
    }
    if (entry.focusBack)
        RouterPages::giveFocusBack(entry.focusBack);
}

void AppRouter::refresh()
{
    if (m_view)
        m_view->setCurrentWidget(m_outer.isEmpty() ? m_shellHost.data() : m_outer.last()->wrapper.data());
    const QString now = location();
    // Tracking and locationChanged happen only when the top location differs, so showing the same
    // location again emits nothing.
    if (now == m_lastLocation)
        return;
    m_lastLocation = now;
    trackNavigation(now);
    emit locationChanged(now);
}

#include "approuter.moc"
