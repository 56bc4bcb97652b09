#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/providercontainer.h"

class BackupUi;

// Saves the sales CSV (every bill, live then archived) where the user chooses.
class DataManagementService
{
public:
    explicit DataManagementService(ProviderContainer &container) : m_container(container) {}

    // Asks where to save "sales_report_<time>.csv" and writes it there, replacing a file of that
    // name; reports through the screen's bottom messages while it is shown. Cancelling the dialog
    // writes and shows nothing. Never throws.
    QCoro::Task<> exportBills(std::shared_ptr<BackupUi> ui);

private:
    ProviderContainer &m_container;
};

extern const Provider<DataManagementService> dataManagementServiceProvider;
