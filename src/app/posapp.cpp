#include "app/posapp.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/routes.h"
#include "app/startupprobe.h"
#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/platform/sharesheet.h"
#include "core/providers/live.h"
#include "core/state/applanguage.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "core/widgets/appscrollbehavior.h"
#include "core/widgets/appsnackbar.h"

using namespace Qt::Literals::StringLiterals;

PosApp::PosApp(ProviderContainer &container, QWidget *parent, FirstPage first)
    : QWidget(parent), m_container(container), m_firstPageHeld(first == FirstPage::later)
{
    setObjectName(u"posApp"_s);
    setWindowTitle(title());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    AppScrollBehavior::install();
    m_messenger = new AppMessenger(this);
    m_messenger->makeAppWide();
    // A copy saved from the share dialog ends after the dialog, and may fail once nobody reads it:
    // the main window says so, as the dialog would have.
    m_container.read(shareSheetProvider)->setLateCopyFailureHandler([](const QString &target) {
        showAppSnackBar(u"Could not save a copy to "_s + target, MessageColors::errorText, std::chrono::seconds(4));
    });

    watchNotifier(m_container, themeModeProvider, this, [this] { applyTheme(true); });
    watchNotifier(m_container, appLanguageProvider, this, [this] { applyLanguage(); });
    // The router lives while this view watches it; a new one is embedded if it was dropped.
    watchNotifier(m_container, appRouterProvider, this, [this] { attachRouter(); });
    applyTheme(false);
    applyLanguage();
    // Following the computer's currency means deriving it at every start, and storing it, before
    // any screen asks for an amount.
    m_container.read(currencyProvider);
    attachRouter();
}

PosApp::~PosApp() = default;

QString PosApp::title()
{
    return u"Zembira"_s;
}

AppRouter *PosApp::router() const
{
    return m_container.read(appRouterProvider).get();
}

void PosApp::openFirstPage()
{
    m_firstPageHeld = false;
    attachRouter();
}

void PosApp::attachRouter()
{
    const std::shared_ptr<AppRouter> router = m_container.watch(appRouterProvider, this);
    QWidget *view = m_firstPageHeld ? router->viewWithoutPage() : router->view();
    if (view == m_routerView)
        return;
    if (m_routerView)
        m_routerView->deleteLater();
    m_routerView = view;
    layout()->addWidget(view);
    if (router->shell())
        StartupProbe::watchFirstFrame(router->shell()->frameWidget());
}

void PosApp::applyTheme(bool animate)
{
    const bool dark = m_container.read(themeModeProvider)->state();
    if (m_themeApplied && dark == m_dark)
        return;
    // The old look fades out over 200 ms on top of the new one.
    if (animate && m_themeApplied && isVisible() && width() > 0 && height() > 0) {
        auto *veil = new QLabel(this);
        veil->setObjectName(u"themeTransition"_s);
        veil->setAttribute(Qt::WA_TransparentForMouseEvents);
        veil->setPixmap(grab());
        veil->setGeometry(rect());
        auto *opacity = new QGraphicsOpacityEffect(veil);
        veil->setGraphicsEffect(opacity);
        veil->show();
        veil->raise();
        auto *fade = new QVariantAnimation(veil);
        fade->setDuration(200);
        fade->setEasingCurve(QEasingCurve::Linear);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QVariantAnimation::valueChanged, opacity,
                [opacity](const QVariant &v) { opacity->setOpacity(v.toDouble()); });
        connect(fade, &QVariantAnimation::finished, veil, &QObject::deleteLater);
        fade->start();
    }
    m_dark = dark;
    m_themeApplied = true;
    AppTheme::apply(dark);
}

void PosApp::applyLanguage()
{
    // The locale follows the language at once; amounts keep their own fixed format.
    const QLocale locale = appLanguageLocale(m_container.read(appLanguageProvider)->state());
    QLocale::setDefault(locale);
    setLocale(locale);
}
