#include "core/widgets/appsnackbar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "core/logging/applog.h"
#include "core/widgets/appicons.h"
#include "core/widgets/apptheme.h"
#include "core/widgets/appthemecolors.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QPointer<AppMessenger> g_appMessenger;
constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;
constexpr int kCloseSide = 26;
} // namespace

AppMessenger::AppMessenger(QWidget *host) : QObject(host), m_host(host), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &AppMessenger::hideCurrentSnackBar);
    host->installEventFilter(this);
}

AppMessenger::~AppMessenger() = default;

AppMessenger *AppMessenger::appMessenger()
{
    return g_appMessenger.data();
}

void AppMessenger::makeAppWide()
{
    g_appMessenger = this;
}

void AppMessenger::showSnackBar(const QString &message, const QColor &background, std::chrono::milliseconds duration)
{
    hideCurrentSnackBar();
    if (!m_host)
        return;
    auto *bar = new QFrame(m_host);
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
    auto *close = new QToolButton(m_host);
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
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        place();
        if (m_bar)
            m_bar->raise();
        if (m_close)
            m_close->raise();
    }
    return QObject::eventFilter(watched, event);
}

void AppMessenger::place()
{
    if (!m_bar || !m_host)
        return;
    const int width = std::min(kMaxWidth, std::max(0, m_host->width() - 2 * kMargin));
    m_bar->setFixedWidth(width);
    m_bar->adjustSize();
    const int height = m_bar->heightForWidth(width) > 0 ? m_bar->heightForWidth(width) : m_bar->sizeHint().height();
    m_bar->setGeometry((m_host->width() - width) / 2, m_host->height() - kMargin - height, width, height);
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
