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

using namespace Qt::Literals::StringLiterals;

namespace {
QPointer<AppMessenger> g_appMessenger;
constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;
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
    bar->setStyleSheet(
        u"QFrame#appSnackBar { background: %1; border-radius: 8px; }"
        " QLabel { color: white; font-size: 12px; background: transparent; }"_s.arg(background.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 8, 10);
    auto *text = new QLabel(message, bar);
    text->setObjectName(u"appSnackBarText"_s);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    auto *close = new QToolButton(bar);
    close->setObjectName(u"appSnackBarClose"_s);
    close->setStyleSheet(u"QToolButton { background: transparent; border: none; }"_s);
    QColor closeColor(Qt::white);
    closeColor.setAlphaF(AppTheme::appliedDark() ? 0.54 : 0.7);
    close->setIcon(AppIcons::icon(u"close"_s, closeColor));
    close->setIconSize(QSize(18, 18));
    connect(close, &QToolButton::clicked, this, &AppMessenger::hideCurrentSnackBar);
    row->addWidget(close, 0, Qt::AlignTop);
    m_bar = bar;
    place();
    bar->show();
    bar->raise();
    m_timer->start(duration);
}

void AppMessenger::hideCurrentSnackBar()
{
    m_timer->stop();
    if (m_bar) {
        m_bar->hide();
        m_bar->deleteLater();
    }
    m_bar.clear();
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

bool AppMessenger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        place();
        if (m_bar)
            m_bar->raise();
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
