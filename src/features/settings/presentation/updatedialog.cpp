#include "features/settings/presentation/updatedialog.h"

// Until the update check exists there is never an update to offer.
QCoro::Task<> maybeShowUpdateDialog(QWidget *, ProviderContainer &)
{
    co_return;
}
