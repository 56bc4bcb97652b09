#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;
class UpdateNotifier;
class UrlLauncher;

// Shows the update dialog and waits for it when an update is pending (available and not put off)
// and the context widget is still shown; otherwise does nothing.
QCoro::Task<> maybeShowUpdateDialog(QWidget *context, std::shared_ptr<UpdateNotifier> updates,
                                    std::shared_ptr<UrlLauncher> urls);
// The dialog: "Later" puts the version off; a mandatory update has no "Later", cannot be closed by
// clicking beside it, and stays open after the download page opened.
QCoro::Task<> showUpdateDialog(QWidget *context, std::shared_ptr<UpdateNotifier> updates,
                               std::shared_ptr<UrlLauncher> urls);
// Asks the system to open the download page; says why when it cannot. True when it opened.
QCoro::Task<bool> openUpdateDownloadUrl(QWidget *context, std::shared_ptr<UrlLauncher> urls, QString address);
