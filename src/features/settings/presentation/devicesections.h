#pragma once

#include <QPointer>

#include <qcoro/qcorotask.h>

class ProviderContainer;
class QWidget;
struct PrinterStatus;

// The section bodies of the Hardware and About tabs and the team-management entry of the Backup &
// Sync tab.
namespace DeviceSections {

QWidget *printer(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *onboardingTour(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *teamManagement(ProviderContainer &c, bool dark, QWidget *parent = nullptr);

// Prints the test page on the printer of the status given (as shown when the button was pressed)
// and, while `shownBy` is still there, tells the user how it went.
QCoro::Task<> printTestReceipt(ProviderContainer &c, PrinterStatus status, QPointer<QWidget> shownBy);

} // namespace DeviceSections
