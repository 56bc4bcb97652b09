#pragma once

#include <QString>

#include <optional>

class ProviderContainer;
class QWidget;

// The page of every route, one file each in app/pages/. A page builds its area's screen; until the
// screen exists, the file shows a placeholder (replace the file's body when the screen lands).
namespace RoutePages {
// Inside the navigation shell.
QWidget *dashboard(ProviderContainer &c);
QWidget *billing(ProviderContainer &c, std::optional<qint64> quotationId);
QWidget *items(ProviderContainer &c);
QWidget *reports(ProviderContainer &c);
QWidget *quotations(ProviderContainer &c);
QWidget *createEstimate(ProviderContainer &c, bool fromCart);
QWidget *customers(ProviderContainer &c);
QWidget *settings(ProviderContainer &c, bool openBackupCategory);
QWidget *support(ProviderContainer &c);
// Above the shell.
QWidget *printerSettings(ProviderContainer &c);
QWidget *paymentSettings(ProviderContainer &c);
QWidget *shopProfile(ProviderContainer &c);
QWidget *teamManagement(ProviderContainer &c);
QWidget *returns(ProviderContainer &c);
QWidget *purchaseOrders(ProviderContainer &c);
QWidget *tableManagement(ProviderContainer &c);
} // namespace RoutePages

// A plain page that shows a screen's title, for screens that do not exist yet. Above the shell it
// has a back button.
QWidget *makePlaceholderPage(const QString &title, bool aboveShell);
