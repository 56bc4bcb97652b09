#pragma once

#include <qcoro/qcorotask.h>

#include "core/providers/providercontainer.h"

// Runs the daily automatic backup when it is due. Until backups exist it does nothing.
class BackupScheduler
{
public:
    virtual ~BackupScheduler() = default;
    // Never throws.
    virtual QCoro::Task<> checkAndRunIfDue();
};

extern const Provider<BackupScheduler> backupSchedulerProvider;
