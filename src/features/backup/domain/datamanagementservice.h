#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/providers/live.h"
#include "core/providers/providercontainer.h"

class AppDatabase;
class BackupUi;
class FilePicker;

// Saves the sales CSV (every bill, live then archived) where the user chooses.
class DataManagementService
{
public:
    // The database is read at each export: a restore replaces it.
    DataManagementService(Live<AppDatabase> database, std::shared_ptr<FilePicker> picker)
        : m_database(std::move(database)), m_picker(std::move(picker))
    {
    }

    // Asks where to save "sales_report_<time>.csv" and writes it there, replacing a file of that
    // name; reports through the screen's bottom messages while it is shown. Cancelling the dialog
    // writes and shows nothing. Never throws.
    QCoro::Task<> exportBills(std::shared_ptr<BackupUi> ui);

private:
    Live<AppDatabase> m_database;
    std::shared_ptr<FilePicker> m_picker;
};

extern const Provider<DataManagementService> dataManagementServiceProvider;
