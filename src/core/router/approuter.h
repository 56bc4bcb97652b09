#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/providercontainer.h"
#include "core/router/routedefinition.h"
#include "core/router/routematch.h"

class QStackedWidget;
class QWidget;

// Navigation by path. Pages inside the shell replace each other in the shell's navigator (the shell
// stays); pages above the shell are pushed over it and closing them shows the shell again. A
// redirect runs before every navigation; a path without a route shows the router's error page.
class AppRouter : public QObject
{
    Q_OBJECT
public:
    using ShellBuilder =
        std::function<ShellFrame *(ProviderContainer &, AppRouter &, const QString &path, QWidget *child)>;
    // The path to go to instead, or none.
    using Redirect = std::function<std::optional<QString>(ProviderContainer &, const QString &path)>;

    AppRouter(ProviderContainer &container, QList<RouteDefinition> routes, QString initialLocation,
              QObject *parent = nullptr);
    ~AppRouter() override;

    void setShellBuilder(ShellBuilder builder) { m_shellBuilder = std::move(builder); }
    void setRedirect(Redirect redirect) { m_redirect = std::move(redirect); }

    // The router's widget; built on first use, at the initial location (a widget made without a page
    // gets the initial page then). The caller embeds it.
    QWidget *view();
    // The router's widget with the shell of the initial location and no page in it yet; the next
    // view() puts the initial page in. Start-up makes it while the database opens, as the pages read
    // the database and the shell does not.
    QWidget *viewWithoutPage();
    // The router of the view that holds this widget, or null.
    static AppRouter *of(const QWidget *widget);

    // Replaces the current location: every page above the shell closes.
    void go(const QString &location);
    // Puts the page on top of the current one; closing it comes back here.
    void push(const QString &location);
    // Like push, and completes with the value the page is closed with (invalid when it just went).
    QCoro::Task<QVariant> pushForResult(QString location);
    // Puts a page built by the caller above the shell under the given location (it has no route of
    // its own). When it closes, the widget that had the keyboard focus before gets it back.
    void pushPage(QWidget *page, const QString &location);
    // Like pushPage, and completes with the value the page is closed with (invalid when it just went).
    QCoro::Task<QVariant> pushPageForResult(QWidget *page, QString location);
    // Closes that page, wherever it stands above the shell, with the result; nothing when it is not
    // open.
    void closePage(QWidget *page, const QVariant &result = {});
    bool canPop() const;
    // Closes the topmost pushed page.
    void pop(const QVariant &result = {});

    // The location of the page on top.
    QString location() const;
    // The page on top, and the page inside the shell (as built by the route, unwrapped).
    QWidget *currentPage() const;
    QWidget *shellPage() const;
    int pagesAboveShell() const { return int(m_outer.size()); }
    ShellFrame *shell() const;

signals:
    void locationChanged(const QString &location);

private:
    struct PageEntry;
    struct Resolved;

    std::optional<Resolved> resolve(const QString &location);
    // go (replace) or push.
    void open(const QString &location, bool replace);
    void ensureView();
    void ensureShell(const QString &path);
    void showInner(const Resolved &r, bool replace);
    void showOuter(const Resolved &r);
    // Puts a page above the shell, on top.
    void pushOuter(const RouteMatch &match, QWidget *page, QWidget *focusBack);
    void showError(const QString &location);
    void closeOuterPages();
    void removeEntry(PageEntry &entry, const QVariant &result);
    void refresh();

    ProviderContainer &m_container;
    QList<RouteDefinition> m_routes;
    QString m_initialLocation;
    ShellBuilder m_shellBuilder;
    Redirect m_redirect;
    QPointer<QStackedWidget> m_view;
    QPointer<QWidget> m_shellHost;
    QPointer<QStackedWidget> m_innerStack;
    QPointer<QWidget> m_shellWidget;
    ShellFrame *m_shell = nullptr;
    QList<std::shared_ptr<PageEntry>> m_inner;
    QList<std::shared_ptr<PageEntry>> m_outer;
    QString m_lastLocation;
};
