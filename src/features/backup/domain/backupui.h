#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The colour a backup message is shown on.
enum class BackupMessageKind { progress, success, failure, cancelled };

// What backups and restores show and ask, supplied by the screen that started them. Everything
// is shown only while that screen is.
class BackupUi
{
public:
    virtual ~BackupUi() = default;
    virtual bool isShown() const = 0;
    virtual void showMessage(const QString &text, BackupMessageKind kind) = 0;
    // "Confirm Restore": true for "Restore & Restart", false for "Cancel", none when closed otherwise.
    virtual QCoro::Task<std::optional<bool>> confirmRestore(QString text) = 0;
    // The step and percentage of a running backup or restore.
    virtual void showProgress(const QString &step, int percent) = 0;

    // The message, or the step, on the screen that started the work: nothing without one or while
    // it is not shown.
    static void show(const std::shared_ptr<BackupUi> &ui, const QString &text, BackupMessageKind kind)
    {
        if (ui && ui->isShown())
            ui->showMessage(text, kind);
    }
    static void progress(const std::shared_ptr<BackupUi> &ui, const QString &step, int percent)
    {
        if (ui && ui->isShown())
            ui->showProgress(step, percent);
    }
};
