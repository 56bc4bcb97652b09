#include "app/appmain.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/appbootstrap.h"
#include "app/openworkwiring.h"
#include "app/quitguard.h"
#include "app/startuperrorscreen.h"
#include "core/analytics/appanalytics.h"
#include "core/logging/applog.h"
#include "core/platform/firebasecore.h"
#include "core/platform/packageinfo.h"
#include "core/platform/windowcontrol.h"
#include "core/providers/providercontainer.h"
#include "features/inventory/data/itemimageremoteapi.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/data/itemsampleimages.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QPointer<ProviderContainer> g_container;

// Window control is used on the desktop platforms, which is every platform this builds for.
constexpr bool usesWindowManager = true;

QVBoxLayout *contentLayout(QWidget *contentArea)
{
    if (auto *existing = qobject_cast<QVBoxLayout *>(contentArea->layout()))
        return existing;
    delete contentArea->layout();
    auto *layout = new QVBoxLayout(contentArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

void replaceContent(QWidget *contentArea, QWidget *view)
{
    QVBoxLayout *layout = contentLayout(contentArea);
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    layout->addWidget(view);
    view->show();
}

// Children are deleted in the order they were added: the container goes after the views that
// still read it while they close.
void keepContainerLast(ProviderContainer *container, QWidget *area)
{
    container->setParent(nullptr);
    container->setParent(area);
}

// The window is on screen before the application has a view for it. Painting it meanwhile puts an
// empty frame on the screen, and the display server's work on that frame then stands between every
// later question to it (a shown widget asks where the pointer is) and the first real view. The
// window paints once the first view is in place (a slow start's splash is one), or after a second
// should no view come.
class FirstViewPaintHold : public QObject
{
public:
    explicit FirstViewPaintHold(QWidget *window) : QObject(window), m_window(window), m_held(window->updatesEnabled())
    {
        if (m_held)
            window->setUpdatesEnabled(false);
        QTimer::singleShot(kLongestHoldMs, this, &FirstViewPaintHold::release);
    }

    void release()
    {
        if (m_held && m_window) {
            m_window->setUpdatesEnabled(true);
            // What was marked for painting while the hold lasted is kept, and a new mark over it
            // asks for no new pass: ask for one, in the next turn like any other.
            QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        }
        m_held = false;
        deleteLater();
    }

private:
    static constexpr int kLongestHoldMs = 1000;
    QPointer<QWidget> m_window;
    bool m_held;
};

// After a failed start or window preparation: get the window on screen as far as that still works.
QCoro::Task<> showWindowAfterFailure(std::shared_ptr<WindowControl> window)
{
    try {
        co_await window->ensureInitialized();
        co_await window->show();
        co_await window->focus();
    } catch (...) {
        // The first failure ends this attempt; what the application shows is shown regardless.
    }
}

// Size, place, colour and title the window, then show and focus it; each step waits for the last.
// The host leaves the window hidden for this to show: should a step fail, it is shown all the same.
QCoro::Task<> prepareWindow(std::shared_ptr<WindowControl> window, QPointer<QWidget> contentArea)
{
    bool failed = false;
    try {
        co_await window->waitUntilReadyToShow();
        co_await window->setTitleBarStyle(u"normal"_s, true);
        // Each answer goes into a local first: GCC 12 mis-destroys a task awaited inside a condition.
        const bool fullScreen = co_await window->isFullScreen();
        if (fullScreen)
            co_await window->setFullScreen(false);
        const bool maximized = co_await window->isMaximized();
        if (maximized)
            co_await window->unmaximize();
        const bool minimized = co_await window->isMinimized();
        if (minimized)
            co_await window->restore();
        co_await window->setSize(QSizeF(AppMain::windowWidth, AppMain::windowHeight));
        co_await window->center();
        const double ratio = contentArea ? contentArea->devicePixelRatioF() : 1.0;
        co_await window->setMinimumSize(QSizeF(AppMain::minimumWidth, AppMain::minimumHeight), ratio);
        co_await window->setBackgroundColor(QColor::fromRgba(AppMain::backgroundColor));
        co_await window->setSkipTaskbar(false);
        co_await window->setTitle(u"Zembira"_s);
        try {
            // From here on a close asks the application first (the quit guard answers).
            co_await window->setPreventClose(true);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::bootstrap, u"Closing the window will not ask about unsaved work"_s, AppLog::describe(e));
        }
        co_await window->show();
        co_await window->focus();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::bootstrap, u"Window preparation failed"_s, AppLog::describe(e));
        failed = true;
    }
    if (failed)
        co_await showWindowAfterFailure(window);
}
} // namespace

ProviderContainer *AppMain::container()
{
    return g_container.data();
}

QCoro::Task<> AppMain::run(QWidget *contentArea, BinaryMessenger *messenger)
{
    QPointer<QWidget> area(contentArea);
    QPointer<FirstViewPaintHold> paintHold = new FirstViewPaintHold(contentArea->window());
    // The app-wide container is bound to the host's messenger and lives as long as the content area.
    auto *container = new ProviderContainer(messenger, contentArea);
    g_container = container;
    installOpenWorkSource(*container);

    try {
        auto firebase = container->read(firebaseCoreProvider);
        const std::shared_ptr<PackageInfo> packageInfo = container->read(packageInfoProvider);
        co_await firebase->initializeApp();
        co_await AppAnalytics::init(messenger, firebase, packageInfo);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::firebase, u"Init skipped"_s, AppLog::describe(e));
    }
    if (!area)
        co_return;

    std::shared_ptr<WindowControl> window;
    QString failure;
    try {
        if (usesWindowManager) {
            window = container->read(windowControlProvider);
            co_await window->ensureInitialized();
            if (!area)
                co_return;
            // Listening before the preparation prevents the close it answers.
            new QuitGuard(*container, window, area);
            // Placed and shown before any view is made: a window shown over views already made
            // styles and lays out every one of them before it reaches the display, and its first
            // frame waits for that and for the display's answer; shown first, it is mapped while
            // they are being made, and paints once the first of them is in place.
            co_await prepareWindow(window, area);
        }
        if (!area)
            co_return;
        // The sample products get their pictures from the catalogue area during start-up.
        ItemSampleImages::install(container->read(itemImageRemoteApiProvider),
                                  container->read(itemImageStorageProvider));
        auto *bootstrap = new AppBootstrap(*container);
        if (paintHold)
            QObject::connect(bootstrap, &AppBootstrap::viewShown, paintHold, &FirstViewPaintHold::release);
        replaceContent(area, bootstrap);
        keepContainerLast(container, area);
        co_return;
    } catch (const std::exception &e) {
        failure = AppLog::describe(e);
    } catch (...) {
        failure = u"unknown error"_s;
    }

    AppLog::e(LogTag::bootstrap, u"Fatal startup crash"_s, failure);
    if (usesWindowManager) {
        if (!window)
            window = std::make_shared<WindowControl>(messenger);
        co_await showWindowAfterFailure(window);
    }
    if (area) {
        replaceContent(area, new StartupErrorScreen(failure));
        keepContainerLast(container, area);
    }
    if (paintHold)
        paintHold->release();
}
