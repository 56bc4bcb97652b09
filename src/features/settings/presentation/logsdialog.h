#pragma once

#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class PathProvider;
class UrlLauncher;

// What the logs dialog reports about the logs folder.
struct LogsReport
{
    QString folder;
    bool folderExists = false;
    QString text;
};

// "Logs & Diagnostics": what the logs folder holds, to copy to the clipboard or to open.
class LogsDialog : public QDialog
{
    Q_OBJECT
public:
    // The diagnostics of a logs folder: its files newest first, the first six named.
    static LogsReport report(const QString &folder);
    // Looks up the logs folder and, while `page` is still shown, opens the dialog over it.
    static QCoro::Task<> showOver(std::shared_ptr<PathProvider> paths, std::shared_ptr<UrlLauncher> urls,
                                  QWidget *page);

private:
    LogsDialog(LogsReport report, std::shared_ptr<UrlLauncher> urls, QWidget *parent);
    void copyText();
    QCoro::Task<> openFolder();

    LogsReport m_report;
    std::shared_ptr<UrlLauncher> m_urls;
};
