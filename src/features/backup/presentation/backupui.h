#pragma once

#include <QPointer>
#include <QWidget>

#include "features/backup/domain/backupui.h"

// Backup and restore feedback on a screen: bottom messages in the colour of their kind, the
// "Confirm Restore" dialog and the running step; all of it only while the screen is shown.
class WidgetBackupUi : public BackupUi
{
public:
    explicit WidgetBackupUi(QWidget *screen) : m_screen(screen) {}

    bool isShown() const override { return m_screen && m_screen->isVisible(); }
    void showMessage(const QString &text, BackupMessageKind kind) override;
    QCoro::Task<std::optional<bool>> confirmRestore(QString text) override;
    void showProgress(const QString &step, int percent) override;

    static QColor colourOf(BackupMessageKind kind);

private:
    QPointer<QWidget> m_screen;
};
