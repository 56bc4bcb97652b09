/*
 * Builds two settings cards as free functions. One card's button resets the onboarding state and
 * then asks for the spotlight tour; the other's pushes the team management route through the
 * router found for the card. Both connect their clicks with the card as context, so the handlers
 * end when the card is destroyed.
 */
#include "features/settings/presentation/devicesections.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

#include <qcoro/qcorotask.h>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/onboarding/onboardingstate.h"
#include "core/router/approuter.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/settingssectioncard.h"
#include "core/widgets/viewjob.h"

using namespace Qt::Literals::StringLiterals;

namespace DeviceSections {

QWidget *onboardingTour(std::shared_ptr<OnboardingNotifier> onboarding, bool dark, QWidget *parent)
{
    auto *card = new SettingsSectionCard(u"explore"_s, u"Show app tour"_s,
                                         u"Highlights each sidebar button with a short tooltip."_s, dark, parent);
    auto *replay = new QPushButton(u"Replay tour"_s);
    replay->setObjectName(u"replayTourButton"_s);
    replay->setIcon(AppIcons::icon(u"play_arrow"_s, ThemeColors::onFill, true));
    const QColor primary = AppTheme::colors(dark).primary;
    replay->setStyleSheet(u"QPushButton { background: %1; color: %2; border-radius: 10px; padding: 8px 16px; }"_s.arg(
        primary.name(), AppTheme::colors(dark).onPrimary.name()));
    card->setTrailing(replay);
    // The lambda copies the onboarding pointer, so the notifier stays reachable for each replay
    // started from it.
    QObject::connect(replay, &QPushButton::clicked, card, [onboarding, card] {
        // The tour is asked for once the state is reset, whether or not the card is still there.
        auto replaying = [](std::shared_ptr<OnboardingNotifier> onboarding) -> QCoro::Task<> {
            co_await onboarding->resetForReplay();
            onboarding->requestSpotlightTour();
        }(onboarding);
        // The running task and the snack-bar callback are handed to answerView together with the
        // card.
        answerView(card, std::move(replaying), [] {
            showAppSnackBar(u"App tour started — follow the highlights on the sidebar."_s, MessageColors::neutral,
                            std::chrono::seconds(3));
        });
    });
    return card;
}

QWidget *teamManagement(bool dark, QWidget *parent)
{
    auto *card = new SettingsSectionCard(u"people"_s, u"Team management"_s,
                                         u"Open the team hub for devices and company access."_s, dark, parent);
    QPushButton *open = SettingsSection::outlinedButton(u"Open team management"_s, QString(), dark);
    open->setObjectName(u"openTeamManagementButton"_s);
    card->contentLayout()->addWidget(open);
    QObject::connect(open, &QPushButton::clicked, card, [card] {
        // AppRouter::of may find no router, and then the click does nothing.
        if (AppRouter *router = AppRouter::of(card))
            router->push(u"/team-management"_s);
    });
    return card;
}

} // namespace DeviceSections
