#include "core/widgets/appsnackbar.h"

#include <QChildEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "core/logging/applog.h"
#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/widgets/appicons.h"
#include "core/widgets/pageoverlay.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QPointer<AppMessenger> g_appMessenger;
constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;
constexpr int kCloseSide = 26;

QList<QPointer<QWidget>> &treatedAsPages()
{
    static QList<QPointer<QWidget>> covers;
    return covers;
}

// A page shown over the window, or a widget laid over it that is treated as one.
QWidget *pageOver(QObject *child)
{
    if (auto *page = qobject_cast<PageOverlay *>(child))
        return page;
    auto *widget = child->isWidgetType() ? static_cast<QWidget *>(child) : nullptr;
    return widget && treatedAsPages().contains(widget) ? widget : nullptr;
}
} // namespace

AppMessenger::AppMessenger(QWidget *host) : QObject(host), m_host(host), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &AppMessenger::hideCurrentSnackBar);
    host->installEventFilter(this);
}

AppMessenger::~AppMessenger()
{
    // A message shown over a page is not the host's child: it goes with its messenger all the same.
    if (m_bar && m_bar->parentWidget() != m_host) {
        delete m_close.data();
        delete m_bar.data();
    }
}

AppMessenger *AppMessenger::appMessenger()
{
    return g_appMessenger.data();
}

void AppMessenger::makeAppWide()
{
    g_appMessenger = this;
}

void AppMessenger::treatAsPage(QWidget *cover)
{
    treatedAsPages().removeAll(nullptr);
    treatedAsPages().append(cover);
    // It may show before the messenger next looks at the window: it follows it from now.
    if (g_appMessenger)
        cover->installEventFilter(g_appMessenger);
}

void AppMessenger::showSnackBar(const QString &message, const QColor &background, std::chrono::milliseconds duration)
{
    hideCurrentSnackBar();
    QWidget *area = layer();
    if (!area)
        return;
    auto *bar = new QFrame(area);
    bar->setObjectName(u"appSnackBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    // The message floats over the page's controls: a click on it goes to the control beneath, so
    // only its close button (a sibling laid over it) takes clicks of its own.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setStyleSheet(u"QFrame#appSnackBar { background: %1; border-radius: 8px; }"
                       " QLabel { color: %2; font-size: 12px; background: transparent; }"_s.arg(
                           background.name(QColor::HexArgb), ThemeColors::onFill.name()));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 8, 10);
    auto *text = new QLabel(message, bar);
    text->setObjectName(u"appSnackBarText"_s);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    row->addSpacing(kCloseSide);
    auto *close = new QToolButton(area);
    close->setObjectName(u"appSnackBarClose"_s);
    close->setToolTip(u"Dismiss"_s);
    close->setAccessibleName(u"Dismiss"_s);
    close->setFocusPolicy(Qt::NoFocus);
    close->setStyleSheet(u"QToolButton { background: transparent; border: none; }"_s);
    QColor closeColor = ThemeColors::onFill;
    closeColor.setAlphaF(AppTheme::appliedDark() ? 0.54 : 0.7);
    close->setIcon(AppIcons::icon(u"close"_s, closeColor));
    close->setIconSize(QSize(18, 18));
    connect(close, &QToolButton::clicked, this, &AppMessenger::hideCurrentSnackBar);
    m_bar = bar;
    m_close = close;
    place();
    bar->show();
    bar->raise();
    close->show();
    close->raise();
    m_timer->start(duration);
}

void AppMessenger::hideCurrentSnackBar()
{
    m_timer->stop();
    for (QWidget *w : {static_cast<QWidget *>(m_bar.data()), static_cast<QWidget *>(m_close.data())}) {
        if (w) {
            w->hide();
            w->deleteLater();
        }
    }
    m_bar.clear();
    m_close.clear();
}

QString AppMessenger::currentMessage() const
{
    if (!m_bar)
        return {};
    auto *text = m_bar->findChild<QLabel *>(u"appSnackBarText"_s);
    return text ? text->text() : QString();
}

QFrame *AppMessenger::currentSnackBar() const
{
    return m_bar.data();
}

QToolButton *AppMessenger::currentCloseButton() const
{
    return m_close.data();
}

bool AppMessenger::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildPolished:
        // A page coming up over the window is polished before it shows: watch it show and close.
        if (watched == m_window)
            if (QWidget *page = pageOver(static_cast<QChildEvent *>(event)->child()))
                page->installEventFilter(this);
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // A page's own hide comes before its children's, so the message leaves a closing page
        // before it is hidden with it.
        if (!event->spontaneous() && pageOver(watched))
            follow();
        break;
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        if (m_bar && (watched == m_host || watched == m_bar->parentWidget())) {
            place();
            m_bar->raise();
            if (m_close)
                m_close->raise();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QWidget *AppMessenger::layer()
{
    if (!m_host)
        return nullptr;
    QWidget *window = m_host->window();
    if (window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        window->installEventFilter(this);
    }
    // Only a page (or what is treated as one) stacked above the host's own branch of the window covers it.
    const QObject *branch = m_host;
    while (branch != window && branch->parent() != window)
        branch = branch->parent();
    bool aboveHost = branch == window;
    QWidget *top = m_host;
    for (QObject *child : window->children()) { // bottom up
        if (child == branch) {
            aboveHost = true;
            continue;
        }
        if (QWidget *page = pageOver(child)) {
            page->installEventFilter(this);
            if (aboveHost && !page->isHidden())
                top = page;
        }
    }
    return top;
}

void AppMessenger::follow()
{
    if (!m_bar)
        return;
    QWidget *area = layer();
    if (!area)
        return;
    if (m_bar->parentWidget() != area) {
        m_bar->setParent(area);
        if (m_close)
            m_close->setParent(area);
    }
    place();
    m_bar->show();
    m_bar->raise();
    if (m_close) {
        m_close->show();
        m_close->raise();
    }
}

void AppMessenger::place()
{
    if (!m_bar)
        return;
    const QWidget *area = m_bar->parentWidget();
    const int width = std::min(kMaxWidth, std::max(0, area->width() - 2 * kMargin));
    m_bar->setFixedWidth(width);
    m_bar->adjustSize();
    const int height = m_bar->heightForWidth(width) > 0 ? m_bar->heightForWidth(width) : m_bar->sizeHint().height();
    m_bar->setGeometry((area->width() - width) / 2, area->height() - kMargin - height, width, height);
    if (m_close)
        m_close->setGeometry(m_bar->geometry().right() - 8 - kCloseSide, m_bar->geometry().top() + 8, kCloseSide,
                             kCloseSide);
}

void showAppSnackBar(const QString &message, const QColor &background, std::chrono::milliseconds duration)
{
    // After the current frame, so a message asked for while a page is changing shows on the new one.
    QTimer::singleShot(0, [message, background, duration] {
        AppMessenger *messenger = AppMessenger::appMessenger();
        if (!messenger)
            return;
        try {
            messenger->showSnackBar(message, background, duration);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::ui, u"Could not show snackbar"_s, AppLog::describe(e));
        }
    });
}
