#pragma once

#include <qcoro/qcorotask.h>

class ProviderContainer;
class QWidget;

// Shows the update dialog and waits for it when the update state says an update is available and
// not dismissed and the context widget is still shown; otherwise does nothing.
QCoro::Task<> maybeShowUpdateDialog(QWidget *context, ProviderContainer &container);
