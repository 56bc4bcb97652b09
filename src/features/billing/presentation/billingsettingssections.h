#pragma once

#include <functional>
#include <memory>

#include "core/providers/live.h"

class AppLanguageNotifier;
class BillNumberModeNotifier;
class QWidget;
class SelectedBillingTableNotifier;
class SettingsRegistry;
class TableAutoStatusNotifier;
class TableManagementEnabledNotifier;

// What billing's settings sections are built with. The bill's table is read only when the tables
// are switched off, to clear it.
struct BillingSettingsDeps
{
    std::shared_ptr<TableManagementEnabledNotifier> tablesEnabled;
    std::shared_ptr<TableAutoStatusNotifier> tableAutoStatus;
    Live<SelectedBillingTableNotifier> selectedTable;
    std::shared_ptr<BillNumberModeNotifier> billNumberMode;
    std::shared_ptr<AppLanguageNotifier> language;
};

// Billing's sections of the settings page: dining tables and how bills are numbered.
namespace BillingSettingsSections {

QWidget *tableManagement(const BillingSettingsDeps &deps, bool dark, QWidget *parent = nullptr);
QWidget *billNumber(const BillingSettingsDeps &deps, bool dark, QWidget *parent = nullptr);

} // namespace BillingSettingsSections

// Adds "Table management" to the General tab and "Bill numbering" to the Preferences tab.
void registerBillingSettingsSections(SettingsRegistry &registry, BillingSettingsDeps deps);
