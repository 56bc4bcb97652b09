/*
 * Makes the support page with an update card, which is given the theme mode's value at the moment
 * the page is created.
 */
#include "app/routepages.h"
#include "core/providers/providercontainer.h"
#include "core/state/thememode.h"
#include "features/settings/presentation/appupdateinfocard.h"
#include "features/support/presentation/supportscreen.h"

QWidget *RoutePages::support(ProviderContainer &c)
{
    auto *updateCard = new AppUpdateInfoCard(c, c.read(themeModeProvider)->state());
    return new SupportScreen(c, updateCard);
}
