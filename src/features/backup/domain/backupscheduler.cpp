#include "features/backup/domain/backupscheduler.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BackupScheduler> backupSchedulerProvider(u"backupSchedulerProvider"_s, [](ProviderContainer &) {
    return std::make_shared<BackupScheduler>();
});

QCoro::Task<> BackupScheduler::checkAndRunIfDue()
{
    co_return;
}
